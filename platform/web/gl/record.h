#pragma once

// The program's GL 1.1 calls of one frame as it made them, kept while the
// page's panel watches: the panel replays them to show the buffers at any
// call, and lists them. While nothing watches, each entry point pays one
// test of a flag.

#include "pipeline.h"

#include <initializer_list>
#include <string>
#include <vector>

enum Gl11Name : unsigned char {
    gl11Viewport, gl11ClearColor, gl11Clear, gl11Flush, gl11Enable, gl11Disable, gl11GetError, gl11GetIntegerv,
    gl11MatrixMode, gl11LoadIdentity, gl11PushMatrix, gl11PopMatrix, gl11Translatef, gl11Rotatef, gl11Scalef,
    gl11Frustum, gl11LookAt, gl11Lightfv, gl11LightModelfv, gl11ColorMaterial, gl11ClipPlane, gl11ColorMask,
    gl11StencilFunc, gl11StencilOp, gl11BlendFunc, gl11Begin, gl11End, gl11Color4f, gl11Color3f, gl11Normal3f,
    gl11Vertex3f,
    gl11SwapBuffers,  // the frame's end, which the program asks of the window
};

struct Gl11Call {
    Gl11Name name;
    double args[9];  // as given; an array argument's values in its place
};

struct Gl11Frame {
    Gl11State start;  // the state the frame's first call met
    std::vector<Gl11Call> calls;
};

// Whether the calls are kept, and the frame they are kept in.
extern bool gl11Watching;
extern Gl11Frame gl11Recorded;

void gl11Keep(Gl11Name name, std::initializer_list<double> args);

inline void gl11Note(Gl11Name name, std::initializer_list<double> args = {})
{
    if (gl11Watching)
        gl11Keep(name, args);
}

// Starts keeping the calls from the state as it is now, or stops.
void gl11Watch(bool on);

// While watching, each frame at its swap (gl11Present), the swap kept last.
extern void (*gl11FrameDone)(const Gl11Frame& frame);
// While watching, each frame at its first call, before it is made.
extern void (*gl11FrameBegun)();

// Makes the call again, with nothing kept.
void gl11Replay(const Gl11Call& call);

// The call as the program wrote it: glStencilFunc(GL_ALWAYS, 1, 1).
std::string gl11Text(const Gl11Call& call);
// An enum the program passes, by its name: GL_ALWAYS.
std::string gl11EnumText(unsigned value);
