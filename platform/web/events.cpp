// The browser's events, handed to the core as they come, and waiting for them.
#include "web_backend.h"

#include <emscripten/emscripten.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

// Sleeps until the timeout (none when negative) or until wakeLoop, and lets
// the browser run meanwhile: ASYNCIFY unwinds the loop and resumes it.
EM_ASYNC_JS(void, sleepUntilWoken, (int timeoutMs), {
    await new Promise(function(resolve) {
        var timer = 0;
        var wake = function() {
            Module.tessavorWake = null;
            clearTimeout(timer);
            resolve();
        };
        if (timeoutMs >= 0)
            timer = setTimeout(wake, timeoutMs);
        Module.tessavorWake = wake;
    });
});

// Safe inside a callback: the loop resumes only once the callback returns.
EM_JS(void, wakeLoop, (), {
    if (Module.tessavorWake)
        Module.tessavorWake();
});

// The canvas's size, watched by the browser: its corner dragged, its style
// changed, a new pixel ratio (the page zoomed or moved to another screen).
// Where the browser watches only the CSS size, each look compares the ratio
// too.
EM_JS(void, watchCanvasSize, (const char* selector), {
    Module.tessavorResized = true;
    if (typeof ResizeObserver === 'undefined')
        return;
    var observer = new ResizeObserver(function() {
        Module.tessavorResized = true;
        if (Module.tessavorWake)
            Module.tessavorWake();
    });
    // Its size in device pixels is watched where the browser can, so that a
    // new ratio wakes the loop too, and a paused page, which sleeps until
    // something happens, resizes as well.
    var canvas = document.querySelector(UTF8ToString(selector));
    try {
        observer.observe(canvas, {'box': 'device-pixel-content-box'});
    } catch (e) {
        observer.observe(canvas);
    }
    Module.tessavorWatched = true;
    // Not every browser tells of a new ratio (an emulated one, say): while
    // the loop sleeps it is looked for once a second.
    setInterval(function() {
        if ((window.devicePixelRatio || 1) !== Module.tessavorRatio && Module.tessavorWake)
            Module.tessavorWake();
    }, 1000);
});

EM_JS(int, takeCanvasResize, (), {
    var ratio = window.devicePixelRatio || 1;
    var resized = Module.tessavorResized || !Module.tessavorWatched || ratio !== Module.tessavorRatio;
    Module.tessavorResized = false;
    Module.tessavorRatio = ratio;
    return resized ? 1 : 0;
});

static DWORD now()
{
    return DWORD(backendNow());
}

// DOM numbers the buttons left 0, middle 1, right 2, back 3, forward 4 (and
// their bits in `buttons` 1, 4, 2, 8, 16). Other buttons are not delivered.
static const struct {
    unsigned short dom, domBit;
    MouseButton button;
} buttons[] = {
    {0, 1, leftButton},
    {2, 2, rightButton},
    {1, 4, middleButton},
    {3, 8, xButton1},
    {4, 16, xButton2},
};

