// The boards of pictures.h. The frame is made again once, held-back calls
// left out, each triangle drawn in one instanced draw into the box of
// every picture still to come: the four passes' pictures cost each pass
// one draw call however many pictures show it, and nothing is read back
// or copied.
#include "pictures.h"

#include "replay.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <initializer_list>
#include <string>

struct Board {
    std::string selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    Gl11Context* subset = nullptr;  // null until made, and while lost
    bool lost = false;
    int width = 0, height = 0;      // the drawing buffer
    int boxes[6][4] = {};           // x, y from the upper left, width, height
};

static Board boards[2];

static EM_BOOL boardLost(int, const void*, void* data)
{
    Board* b = static_cast<Board*>(data);
    gl11Close(b->subset);
    b->subset = nullptr;
    b->lost = true;
    return EM_TRUE;
}

// Restored, the board is made ready again as it is next drawn on.
static EM_BOOL boardRestored(int, const void*, void* data)
{
    static_cast<Board*>(data)->lost = false;
    return EM_TRUE;
}

Board* board(const char* id)
{
    for (Board& b : boards)
        if (b.selector.empty() || b.selector == std::string("#") + id) {
            b.selector = std::string("#") + id;
            return &b;
        }
    return nullptr;
}

void placeBoard(Board* board, int width, int height)
{
    if (board == nullptr)
        return;
    board->width = width;
    board->height = height;
    if (board->gl > 0)
        emscripten_set_canvas_element_size(board->selector.c_str(), width, height);
}

void placePicture(Board* board, int k, int x, int y, int width, int height)
{
    if (board == nullptr || k < 0 || k >= 6)
        return;
    const int box[4] = {x, y, width, height};
    for (int i = 0; i < 4; i++)
        board->boxes[k][i] = box[i];
}

// Its own context, as the canvas's has no alpha: the page shows through it
// around the boxes. Kept drawn between frames, so that a paused page still
// shows the pictures of its last frame and their stencil keeps what a
// left-out clear leaves, as the canvas's frames do.
static bool ready(Board& b)
{
    if (b.subset != nullptr || b.lost)
        return b.subset != nullptr;
    if (b.gl <= 0) {
        EmscriptenWebGLContextAttributes a;
        emscripten_webgl_init_context_attributes(&a);
        a.majorVersion = 1;
        a.minorVersion = 0;
        a.alpha = EM_TRUE;
        a.depth = EM_TRUE;
        a.stencil = EM_TRUE;
        a.antialias = EM_FALSE;
        a.preserveDrawingBuffer = EM_TRUE;
        a.enableExtensionsByDefault = EM_FALSE;
        emscripten_set_canvas_element_size(b.selector.c_str(), b.width > 0 ? b.width : 1, b.height > 0 ? b.height : 1);
        b.gl = emscripten_webgl_create_context(b.selector.c_str(), &a);
        // Without a context, or instanced drawing, the board stays empty for
        // good, not asked again every frame.
        if (b.gl <= 0 || !emscripten_webgl_enable_ANGLE_instanced_arrays(b.gl)) {
            b.lost = true;
            return false;
        }
        emscripten_set_webglcontextlost_callback(b.selector.c_str(), &b, EM_FALSE, boardLost);
        emscripten_set_webglcontextrestored_callback(b.selector.c_str(), &b, EM_FALSE, boardRestored);
    }
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE canvas = emscripten_webgl_get_current_context();
    if (emscripten_webgl_make_context_current(b.gl) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    GLint depth = 0, stencil = 0;
    emscripten_glGetIntegerv(GL_DEPTH_BITS, &depth);
    emscripten_glGetIntegerv(GL_STENCIL_BITS, &stencil);
    b.subset = gl11Open(depth, stencil);
    emscripten_webgl_make_context_current(canvas);
    return b.subset != nullptr;
}

static bool clearsStencil(const Gl11Frame& frame)
{
    for (int i : frame.heldBack)
        if (frame.calls[size_t(i)].name == gl11Clear && (unsigned(frame.calls[size_t(i)].args[0]) & GL_STENCIL_BUFFER_BIT))
            return false;
    return true;
}

// WebGL 1 cannot read a stencil buffer back, so the mark is shown by
// drawing: the box cleared to black, then a white quad over it through the
// stencil test lands where the stencil is not 0. Made with the subset's own
// calls, which change its state: the caller puts it back.
static void drawMark()
{
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_LIGHTING, GL_CLIP_PLANE0, GL_STENCIL_TEST})
        glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(1, -1, 0);
    glVertex3f(1, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glFlush();
}

