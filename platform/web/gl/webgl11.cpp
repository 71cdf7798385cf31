// What the browser backend and the page's panel call, over the pipeline and
// the raster layer: the one file that knows both.
#include "webgl11.h"

#include "pipeline.h"

struct Gl11Context {
    RasterContext* raster;
};

bool gl11Start(int depthBits, int stencilBits)
{
    gl11Reset();
    return rasterStart(depthBits, stencilBits);
}

void gl11DrawingBuffer(int clientWidth, int clientHeight, int bufferWidth, int bufferHeight)
{
    rasterDrawingBuffer(clientWidth, clientHeight, bufferWidth, bufferHeight);
    gl11Reapply();
}

void gl11ContextLost()
{
    rasterLost();
}

bool gl11ContextRestored()
{
    if (!rasterRestored())
        return false;
    gl11Reapply();
    return true;
}

bool gl11Present()
{
    if (gl11Tap != nullptr)
        gl11Tap(Gl11Call{gl11SwapBuffers, {}, gl11CallerPlace});
    gl11FlushBatch();
    return rasterPresented();
}

Gl11Context* gl11Open(int depthBits, int stencilBits)
{
    RasterContext* raster = rasterOpen(depthBits, stencilBits);
    return raster != nullptr ? new Gl11Context{raster} : nullptr;
}

void gl11Close(Gl11Context* context)
{
    if (context == nullptr)
        return;
    rasterClose(context->raster);
    delete context;
}

void gl11DrawOn(Gl11Context* context, const int* boxes, int count)
{
    gl11FlushBatch();
    // On the context drawn on already the state is there; only the boxes move.
    if (rasterUse(context != nullptr ? context->raster : nullptr, boxes, count))
        gl11Reapply();
}

void gl11Resume()
{
    rasterRebind();
    gl11Reapply();
}
