// A frozen frame's depth and stencil values as pictures, and a chosen
// pixel's history, both from the frame followed on the CPU (fragments.cpp)
// over the subset's own vertices as the frame is made again through the
// pipeline, whose raster layer here draws nothing (raster.cpp). WebGL 1
// reads back neither depth nor stencil, so the pictures are drawn from the
// CPU's buffers into the page's 2D canvases. The page's main module hands
// the frame over as bytes (panel/frozen.cpp); history.js asks the rest.
#include "fragments.h"
#include "frame_bytes.h"
#include "passes.h"
#include "pipeline.h"
#include "replay.h"

#include <emscripten.h>

#include <GL/gl.h>

#include <vector>

static struct {
    Gl11Frame kept;
    std::vector<unsigned char> bytes;  // as handed over
    const Gl11Frame* frame = nullptr;
    bool passes = false;           // whether it is drawn in the four passes
    int ends[4] = {};
    bool passesShown = false;
    int chosen = -1;
    int width = 0, height = 0;     // each picture's, in device pixels
    FragmentBuffers run;           // the frame as far as it has been followed
    const int* stops = nullptr;
    int stopCount = 0, nextStop = 0;
    void (*atStop)(int stop) = nullptr;
} history;

// The words are the page's (history.js); these hand it the numbers. They
// are reached only once history.js has placed the pictures.

// Picture `of` (1 to 4 a pass, 0 after the chosen call) of `kind` (0 depth,
// 1 stencil), RGBA rows from the top, with what it shows: for depth the
// nearest and farthest written and the share written, for the stencil the
// shares of 1 and of any other value.
EM_JS(void, historyShowPicture, (int kind, int of, const unsigned char* rgba, int width, int height, double a, double b,
                                 double c), {
    tessavorHistory.picture(kind, of, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, a, b, c);
});

// A history: begun, each fragment's numbers (fields of history.js), and
// the pixel's final colour.
EM_JS(void, historyBegin, (), { tessavorHistory.begin(); });
EM_JS(void, historyFragment, (const double* fields, int count), {
    tessavorHistory.fragment(HEAPF64.subarray(fields >> 3, (fields >> 3) + count));
});
EM_JS(void, historyEnd, (int column, int row, int red, int green, int blue, int uncleared), {
    tessavorHistory.end(column, row, red, green, blue, uncleared);
});
// What the cursor is over at the frame's end.
EM_JS(void, historySay, (int column, int row, int red, int green, int blue, double depth, int stencil), {
    tessavorHistory.say(column, row, red, green, blue, depth, stencil);
});

// Each call as it is made again, held-back ones left out as the pictures leave them.
static void met(int call, const Gl11State& state)
{
    if (heldBack(*history.frame, call))
        return;
    while (history.nextStop < history.stopCount && history.stops[history.nextStop] < call)
        history.atStop(history.nextStop++);
    fragmentsCall(history.run, call, history.frame->calls[size_t(call)], state);
    while (history.nextStop < history.stopCount && history.stops[history.nextStop] == call)
        history.atStop(history.nextStop++);
}

static void noStop(int) {}

// The frozen frame followed on a grid of width x height showing the
// program's client area, pixel (x, y) from the lower left watched and kept
// alone, or, x -1, every pixel kept; at each of `stops` (ascending calls)
// `atStop` sees the buffers. The client area is the frame's viewport, which
// the program sets to it.
static void follow(int width, int height, int x, int y, const int* stops, int count, void (*atStop)(int))
{
    const Gl11Frame& frame = *history.frame;
    const int* viewport = frame.start.drawing.viewport;
    int client[2] = {viewport[2], viewport[3]};
    for (const Gl11Call& c : frame.calls)
        if (c.name == gl11Viewport) {
            client[0] = int(c.args[2]);
            client[1] = int(c.args[3]);
            break;
        }
    fragmentsStart(history.run, width, height, client[0], client[1], x, y);
    history.run.watchX = x;
    history.run.watchY = y;
    history.stops = stops;
    history.stopCount = count;
    history.nextStop = 0;
    history.atStop = atStop;
    gl11Restore(frame.start);
    for (int i = 0; i < int(frame.calls.size()); i++) {
        if (!heldBack(frame, i))
            replayCall(frame.calls[size_t(i)]);
        met(i, gl11Snapshot());
    }
    while (history.nextStop < history.stopCount)
        history.atStop(history.nextStop++);
}

// Read again for each fragment told: a history has few.
static FramePart partOf(int call)
{
    if (!history.passes)
        return partSetup;
    FrameParts parts;
    FramePart part = partSetup;
    for (int i = 0; i <= call; i++)
        part = framePart(parts, history.frame->calls[size_t(i)]);
    return part;
}

static void rows(std::vector<unsigned char>& rgba, size_t i, const unsigned char* colour)
{
    const FragmentBuffers& b = history.run;
    const size_t row = size_t(b.height - 1) - i / size_t(b.width), at = (row * size_t(b.width) + i % size_t(b.width)) * 4;
    for (int c = 0; c < 3; c++)
        rgba[at + c] = colour[c];
}

// Whether the frame's stencil clear was held back: the stencil it met is
// what earlier frames left, which is not followed here.
static bool uncleared()
{
    for (int i : history.frame->heldBack)
        if (history.frame->calls[size_t(i)].name == gl11Clear &&
            (unsigned(history.frame->calls[size_t(i)].args[0]) & GL_STENCIL_BUFFER_BIT))
            return true;
    return false;
}

