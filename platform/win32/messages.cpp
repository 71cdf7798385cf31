// The message queue and window timers.
#include "backend.h"
#include "core.h"

static MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    return msg;
}

// Each button's message pair and key-state bit, by MouseButton. The extra
// buttons share one pair and say which they are in wParam's high word.
static const struct {
    UINT down, up;
    WPARAM mk, which;
} buttonRows[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, XBUTTON2},
};

// The wParam of pointer messages: the buttons and Shift and Ctrl as they are now.
static WPARAM keyState(bool shift, bool control)
{
    WPARAM state = 0;
    for (unsigned b = 0; b < sizeof buttonRows / sizeof buttonRows[0]; b++)
        if (core.buttonsHeld & (1u << b))
            state |= buttonRows[b].mk;
    if (shift)
        state |= MK_SHIFT;
    if (control)
        state |= MK_CONTROL;
    return state;
}

// Without SetCapture, Win32 shows a window only the pointer input that falls
// on its client area.
static bool onClient(HWND window, int x, int y)
{
    RECT client;
    GetClientRect(window, &client);
    return x >= 0 && y >= 0 && x < client.right && y < client.bottom;
}

// Win32 coalesces pointer moves: a move that follows a move still in the
// queue replaces it, so a burst is one message with the newest position.
static void queuePointer(HWND window, UINT message, WPARAM highWord, int x, int y, bool shift, bool control,
                         DWORD time)
{
    window = liveWindow(window);
    if (window == nullptr || !onClient(window, x, y))
        return;
    const MSG msg = makeMessage(window, message, keyState(shift, control) | highWord << 16, MAKELPARAM(x, y), time);
    if (message == WM_MOUSEMOVE && !core.input.empty() && core.input.back().message == WM_MOUSEMOVE &&
        core.input.back().hwnd == window)
        core.input.back() = msg;
    else
        core.input.push_back(msg);
}

void inputPointerMove(HWND window, int x, int y, bool shift, bool control, DWORD time)
{
    queuePointer(window, WM_MOUSEMOVE, 0, x, y, shift, control, time);
}

// The key state of a button's own message already counts the press, and no
// longer counts the release.
void inputPointerButton(HWND window, MouseButton button, bool down, int x, int y, bool shift, bool control,
                        DWORD time)
{
    if (down)
        core.buttonsHeld |= 1u << button;
    else
        core.buttonsHeld &= ~(1u << button);
    const auto& row = buttonRows[button];
    queuePointer(window, down ? row.down : row.up, row.which, x, y, shift, control, time);
}

void inputButtonsHeld(unsigned held)
{
    core.buttonsHeld = held;
}

void inputKey(HWND window, WPARAM virtualKey, bool down, bool repeat, bool alt, unsigned scanCode, DWORD time)
{
    window = liveWindow(window);
    if (window == nullptr || virtualKey == 0)
        return;
    // Alt combinations and F10 belong to the system menu: WM_SYSKEY*.
    const bool system = alt || virtualKey == VK_F10;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // lParam: repeat count 1, scan code, context (Alt) bit 29, previous-state
    // bit 30 (set on auto-repeats and releases), transition bit 31 on release.
    DWORD bits = 1 | (DWORD(scanCode & 0xff) << 16);
    if (alt)
        bits |= 1u << 29;
    if (!down || repeat)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    core.input.push_back(makeMessage(window, message, virtualKey, LPARAM(bits), time));
}

// The close box, and whatever the window system treats as one.
void postClose(HWND window)
{
    window = liveWindow(window);
    // A close already waiting stands for this one too.
    if (window == nullptr || window->closePending)
        return;
    window->closePending = true;
    core.posted.push_back(makeMessage(window, WM_CLOSE, 0, 0, DWORD(backendNow())));
}

void postCloseAll()
{
    for (HWND w : core.windows)
        if (w->alive)
            postClose(w);
}

static WindowTimer* nextTimer()
{
    WindowTimer* next = nullptr;
    for (WindowTimer& t : core.timers)
        if (next == nullptr || t.due < next->due)
            next = &t;
    return next;
}

static HWND windowToPaint()
{
    for (HWND w : core.windows)
        if (w->alive && w->invalid && w->visible && !w->minimised)
            return w;
    return nullptr;
}

