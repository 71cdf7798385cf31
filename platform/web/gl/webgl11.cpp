// What the browser backend calls, over the pipeline and the raster layer:
// the one file that knows both.
#include "webgl11.h"

#include "pipeline.h"

bool gl11Start(int depthBits, int stencilBits)
{
    gl11Reset();
    return rasterStart(depthBits, stencilBits);
}

void gl11DrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight)
{
    rasterDrawingBuffer(clientWidth, clientHeight, bufferWidth, bufferHeight);
}

void gl11ContextLost()
{
    rasterLost();
}

bool gl11ContextRestored()
{
    return rasterRestored();
}

bool gl11Present()
{
    if (gl11Tap != nullptr)
        gl11Tap(Gl11Call{gl11SwapBuffers, {}});
    gl11FlushBatch();
    return rasterPresented();
}

void gl11DrawScale(double factor)
{
    gl11FlushBatch();
    rasterShrink(factor);
}

void gl11Resume()
{
    rasterResume();
}
