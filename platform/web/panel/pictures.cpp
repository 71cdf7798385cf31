// The boards of pictures.h. Each picture is the frame made again from its
// start, held-back calls left out, with the client area landing on the
// picture's box: the four passes' pictures cost the frame's passes made
// 1 + 2 + 3 + 4 times, and nothing is read back or copied.
#include "pictures.h"

#include "replay.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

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
        if (b.gl <= 0)
            return false;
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
}

bool drawPictures(Board* board, const Gl11Frame& frame, const int* stops, const unsigned* buffers, int count,
                  void (*seen)(int stop, const Gl11State& state))
{
    if (board == nullptr || board->width <= 0 || board->height <= 0 || !ready(*board))
        return false;
    const bool calling = panelCalling;
    panelCalling = true;
    const Gl11State live = gl11Snapshot();
    // Until the frame clears them, the box's buffers show as empty, not as
    // what the last frame made there left; a frame whose stencil clear is
    // held back keeps the stencil, as a window's keeps the marks of the
    // frames before.
    const GLbitfield empty = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (clearsStencil(frame) ? GL_STENCIL_BUFFER_BIT : 0);
    // A stop with no picture is told of on the way to the next one's.
    int picture = 0, told = 0;
    const auto tellUpTo = [&](int call) {
        for (; told < count && stops[told] <= call; told++)
            if (buffers[told] == 0)
                seen(told, gl11Snapshot());
    };
    for (int stop = 0; stop < count; stop++)
        for (unsigned buffer : {unsigned(pictureColour), unsigned(pictureStencil)}) {
            if (!(buffers[stop] & buffer) || picture >= 6)
                continue;
            const int* b = board->boxes[picture++];
            const int box[4] = {b[0], board->height - b[1] - b[3], b[2], b[3]};
            gl11DrawOn(board->subset, box);
            emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            emscripten_glClearColor(0, 0, 0, 1);
            emscripten_glClear(empty);
            gl11Restore(frame.start);
            tellUpTo(-1);
            for (int next = 0; next <= stops[stop] && next < int(frame.calls.size()); next++) {
                if (!heldBack(frame, next))
                    replayCall(frame.calls[size_t(next)]);
                tellUpTo(next);
            }
            if (buffer == pictureColour || !(buffers[stop] & pictureColour))
                seen(stop, gl11Snapshot());
            if (buffer == pictureStencil)
                drawMark();
        }
    gl11DrawOn(nullptr, nullptr);
    gl11Restore(live);
    panelCalling = calling;
    return true;
}
