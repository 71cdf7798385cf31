// The panel's words, as words.h says.
#include "words.h"

#include <algorithm>
#include <vector>

static struct {
    const char* texts[wordCount];
    std::vector<char> kept;  // another language's texts, which `texts` point into
    bool polish = false;
} words = {{}, {}, false};

static const char* textOf(Word w)
{
    return words.texts[w] ? words.texts[w] : builtInWords[w] ? builtInWords[w] : "";
}

void useWords(const std::string& language, const char* texts, size_t size)
{
    words.polish = language == "pl";
    if (size == 0) {
        std::fill(words.texts, words.texts + wordCount, nullptr);
        return;
    }
    words.kept.assign(texts, texts + size);
    size_t at = 0;
    for (int k = 0; k < wordCount; k++) {
        const bool have = at < size;
        words.texts[k] = have ? &words.kept[at] : nullptr;
        while (have && at < size && words.kept[at])
            at++;
        at++;
    }
}

// CLDR's plural categories of whole numbers: English "one" for 1 and
// "other"; Polish "one" for 1, "few" for 2-4 but 12-14 in the last two
// digits, and "many" for the rest.
int formOf(int count)
{
    const int ten = count % 10, hundred = count % 100;
    return count == 1 ? 0 : !words.polish ? 1 : ten >= 2 && ten <= 4 && (hundred < 12 || hundred > 14) ? 1 : 2;
}

void addWord(std::string& out, Word word, std::initializer_list<WordArg> args)
{
    for (const char* t = textOf(word); *t;) {
        if (*t != '{' || t[1] < '0' || t[1] > '9') {
            out += *t++;
            continue;
        }
        const size_t k = size_t(t[1] - '0');
        const WordArg* arg = k < args.size() ? args.begin() + k : nullptr;
        const bool forms = t[2] == '|';
        t += forms ? 3 : 2;
        if (!forms && arg)
            out += arg->text;
        // {k|one|few|many}: the form of argument k's count.
        const int want = formOf(arg ? arg->count : 0);
        for (int form = 0; forms && *t && *t != '}'; t++)
            if (*t == '|')
                form++;
            else if (form == want)
                out += *t;
        if (*t == '}')
            t++;
    }
}

std::string said(Word word, std::initializer_list<WordArg> args)
{
    std::string out;
    addWord(out, word, args);
    return out;
}
