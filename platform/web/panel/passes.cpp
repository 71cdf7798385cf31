// The same rule as the tools that picture the passes from a trace, read from
// the same table when the page is built.
#include "passes.h"

#include "text.h"

#include <cstring>

static const char* const marks[4][5] = {
#include "pass_ends.inc"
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

// Mark `k` (0 the start, 1 the end) of pass `pass`; "-", or a name no call
// has, is met by none. The names are looked up once.
static bool meets(const Gl11Call& call, int pass, int k)
{
    static int names[4][2] = {{-1}};
    if (names[0][0] == -1)
        for (int p = 0; p < 4; p++)
            for (int m = 0; m < 2; m++) {
                Gl11Name n;
                names[p][m] = callName(marks[p][1 + 2 * m], n) ? n : -2;
            }
    return names[pass][k] == call.name && callMatches(call, call.name, marks[pass][2 + 2 * k]);
}

FramePart framePart(FrameParts& parts, const Gl11Call& call, bool& ended)
{
    ended = false;
    if (parts.pass >= 4)
        return partAfter;
    const char* const* mark = marks[parts.pass];
    bool starts = false;
    if (!parts.started) {
        parts.started = std::strcmp(mark[1], "-") == 0 || (starts = meets(call, parts.pass, 0));
        // Until it starts, a pass's calls are the part before it.
        if (!parts.started)
            return FramePart(parts.pass);
    }
    const FramePart part = starts ? FramePart(parts.pass) : FramePart(parts.pass + 1);
    if (meets(call, parts.pass, 1)) {
        ended = true;
        parts.pass++;
        parts.started = false;
        return FramePart(parts.pass);
    }
    return part;
}

bool passEnds(const Gl11Frame& frame, int ends[4])
{
    FrameParts parts;
    for (int i = 0; i < int(frame.calls.size()); i++) {
        bool ended = false;
        framePart(parts, frame.calls[size_t(i)], ended);
        if (ended)
            ends[parts.pass - 1] = i;
    }
    return parts.pass == 4;
}
