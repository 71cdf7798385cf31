// SDL's events, translated for the core, and waiting for them.
#include "sdl_backend.h"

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

// SDL's numbers for the buttons the core knows; other buttons are not
// delivered.
static const struct {
    Uint8 sdl;
    MouseButton button;
} buttons[] = {
    {SDL_BUTTON_LEFT, leftButton},
    {SDL_BUTTON_RIGHT, rightButton},
    {SDL_BUTTON_MIDDLE, middleButton},
    {SDL_BUTTON_X1, xButton1},
    {SDL_BUTTON_X2, xButton2},
};

// Shift and Ctrl as of the last key event.
static bool shiftHeld() { return (sdlBackend.keyMods & KMOD_SHIFT) != 0; }
static bool controlHeld() { return (sdlBackend.keyMods & KMOD_CTRL) != 0; }

// SDL on X11 holds an implicit grab while a button is down and reports
// positions outside the window, negative ones too: the core drops them.
static void translateButton(const SDL_MouseButtonEvent& e)
{
    for (const auto& b : buttons)
        if (b.sdl == e.button)
            inputPointerButton(windowFromSdl(e.windowID), b.button, e.type == SDL_MOUSEBUTTONDOWN, e.x, e.y,
                               shiftHeld(), controlHeld(), e.timestamp);
}

// The buttons held as the X server (or compositor) had them when the
// pointer came in: its state now, less what the button events still queued
// behind the entry change. (On Wayland the entry, a move and a press often
// arrive in one read; the press taken early would make that move a drag
// from wherever the last one ended.)
static unsigned serverButtons()
{
    Uint32 mask = SDL_GetGlobalMouseState(nullptr, nullptr);
    SDL_Event queued[64];
    const int count = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    Uint32 undone = 0;  // buttons whose first queued event has been taken back
    for (int i = 0; i < count; i++) {
        const Uint32 bit = SDL_BUTTON(queued[i].button.button);
        if (undone & bit)
            continue;
        undone |= bit;
        mask = queued[i].type == SDL_MOUSEBUTTONDOWN ? mask & ~bit : mask | bit;
    }
    unsigned held = 0;
    for (const auto& b : buttons)
        if (mask & SDL_BUTTON(b.sdl))
            held |= 1u << b.button;
    return held;
}

static void translateKey(const SDL_KeyboardEvent& e)
{
    sdlBackend.keyMods = e.keysym.mod;
    if (HWND window = windowFromSdl(e.windowID))
        inputKey(window, virtualKey(e.keysym.sym), e.type == SDL_KEYDOWN, e.repeat != 0,
                 (e.keysym.mod & KMOD_ALT) != 0, unsigned(e.keysym.scancode), e.timestamp);
}

static void translateWindowEvent(const SDL_WindowEvent& e)
{
    HWND window = windowFromSdl(e.windowID);
    if (window == nullptr)
        return;
    switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        windowExposed(window);
        break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Buttons that changed while the pointer was elsewhere (over another
        // window, or this one minimised) never reached us as events, so ask
        // the server when the pointer returns. X's own entry says it.
        if (!sdlBackend.buttonsFromWindowSystem)
            inputButtonsHeld(serverButtons());
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->native->minimised)
            keepMinimumSize(sdlWindow(window));
        windowResized(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->native->minimised = true;
        drawOffscreen(window, true);
        windowMinimised(window, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Back on the window before WM_SIZE sets the pipeline up for it.
        window->native->minimised = false;
        drawOffscreen(window, false);
        windowMinimised(window, false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        postClose(window);
        break;
    default:
        break;
    }
}

static void translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        inputPointerMove(windowFromSdl(event.motion.windowID), event.motion.x, event.motion.y, shiftHeld(),
                         controlHeld(), event.motion.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!sdlBackend.buttonsFromWindowSystem)
            translateButton(event.button);
        break;
    case SDL_SYSWMEVENT:
        translateWindowSystemEvent(event.syswm);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_QUIT:
        // The last window closed (SIGINT and SIGTERM are signals.cpp's, so
        // SDL has no handler of its own for them): end as the close box
        // does. On Wayland a broken connection comes as a quit too.
        checkWaylandConnection();
        postCloseAll();
        break;
    default:
        break;
    }
}

void backendPumpEvents()
{
    postCloseIfSignalled();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateEvent(event);
}

bool backendWait(int timeoutMs)
{
    SDL_Event event;
    if (timeoutMs >= 0) {
        if (SDL_WaitEventTimeout(&event, timeoutMs))
            translateEvent(event);
        return true;
    }
    if (!SDL_WaitEvent(&event)) {
        reportError("GetMessageA: waiting for events failed: %s", SDL_GetError());
        return false;
    }
    translateEvent(event);
    return true;
}
