// The page hands the panel the words of the language it is read in, as
// words.h says: into a buffer of this file's, the language's name first.
#include "words.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <vector>

// The page's program holds no words of its own: they come with the panel.
const char* const builtInWords[wordCount] = {};

static std::vector<char> handed;

extern "C" {
EMSCRIPTEN_KEEPALIVE char* pageWords(int size)
{
    handed.assign(size_t(size > 0 ? size : 0) + 1, '\0');
    return handed.data();
}

EMSCRIPTEN_KEEPALIVE void pageWordsUse()
{
    const size_t name = std::strlen(handed.data()) + 1;
    useWords(handed.data(), handed.data() + name, handed.size() - name);
}
}  // extern "C"