// The callbacks run only while GetMessageA sleeps, never inside the
// program's own calls, so they hand what happened straight to the core and
// wake the loop, which resumes once the callback has returned.
//
// The events come from the canvas alone, so what happens over the rest of
// the page is not seen. Every mouse event says which buttons are down,
// wherever they were pressed or released, and whether Shift and Ctrl are held.
static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*)
{
    unsigned held = 0;
    for (const auto& b : buttons)
        if (e->buttons & b.domBit)
            held |= 1u << b.button;
    inputButtonsHeld(held);
    const int x = clientPixels(double(e->targetX)), y = clientPixels(double(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        inputPointerMove(webBackend.window, x, y, e->shiftKey, e->ctrlKey, now());
    } else {
        for (const auto& b : buttons)
            if (b.dom == e->button)
                inputPointerButton(webBackend.window, b.button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y,
                                   e->shiftKey, e->ctrlKey, now());
    }
    wakeLoop();
    return EM_TRUE;  // no text selection, no focus change, no drag of the canvas image
}

// DOM key names to Win32 virtual-key codes. Letters and digits are their
// upper-case ASCII codes, as on Windows, taken from the physical key where
// the browser names it, so Shift does not change them; keys missing here
// are not delivered.
static WPARAM virtualKey(const EmscriptenKeyboardEvent& e)
{
    if (std::strncmp(e.code, "Key", 3) == 0 && std::isupper((unsigned char)e.code[3]) && e.code[4] == 0)
        return WPARAM(e.code[3]);
    if (std::strncmp(e.code, "Digit", 5) == 0 && std::isdigit((unsigned char)e.code[5]) && e.code[6] == 0)
        return WPARAM(e.code[5]);
    if (std::isalnum((unsigned char)e.key[0]) && e.key[1] == 0)
        return WPARAM(std::toupper((unsigned char)e.key[0]));
    if (e.key[0] == 'F' && std::isdigit((unsigned char)e.key[1])) {
        const int n = std::atoi(e.key + 1);
        if (n >= 1 && n <= 12)
            return WPARAM(VK_F1 + n - 1);
    }
    static const struct {
        const char* key;
        WPARAM vk;
    } table[] = {
        {"ArrowLeft", VK_LEFT},  {"ArrowUp", VK_UP},     {"ArrowRight", VK_RIGHT}, {"ArrowDown", VK_DOWN},
        {"Backspace", VK_BACK},  {"Tab", VK_TAB},        {"Enter", VK_RETURN},     {"Escape", VK_ESCAPE},
        {" ", VK_SPACE},         {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},    {"End", VK_END},
        {"Home", VK_HOME},       {"Insert", VK_INSERT},  {"Delete", VK_DELETE},    {"Shift", VK_SHIFT},
        {"Control", VK_CONTROL}, {"Alt", VK_MENU},
    };
    for (const auto& entry : table)
        if (std::strcmp(entry.key, e.key) == 0)
            return entry.vk;
    return 0;
}

// The keys with which the browser would scroll the page are the program's
// while the canvas has the focus.
static bool scrollsThePage(WPARAM vk)
{
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_SPACE;
}

static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*)
{
    const WPARAM vk = virtualKey(*e);
    // Alt+F4 closes the browser's window, not the page: one that reaches the
    // page was left to it by the desktop and the browser, and is not the
    // page's close either (closing the page arrives as a close of its own).
    if (vk == 0 || (vk == VK_F4 && e->altKey))
        return EM_FALSE;
    inputKey(webBackend.window, vk, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->altKey, 0, now());
    wakeLoop();
    return scrollsThePage(vk) ? EM_TRUE : EM_FALSE;
}

// The page going away is the window's close.
static const char* onUnload(int, const void*, void*)
{
    postClose(webBackend.window);
    wakeLoop();
    return nullptr;  // no "leave this page?" question
}

bool backendStart()
{
    if (!pageHasCanvas()) {
        reportError("the page has no canvas \"%s\" to draw in", canvasSelector + 1);
        return false;
    }
    emscripten_set_mousedown_callback(canvasSelector, nullptr, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(canvasSelector, nullptr, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(canvasSelector, nullptr, EM_FALSE, onMouse);
    // Keys go to the window that has the focus: here, the canvas while it
    // has the page's focus; otherwise they are the page's, and scroll it.
    emscripten_set_keydown_callback(canvasSelector, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(canvasSelector, nullptr, EM_FALSE, onKey);
    listenToTouches();
    emscripten_set_beforeunload_callback(nullptr, onUnload);
    watchCanvasSize(canvasSelector);
    return true;
}

// A resize sends WM_SIZE into the program's window procedure, which must not
// run inside a callback: the callbacks only mark it, and it is handed over
// here.
void backendPumpEvents()
{
    if (takeCanvasResize() && fitCanvas() && webBackend.window)
        windowResized(webBackend.window);
}

// Nothing can have arrived since GetMessageA last looked: the callbacks run
// only while the loop sleeps. Once the failure line stands in the canvas's
// place the program sleeps for good, as a process that has exited draws
// nothing more.
bool backendWait(int timeoutMs)
{
    do
        sleepUntilWoken(webBackend.failed ? -1 : heldWait(timeoutMs));
    while (webBackend.failed);
    return true;
}
