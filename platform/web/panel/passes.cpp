// The same rule as the tools that picture the passes from a trace, read from
// the same table when the page is built.
#include "passes.h"

#include "text.h"

#include <cstring>

// A row a part after the set-up: its name, "at" or "after", its call and
// argument.
static const char* const marks[5][4] = {
#include "pass_starts.inc"
};

bool callName(const char* text, Gl11Name& name)
{
    for (int k = 0; k <= gl11SwapBuffers; k++)
        if (std::strcmp(callNameText(Gl11Name(k)), text) == 0) {
            name = Gl11Name(k);
            return true;
        }
    return false;
}

bool callMatches(const Gl11Call& call, Gl11Name name, const char* argument)
{
    if (call.name != name)
        return false;
    const std::string text = callText(call);
    return text.find(argument, text.find('(')) != std::string::npos;
}

// Whether `call` is the one by which the part after `part` starts. A name no
// call has is met by none; the names are looked up once.
static bool meets(const Gl11Call& call, int part)
{
    static int names[5] = {-1};
    if (names[0] == -1)
        for (int p = 0; p < 5; p++) {
            Gl11Name n;
            names[p] = callName(marks[p][2], n) ? n : -2;
        }
    return names[part] == call.name && callMatches(call, call.name, marks[part][3]);
}

FramePart framePart(FrameParts& parts, const Gl11Call& call)
{
    if (parts.part >= partAfter || !meets(call, parts.part))
        return FramePart(parts.part);
    parts.part++;
    // A part started after its call leaves that call to the part before.
    return FramePart(std::strcmp(marks[parts.part - 1][1], "after") == 0 ? parts.part - 1 : parts.part);
}

bool passEnds(const Gl11Frame& frame, int ends[4])
{
    FrameParts parts;
    for (int k = 0; k < 4; k++)
        ends[k] = -1;
    for (int i = 0; i < int(frame.calls.size()); i++) {
        const int part = framePart(parts, frame.calls[size_t(i)]);
        if (part >= partStencil && part <= partFloor)
            ends[part - 1] = i;
    }
    for (int k = 0; k < 4; k++)
        if (ends[k] < 0)
            return false;
    return parts.part == partAfter;
}

bool eyeBelow(const Gl11Matrix& m)
{
    return -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]) < 0;
}
