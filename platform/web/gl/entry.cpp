// The GL 1.1 entry points the program calls, one for each line of calls.h:
// each shows the call to the tap, if one is set, and hands it to the
// pipeline unless the tap holds it back.
#include "calls.h"
#include "pipeline.h"

#include <GL/glu.h>

bool (*gl11Tap)(const Gl11Call& call) = nullptr;
unsigned gl11CallerPlace = 0;

namespace {

void put(Gl11Call& call, int& k, double value)
{
    call.args[k++] = value;
}

void put(Gl11Call& call, int& k, const GLfloat* values)
{
    for (int i = 0; i < 4; i++)
        call.args[k++] = values[i];
}

void put(Gl11Call& call, int& k, const GLdouble* values)
{
    for (int i = 0; i < 4; i++)
        call.args[k++] = values[i];
}

// What the call writes to is no argument.
void put(Gl11Call&, int&, GLint*) {}

// Whether the tap holds a call back: HeldBack{name}(arguments...), out of
// line and shared by the calls of one signature, so that while no tap is
// set an entry point pays only the test of it.
struct HeldBack {
    Gl11Name name;
    template <typename... Args>
    [[gnu::noinline]] bool operator()(Args... args) const
    {
        Gl11Call call = {name, {}, gl11CallerPlace};
        [[maybe_unused]] int k = 0;
        (put(call, k, args), ...);
        return !gl11Tap(call);
    }
};

}  // namespace

// The name in parentheses, as GL/glu.h makes each a macro noting its caller.
#define GL11_ENTRY(id, ret, fn, kinds, params, args)                  \
    extern "C" ret(fn) params                                         \
    {                                                                 \
        if (gl11Tap != nullptr && HeldBack{gl11##id} args)            \
            return ret();                                             \
        return pipeline##id args;                                     \
    }
GL11_CALLS(GL11_ENTRY)
#undef GL11_ENTRY
