// The switches over the table the tools read, as switches.h says.
#include "switches.h"

#include <cstring>

static const WithoutStep steps[] = {
#include "without.inc"
};
static const int count = int(sizeof steps / sizeof steps[0]);

// Each row's switch, its call's name and part looked up once, and how many
// of its calls this frame has met so far.
static struct Row {
    bool on = false;
    bool known = false;
    Gl11Name name = gl11SwapBuffers;
    int part = -1;
    int occurrence = 0;  // the table's, from 1
    int met = 0;
} rows[sizeof steps / sizeof steps[0]];

int withoutSteps()
{
    return count;
}

const WithoutStep& withoutStep(int k)
{
    return steps[k];
}

void setWithout(int k, bool on)
{
    static const char* const parts[] = {"setup", "stencil", "reflection", "cube", "floor"};
    if (k < 0 || k >= count)
        return;
    Row& row = rows[k];
    row.on = on;
    for (int p = 0; p < 5; p++)
        if (std::strcmp(parts[p], steps[k].part) == 0)
            row.part = p;
    row.occurrence = 0;
    for (const char* d = steps[k].occurrence; *d >= '0' && *d <= '9'; d++)
        row.occurrence = 10 * row.occurrence + (*d - '0');
    row.known = callName(steps[k].call, row.name) && row.part >= 0;
}

void allWithoutOff()
{
    for (Row& row : rows)
        row.on = false;
}

bool anyWithout()
{
    for (const Row& row : rows)
        if (row.on)
            return true;
    return false;
}

void withoutFrameBegun()
{
    for (Row& row : rows)
        row.met = 0;
}

// Whether `call`, met in `part`, is of row k's kind, the count of which
// tells which is its one.
static bool ofRow(int k, const Gl11Call& call, FramePart part)
{
    const Row& row = rows[k];
    return row.known && row.part == part && row.name == call.name && callMatches(call, row.name, steps[k].argument);
}

bool withoutHolds(const Gl11Call& call, FramePart part)
{
    bool held = false;
    for (int k = 0; k < count; k++) {
        Row& row = rows[k];
        if (row.on && ofRow(k, call, part) && ++row.met == row.occurrence)
            held = true;
    }
    return held;
}

unsigned withoutHeldIn(const Gl11Frame& frame)
{
    // A row that held a call back was switched on once, and so is known.
    int met[sizeof steps / sizeof steps[0]] = {};
    unsigned held = 0;
    FrameParts parts;
    for (int i = 0; i < int(frame.calls.size()); i++) {
        const FramePart part = framePart(parts, frame.calls[size_t(i)]);
        for (int k = 0; k < count; k++)
            if (ofRow(k, frame.calls[size_t(i)], part) && ++met[k] == rows[k].occurrence && heldBack(frame, i))
                held |= 1u << k;
    }
    return held;
}
