// A kept call made again: each argument read back from the call's numbers
// in the entry point's own parameter types, an array's four values in its
// place.
#include "replay.h"

#include "record.h"

#include <GL/glu.h>

#include <tuple>

namespace {

struct Reader {
    const double* args;
    int next = 0;
    GLfloat floats[4] = {};
    GLdouble doubles[4] = {};
    GLint written = 0;  // what a query writes, unread

    template <typename T>
    T take()
    {
        return T(args[next++]);
    }
};

template <>
const GLfloat* Reader::take<const GLfloat*>()
{
    for (GLfloat& f : floats)
        f = GLfloat(args[next++]);
    return floats;
}

template <>
const GLdouble* Reader::take<const GLdouble*>()
{
    for (GLdouble& d : doubles)
        d = args[next++];
    return doubles;
}

template <>
GLint* Reader::take<GLint*>()
{
    return &written;
}

// A braced list reads the arguments in their order.
template <typename R, typename... Params>
void remake(R (*entry)(Params...), const double* args)
{
    [[maybe_unused]] Reader reader{args};
    std::apply(entry, std::tuple<Params...>{reader.take<Params>()...});
}

}  // namespace

void replayCall(const Gl11Call& call)
{
    const bool calling = panelCalling;
    panelCalling = true;
    switch (call.name) {
#define GL11_REPLAY(id, ret, fn, ...) \
    case gl11##id:                    \
        remake(fn, call.args);        \
        break;
        GL11_CALLS(GL11_REPLAY)
#undef GL11_REPLAY
    // What SwapBuffers does to the subset.
    case gl11SwapBuffers:
        glFlush();
        break;
    }
    panelCalling = calling;
}
