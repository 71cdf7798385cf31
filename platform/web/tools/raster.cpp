// The raster layer the tools' pipeline draws through: nothing. The tools
// follow each fragment themselves (fragments.cpp) from the state after each
// call, so nothing handed down here is kept.
#include "raster.h"

void rasterClear(unsigned) {}
void rasterDraw(const Gl11Vertex*, int, bool) {}
void rasterEnable(unsigned, bool) {}
void rasterViewport(int, int, int, int) {}
void rasterClearColor(float, float, float, float) {}
void rasterColorMask(bool, bool, bool, bool) {}
void rasterStencilFunc(unsigned, int, unsigned) {}
void rasterStencilOp(unsigned, unsigned, unsigned) {}
void rasterBlendFunc(unsigned, unsigned) {}

// A kept frame's queries were answered as it was made; made again, what
// they write is read by nobody.
void rasterGetIntegerv(unsigned, int* params)
{
    *params = 0;
}

unsigned rasterError()
{
    return 0;
}
