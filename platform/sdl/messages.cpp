// The message queue, window timers and the translation of SDL's events.
#include "winsdl.h"

static MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time)
{
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    return msg;
}

// SDL key symbols to Win32 virtual-key codes. Letters and digits are their
// upper-case ASCII codes, as on Windows; keys missing here are not delivered.
static WPARAM virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return WPARAM('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return WPARAM('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return WPARAM(VK_F1 + (key - SDLK_F1));
    static const struct {
        SDL_Keycode sdl;
        WPARAM vk;
    } table[] = {
        {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT},
        {SDLK_DOWN, VK_DOWN},         {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},
        {SDLK_RETURN, VK_RETURN},     {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
        {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},
        {SDLK_HOME, VK_HOME},         {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
        {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},  {SDLK_LCTRL, VK_CONTROL},
        {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},
    };
    for (const auto& entry : table)
        if (entry.sdl == key)
            return entry.vk;
    return 0;
}

// The key-state word of pointer messages. SDL numbers the buttons left,
// middle, right; Win32's bits are left 1, right 2, middle 0x10.
static WPARAM keyState()
{
    WPARAM state = 0;
    if (layer.mouseButtons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (layer.mouseButtons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (layer.mouseButtons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    if (layer.keyMods & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (layer.keyMods & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

// Without SetCapture, Win32 shows a window only the pointer input that falls
// on its client area. SDL on X11 holds an implicit grab while a button is down
// and reports positions outside the window, negative ones too: drop them.
static bool onClient(HWND window, int x, int y)
{
    int width, height;
    clientSize(window, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

// Win32 coalesces pointer moves: a move that follows a move still in the
// queue replaces it, so a burst is one message with the newest position.
static void queuePointerMove(const MSG& move)
{
    if (!layer.input.empty() && layer.input.back().message == WM_MOUSEMOVE &&
        layer.input.back().hwnd == move.hwnd)
        layer.input.back() = move;
    else
        layer.input.push_back(move);
}

static void postClose(HWND window)
{
    // A close already waiting stands for this one too.
    if (window->closePending)
        return;
    window->closePending = true;
    layer.posted.push_back(makeMessage(window, WM_CLOSE, 0, 0, SDL_GetTicks()));
}

static void translateButton(const SDL_MouseButtonEvent& e)
{
    HWND window = windowFromSdl(e.windowID);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down)
        layer.mouseButtons |= SDL_BUTTON(e.button);
    else
        layer.mouseButtons &= ~SDL_BUTTON(e.button);
    UINT message;
    switch (e.button) {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    if (window && onClient(window, e.x, e.y))
        layer.input.push_back(makeMessage(window, message, keyState(), MAKELPARAM(e.x, e.y), e.timestamp));
}

static void translateKey(const SDL_KeyboardEvent& e)
{
    layer.keyMods = e.keysym.mod;
    HWND window = windowFromSdl(e.windowID);
    const WPARAM vk = virtualKey(e.keysym.sym);
    if (window == nullptr || vk == 0)
        return;
    const bool down = e.type == SDL_KEYDOWN;
    const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    // Alt combinations and F10 belong to the system menu: WM_SYSKEY*.
    const bool system = alt || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // lParam: repeat count 1, scan code, context (Alt) bit 29, previous-state
    // bit 30 (set on auto-repeats and releases), transition bit 31 on release.
    DWORD bits = 1 | (DWORD(e.keysym.scancode & 0xff) << 16);
    if (alt)
        bits |= 1u << 29;
    if (!down || e.repeat)
        bits |= 1u << 30;
    if (!down)
        bits |= 1u << 31;
    layer.input.push_back(makeMessage(window, message, vk, LPARAM(bits), e.timestamp));
}

static void translateWindowEvent(const SDL_WindowEvent& e)
{
    HWND window = windowFromSdl(e.windowID);
    if (window == nullptr)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        window->invalid = true;
        break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Win32's key-state word is the buttons as they are, wherever they
        // were pressed or released. Buttons that changed while the pointer
        // was elsewhere (over another window, or this one minimised) never
        // reached us as events, so ask the server when the pointer returns.
        layer.mouseButtons = SDL_GetGlobalMouseState(nullptr, nullptr);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->minimised)
            windowResized(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // A minimised window reports an empty client area.
        if (!window->minimised) {
            window->minimised = true;
            windowResized(window);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (window->minimised) {
            window->minimised = false;
            windowResized(window);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        postClose(window);
        break;
    default:
        break;
    }
}

void translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        HWND window = windowFromSdl(event.motion.windowID);
        if (window && onClient(window, event.motion.x, event.motion.y))
            queuePointerMove(makeMessage(window, WM_MOUSEMOVE, keyState(),
                                         MAKELPARAM(event.motion.x, event.motion.y),
                                         event.motion.timestamp));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(event.button);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // SIGINT, SIGTERM or the last window closed: end as the close box does.
        for (HWND w : layer.windows)
            if (w->alive)
                postClose(w);
        break;
    default:
        break;
    }
}

static WindowTimer* nextTimer()
{
    WindowTimer* next = nullptr;
    for (WindowTimer& t : layer.timers)
        if (next == nullptr || t.due < next->due)
            next = &t;
    return next;
}

static HWND windowToPaint()
{
    for (HWND w : layer.windows)
        if (w->alive && w->invalid && w->visible && !w->minimised)
            return w;
    return nullptr;
}

static MSG timerMessage(WindowTimer* timer, Uint64 now)
{
    // Expiries missed while busy fold into this one; the next stays on the
    // timer's own grid, so the cadence does not drift.
    MSG msg = makeMessage(timer->window, WM_TIMER, timer->id, 0, Uint32(now));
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
        SDL_Event event;
        while (layer.videoUp && SDL_PollEvent(&event))
            translateEvent(event);

        if (!layer.posted.empty()) {
            *msg = layer.posted.front();
            layer.posted.pop_front();
            return TRUE;
        }
        if (layer.quitPosted) {
            layer.quitPosted = false;
            *msg = makeMessage(nullptr, WM_QUIT, WPARAM(layer.quitCode), 0, SDL_GetTicks());
            return FALSE;
        }
        if (!layer.input.empty()) {
            if (layer.input.front().message == WM_MOUSEMOVE) {
                const Uint64 now = SDL_GetTicks64();
                WindowTimer* timer = nextTimer();
                if (timer && timer->due <= layer.moveHandedOutAt) {
                    *msg = timerMessage(timer, now);
                    return TRUE;
                }
                layer.moveHandedOutAt = now;
            }
            *msg = layer.input.front();
            layer.input.pop_front();
            return TRUE;
        }
        if (HWND window = windowToPaint()) {
            *msg = makeMessage(window, WM_PAINT, 0, 0, SDL_GetTicks());
            return TRUE;
        }

        WindowTimer* timer = nextTimer();
        const Uint64 now = SDL_GetTicks64();
        if (timer && timer->due <= now) {
            *msg = timerMessage(timer, now);
            return TRUE;
        }

        // Nothing to do: sleep until an event arrives or the next timer is due.
        if (!layer.videoUp) {
            reportError("GetMessageA: no window and nothing posted; the loop would wait for ever");
            return -1;
        }
        const int got = timer ? SDL_WaitEventTimeout(&event, int(timer->due - now)) : SDL_WaitEvent(&event);
        if (got)
            translateEvent(event);
        else if (timer == nullptr) {
            reportError("GetMessageA: waiting for events failed: %s", SDL_GetError());
            return -1;
        }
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
    layer.quitPosted = true;
    layer.quitCode = exitCode;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC)
{
    window = liveWindow(window);
    if (window == nullptr)
        return 0;
    // USER_TIMER_MINIMUM and USER_TIMER_MAXIMUM.
    const Uint64 period = elapse < 10 ? 10 : elapse > 0x7FFFFFFF ? 0x7FFFFFFF : elapse;
    const Uint64 due = SDL_GetTicks64() + period;
    for (WindowTimer& t : layer.timers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.due = due;
            return id;
        }
    }
    layer.timers.push_back({window, id, period, due});
    return id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    for (size_t i = 0; i < layer.timers.size(); i++) {
        if (layer.timers[i].window == window && layer.timers[i].id == id) {
            layer.timers.erase(layer.timers.begin() + long(i));
            return TRUE;
        }
    }
    return FALSE;
}
