#pragma once

#include <string>

// The panel's words in the language the page is read in: each a text of the
// page's tables (en.txt, pl.txt), by its key. The page hands them over as the
// panel is loaded and as the language changes (useWords), so that what it
// loads before its first frame holds none; the native tests build the
// English in (english_words.cpp).
enum Word {
#define WORD(id, text) id,
#include "words.inc"
#undef WORD
    wordCount
};

// One argument of a text: a count, which also picks the form of the
// words that follow it, or words.
struct WordArg {
    WordArg(int n) : count(n), text(std::to_string(n)) {}
    WordArg(const std::string& words) : text(words) {}
    WordArg(const char* words) : text(words) {}
    int count = 0;
    std::string text;
};

// The text of `word`, with {k} its argument k and {k|one|few|many} the
// form argument k's count takes, written onto the end of `out`.
void addWord(std::string& out, Word word, std::initializer_list<WordArg> args = {});
std::string said(Word word, std::initializer_list<WordArg> args = {});

// The texts of `language` ("en" or "pl"), every key under "frame." in the
// order of its key, each ended by a NUL; none, the built-in words.
void useWords(const std::string& language, const char* texts, size_t size);
// The words a text has before any are handed over: English, or none.
extern const char* const builtInWords[];
// Which of a text's forms a count takes in the language in use: English 0
// for one and 1 for the rest; Polish 0 for one, 1 for few, 2 for many.
int formOf(int count);