static MSG timerMessage(WindowTimer* timer, std::uint64_t now)
{
    // Expiries missed while busy fold into this one; the next stays on the
    // timer's own grid, so the cadence does not drift.
    MSG msg = makeMessage(timer->window, WM_TIMER, timer->id, 0, DWORD(now));
    timer->due += ((now - timer->due) / timer->period + 1) * timer->period;
    return msg;
}

// Win32's retrieval order: posted messages, then the quit message once the
// posted ones are gone, then input, then WM_PAINT while a window is invalid,
// then WM_TIMER when a timer is due. Paint and timer messages are never
// queued; they are made when asked for, so neither can pile up.
//
// One exception keeps the timer alive under a stream of pointer moves, where
// every retrieval would find a fresh move and the tick would wait for as long
// as the stream lasts: a due timer lets one move go ahead of it, and if the
// next message would be a move again, the tick comes first. Moves arriving
// meanwhile still coalesce, so the tick is late by one move's handling at
// most and there is still one move message per retrieval.
BOOL WINAPI GetMessageA(MSG* msg, HWND, UINT, UINT)
{
    if (msg == nullptr)
        return -1;
    for (;;) {
        // What the window system did since the last call becomes messages.
        if (core.started)
            backendPumpEvents();

        // 1. Posted messages, oldest first.
        if (!core.posted.empty()) {
            *msg = core.posted.front();
            core.posted.pop_front();
            return TRUE;
        }
        // 2. WM_QUIT, once the posted messages are gone; GetMessageA answers FALSE.
        if (core.quitPosted) {
            core.quitPosted = false;
            *msg = makeMessage(nullptr, WM_QUIT, WPARAM(core.quitCode), 0, DWORD(backendNow()));
            return FALSE;
        }
        // 3. Input in arrival order; a due tick goes before a second pointer move in a row.
        if (!core.input.empty()) {
            if (core.input.front().message == WM_MOUSEMOVE) {
                const std::uint64_t now = backendNow();
                WindowTimer* timer = nextTimer();
                if (timer && timer->due <= core.moveHandedOutAt) {
                    *msg = timerMessage(timer, now);
                    return TRUE;
                }
                core.moveHandedOutAt = now;
            }
            *msg = core.input.front();
            core.input.pop_front();
            return TRUE;
        }
        // 4. WM_PAINT, made when asked for, while a window is invalid.
        if (HWND window = windowToPaint()) {
            *msg = makeMessage(window, WM_PAINT, 0, 0, DWORD(backendNow()));
            return TRUE;
        }
        // 5. WM_TIMER for the earliest due timer, missed periods folded into it.
        WindowTimer* timer = nextTimer();
        const std::uint64_t now = backendNow();
        if (timer && timer->due <= now) {
            *msg = timerMessage(timer, now);
            return TRUE;
        }

        // 6. Nothing to hand out: sleep until an event arrives or the next timer is due.
        if (!core.started) {
            reportError("GetMessageA: no window and nothing posted; the loop would wait for ever");
            return -1;
        }
        if (!backendWait(timer ? int(timer->due - now) : -1))
            return -1;
    }
}

BOOL WINAPI TranslateMessage(const MSG*)
{
    return FALSE;  // no WM_CHAR: nothing here reads characters
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    HWND window = liveWindow(msg->hwnd);
    if (window == nullptr)
        return 0;
    if (msg->message == WM_CLOSE)
        window->closePending = false;
    return window->proc(window, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    core.quitPosted = true;
    core.quitCode = exitCode;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC)
{
    window = liveWindow(window);
    if (window == nullptr)
        return 0;
    // USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM.
    const std::uint64_t period = elapse < 10 ? 10 : elapse > 0x7FFFFFFF ? 0x7FFFFFFF : elapse;
    const std::uint64_t due = backendNow() + period;
    for (WindowTimer& t : core.timers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = due;
            return id;
        }
    }
    core.timers.push_back({window, id, period, due});
    return id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    for (size_t i = 0; i < core.timers.size(); i++) {
        if (core.timers[i].window == window && core.timers[i].id == id) {
            core.timers.erase(core.timers.begin() + long(i));
            return TRUE;
        }
    }
    return FALSE;
}
