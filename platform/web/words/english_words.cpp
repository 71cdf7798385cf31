// The panel's English built in, for its tests, which no page hands words to.
#include "words.h"

const char* const builtInWords[] = {
#define WORD(id, text) text,
#include "words.inc"
#undef WORD
};
