// Touches on the canvas as mouse input. One finger is the left button, as
// Windows promotes a one-finger touch to left-button messages. Windows has
// no two-finger right drag, so that mapping is the page's own: a second
// finger releases the left button and presses the right one at the two
// fingers' midpoint, which then moves with them; lifting either releases it,
// and nothing more happens until every finger is up. A third finger, and a
// touch that started off the canvas, do nothing.
#include "web_backend.h"

#include <emscripten/emscripten.h>

static struct {
    enum { idle, one, two, spent } phase = idle;
    long finger[2];              // the ids of the fingers that count
    double x[2], y[2];           // where they are, CSS pixels of the canvas
} touches;

static DWORD now()
{
    return DWORD(backendNow());
}

// Where the pointer is: the one finger, or the midpoint of two.
static void pointer(int* x, int* y)
{
    const int n = touches.phase == touches.two ? 2 : 1;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; i++) {
        sx += touches.x[i];
        sy += touches.y[i];
    }
    *x = clientPixels(sx / n);
    *y = clientPixels(sy / n);
}

static void button(MouseButton which, bool down, const EmscriptenTouchEvent& e)
{
    int x, y;
    pointer(&x, &y);
    inputPointerButton(webBackend.window, which, down, x, y, e.shiftKey, e.ctrlKey, now());
}

static int counted(long id)
{
    const int n = touches.phase == touches.two ? 2 : touches.phase == touches.one ? 1 : 0;
    for (int i = 0; i < n; i++)
        if (touches.finger[i] == id)
            return i;
    return -1;
}

static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*)
{
    bool moved = false, lifted = false;
    int onCanvas = 0;
    for (int k = 0; k < e->numTouches; k++) {
        const EmscriptenTouchPoint& t = e->touches[k];
        onCanvas += t.onTarget ? 1 : 0;
        if (!t.isChanged)
            continue;
        const int i = counted(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (touches.phase == touches.idle || touches.phase == touches.one) {
                const int slot = touches.phase == touches.idle ? 0 : 1;
                touches.finger[slot] = t.identifier;
                touches.x[slot] = double(t.targetX);
                touches.y[slot] = double(t.targetY);
                if (touches.phase == touches.idle) {
                    touches.phase = touches.one;
                    button(leftButton, true, *e);
                } else {
                    button(leftButton, false, *e);
                    touches.phase = touches.two;
                    button(rightButton, true, *e);
                }
            }
        } else if (i >= 0 && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            touches.x[i] = double(t.targetX);
            touches.y[i] = double(t.targetY);
            moved = true;
        } else if (i >= 0) {
            lifted = true;
        }
    }
    if (moved) {
        int x, y;
        pointer(&x, &y);
        inputPointerMove(webBackend.window, x, y, e->shiftKey, e->ctrlKey, now());
    }
    if (lifted && touches.phase != touches.spent) {
        button(touches.phase == touches.one ? leftButton : rightButton, false, *e);
        touches.phase = touches.spent;
    }
    if (touches.phase == touches.spent && onCanvas == 0)
        touches.phase = touches.idle;
    wakeLoop();
    return EM_FALSE;  // the browser's part is keepTouches's
}

// The canvas's touches make no mouse events of their own, and (with the
// page's touch-action: none) neither scroll nor zoom. An event the browser
// has said it will not let be cancelled, as when a finger off the canvas
// scrolls the page, is left alone: cancelling it is refused with a warning.
EM_JS(void, keepTouches, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
        canvas.addEventListener(type, function(e) {
            if (e.cancelable)
                e.preventDefault();
        }, {passive: false});
    });
});

void listenToTouches()
{
    keepTouches(canvasSelector);
    emscripten_set_touchstart_callback(canvasSelector, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvasSelector, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvasSelector, nullptr, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvasSelector, nullptr, EM_FALSE, onTouch);
}
