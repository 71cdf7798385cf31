// Where there is no GPU, Mesa's llvmpipe draws every frame. By default it
// starts one rasteriser thread per core and wakes them all for every frame;
// for a scene of a few hundred quads that costs more than the drawing. Each
// frame is drawn and presented before the next tick, so extra threads only
// shorten a frame that already fits.
#include "sdl_backend.h"

#include <cstdlib>

// Asks llvmpipe to draw in the calling thread (LP_NUM_THREADS=0) when the
// largest screen can hold no window of more than 1920 x 1200 pixels: one
// thread then draws even a full-screen frame in well under the timer's
// 25 ms. On a larger screen llvmpipe keeps its own count, which a window
// that large needs. Called after SDL is up and before the first OpenGL
// window, since llvmpipe reads the setting once, when the display's GL
// screen is made. A setting of the user's, even an empty one, is left as it
// is; other drivers do not read it.
void chooseRasteriserThreads()
{
    if (std::getenv("LP_NUM_THREADS") != nullptr)
        return;
    long long largest = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(i, &mode) == 0 && (long long)mode.w * mode.h > largest)
            largest = (long long)mode.w * mode.h;
    }
    if (largest > 0 && largest <= 1920LL * 1200)
        setenv("LP_NUM_THREADS", "0", 0);
}