// The boxes of pictures `from` on, in the drawing buffer's terms, from its
// lower left corner.
static int boxesFrom(const Board& board, int from, int pictures, int* boxes)
{
    int n = 0;
    for (int k = from; k < pictures; k++, n++) {
        const int* b = board.boxes[k];
        const int box[4] = {b[0], board.height - b[1] - b[3], b[2], b[3]};
        std::copy(box, box + 4, boxes + 4 * n);
    }
    return n;
}

bool drawPictures(Board* board, const Gl11Frame& frame, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, const Gl11State& state))
{
    if (board == nullptr || board->width <= 0 || board->height <= 0 || !ready(*board))
        return false;
    // Picture k is of stop `of[k]`; the stencil after the colour.
    int of[6], pictures = 0;
    bool stencil[6];
    for (int stop = 0; stop < count; stop++)
        for (unsigned buffer : {unsigned(pictureColour), unsigned(pictureStencil)})
            if ((buffers[stop] & buffer) && pictures < 6) {
                of[pictures] = stop;
                stencil[pictures++] = buffer == pictureStencil;
            }
    const bool calling = panelCalling;
    panelCalling = true;
    const Gl11State live = gl11Snapshot();
    int boxes[6 * 4];
    int shown = boxesFrom(*board, 0, pictures, boxes);
    gl11DrawOn(board->subset, boxes, shown);
    // Until the frame clears them, the boxes' buffers show as empty, not as
    // what the last frame made there left, and opaque, which the program's
    // clears, with no alpha channel to clear, leave them; a frame whose
    // stencil clear is held back keeps the stencil, as a window's keeps the
    // marks of the frames before. Made with WebGL calls of the panel's own,
    // which the restore below sets the subset's state over.
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    emscripten_glClearColor(0, 0, 0, 1);
    emscripten_glEnable(GL_SCISSOR_TEST);
    for (int k = 0; k < shown; k++) {
        emscripten_glScissor(boxes[4 * k], boxes[4 * k + 1], boxes[4 * k + 2], boxes[4 * k + 3]);
        emscripten_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (clearsStencil(frame) ? GL_STENCIL_BUFFER_BIT : 0));
    }
    emscripten_glDisable(GL_SCISSOR_TEST);
    gl11Restore(frame.start);
    // Each stop as the calls reach it: told of, and its pictures finished,
    // the stencil's shown by the mark in its box alone; the pictures after
    // it go on.
    int next = 0, done = 0;
    for (int stop = 0; stop < count; stop++) {
        for (; next <= stops[stop] && next < int(frame.calls.size()); next++)
            if (!heldBack(frame, next))
                replayCall(frame.calls[size_t(next)]);
        seen(stop, gl11Snapshot());
        for (; done < pictures && of[done] == stop; done++) {
            if (!stencil[done])
                continue;
            const Gl11State here = gl11Snapshot();
            boxesFrom(*board, done, done + 1, boxes);
            gl11DrawOn(board->subset, boxes, 1);
            drawMark();
            gl11Restore(here);
        }
        shown = boxesFrom(*board, done, pictures, boxes);
        if (shown > 0)
            gl11DrawOn(board->subset, boxes, shown);
    }
    gl11DrawOn(nullptr, nullptr, 0);
    gl11Restore(live);
    panelCalling = calling;
    return true;
}
