#include "frame_hook.h"

#include <dlfcn.h>

struct SDL_Window;

static FrameTurn turn;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static auto real = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    frameShown(turn);
}

// The scene's two turns are the only rotations about exactly these axes;
// the cube's own quarter turn is about (0, 1, 1).
extern "C" void glRotatef(float angle, float x, float y, float z)
{
    static auto real = reinterpret_cast<void (*)(float, float, float, float)>(dlsym(RTLD_NEXT, "glRotatef"));
    if (x == 0 && y == 1 && z == 0)
        turn.angleY = angle;
    else if (x == 1 && y == 0 && z == 0)
        turn.angleX = angle;
    real(angle, x, y, z);
}