// Near bright, far dark, over the depths the frame has written; the
// cleared depth black.
static void depthPicture(int of)
{
    const FragmentBuffers& b = history.run;
    const size_t n = b.depth.size();
    const unsigned far = (1u << 24) - 1;
    unsigned lo = far, hi = 0;
    size_t written = 0;
    for (unsigned d : b.depth)
        if (d < far) {
            lo = d < lo ? d : lo;
            hi = d > hi ? d : hi;
            written++;
        }
    std::vector<unsigned char> rgba(n * 4, 255);
    for (size_t i = 0; i < n; i++) {
        const unsigned d = b.depth[i];
        const double t = hi > lo ? double(d - lo) / (hi - lo) : 0;
        const unsigned char v = d >= far ? 0 : (unsigned char)(255 - t * 175);
        const unsigned char grey[3] = {v, v, v};
        rows(rgba, i, grey);
    }
    historyShowPicture(0, of, rgba.data(), b.width, b.height, fragmentDepth(lo), fragmentDepth(hi), double(written) / n);
}

// The program writes only 0 and 1; anything else shows too.
static void stencilPicture(int of)
{
    const FragmentBuffers& b = history.run;
    const size_t n = b.stencil.size();
    static const unsigned char colours[3][3] = {{28, 40, 72}, {240, 176, 48}, {224, 64, 224}};
    size_t counts[3] = {};
    std::vector<unsigned char> rgba(n * 4, 255);
    for (size_t i = 0; i < n; i++) {
        const int k = b.stencil[i] > 1 ? 2 : b.stencil[i];
        counts[k]++;
        rows(rgba, i, colours[k]);
    }
    historyShowPicture(1, of, rgba.data(), b.width, b.height, double(counts[1]) / n, double(counts[2]) / n,
                       uncleared());
}

static void passStop(int stop)
{
    depthPicture(stop + 1);
    stencilPicture(stop + 1);
}

static void chosenStop(int)
{
    depthPicture(0);
    stencilPicture(0);
}

// The pictures, at their size, of the passes and after the chosen call.
static void drawPictures()
{
    if (history.frame == nullptr || history.width <= 0 || history.height <= 0)
        return;
    if (!history.passesShown && history.passes) {
        history.passesShown = true;
        follow(history.width, history.height, -1, -1, history.ends, 4, passStop);
    }
    if (history.chosen >= 0) {
        const int stops[1] = {history.chosen};
        follow(history.width, history.height, -1, -1, stops, 1, chosenStop);
    }
}

// A fragment's numbers, in the order history.js reads them.
static void tell(const Fragment& f)
{
    const Gl11State::Drawing& d = f.drawing;
    const double fields[28] = {double(partOf(f.call)), double(f.front), double(f.fate), f.clipDistance, f.depth,
                               f.depthBefore, f.depthAfter, double(f.stencilBefore), double(f.stencilAfter),
                               double(d.stencilTest), double(d.stencilFunc), double(d.stencilRef),
                               double(d.stencilMask & 0xff), double(d.depthTest),
                               double(d.colourMask[0] || d.colourMask[1] || d.colourMask[2]), double(d.blend),
                               double(d.blendFactors[0]), double(d.blendFactors[1]), f.colour[0], f.colour[1],
                               f.colour[2], f.colour[3], double(f.colourBefore[0]), double(f.colourBefore[1]),
                               double(f.colourBefore[2]), double(f.colourAfter[0]), double(f.colourAfter[1]),
                               double(f.colourAfter[2])};
    historyFragment(fields, 28);
}

extern "C" {

// Room for the frozen frame's `size` bytes, which the page writes there.
EMSCRIPTEN_KEEPALIVE unsigned char* historyRoom(int size)
{
    history.bytes.assign(size_t(size), 0);
    return history.bytes.data();
}

// The bytes written are the frame frozen now, until the next; false, and
// no frame, when they are not one this build reads.
EMSCRIPTEN_KEEPALIVE int historyFrozen()
{
    const bool read = frameFromBytes(history.bytes.data(), history.bytes.size(), history.kept);
    history.frame = read ? &history.kept : nullptr;
    history.passesShown = false;
    history.chosen = -1;
    history.passes = read && passEnds(history.kept, history.ends);
    return read;
}

// The chosen line's last call: the pictures after it.
EMSCRIPTEN_KEEPALIVE void historyChosen(int call)
{
    history.chosen = call;
    drawPictures();
}

// Each depth and stencil picture is width x height device pixels.
EMSCRIPTEN_KEEPALIVE void historyPlace(int width, int height)
{
    history.width = width;
    history.height = height;
    history.passesShown = false;
    drawPictures();
}

// The history of pixel (column, row), from the upper left, of the finished
// frame's picture, width x height device pixels.
EMSCRIPTEN_KEEPALIVE void historyPixel(int width, int height, int column, int row)
{
    if (history.frame == nullptr || width <= 0 || height <= 0)
        return;
    follow(width, height, column, height - 1 - row, nullptr, 0, noStop);
    historyBegin();
    for (int k = 0; k < history.run.watchedCount; k++)
        tell(history.run.watched[k]);
    const unsigned char* final = history.run.colour.data();
    historyEnd(column, row, final[0], final[1], final[2], uncleared());
}

// What pixel (column, row) of that picture holds at the frame's end, for
// the cursor's announcement.
EMSCRIPTEN_KEEPALIVE void historyCursor(int width, int height, int column, int row)
{
    if (history.frame == nullptr || width <= 0 || height <= 0)
        return;
    follow(width, height, column, height - 1 - row, nullptr, 0, noStop);
    const FragmentBuffers& b = history.run;
    historySay(column, row, b.colour[0], b.colour[1], b.colour[2], fragmentDepth(b.depth[0]), b.stencil[0]);
}

}  // extern "C"
