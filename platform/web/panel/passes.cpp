// The same rule as the tools that picture the passes from a trace, read from
// the same table when the page is built.
#include "passes.h"

#include "text.h"

#include <cstring>

static const char* const marks[4][5] = {
#include "pass_ends.inc"
};

static int find(const std::vector<std::string>& texts, int from, const char* name, const char* argument)
{
    const size_t length = std::strlen(name);
    for (int i = from; i < int(texts.size()); i++) {
        const std::string& t = texts[size_t(i)];
        if (t.compare(0, length, name) == 0 && t[length] == '(' && t.find(argument, length) != std::string::npos)
            return i;
    }
    return -1;
}

bool passEnds(const Gl11Frame& frame, int ends[4])
{
    std::vector<std::string> texts;
    for (const Gl11Call& call : frame.calls)
        texts.push_back(callText(call));
    int i = 0;
    for (int pass = 0; pass < 4; pass++) {
        const char* const* mark = marks[pass];
        if (std::strcmp(mark[1], "-") != 0 && (i = find(texts, i, mark[1], mark[2])) < 0)
            return false;
        if ((i = find(texts, i, mark[3], mark[4])) < 0)
            return false;
        ends[pass] = i++;
    }
    return true;
}
