// The buttons from X's own events, which SDL hands over as window-system
// events before it reads them itself. SDL 2.26 drops a press of a button
// its own state still holds, as it does after a release that went to
// another window while this one was minimised, unmapped or covered; Win32
// would send that press, and the server never loses one. Each X event also
// says which buttons were held as it happened, so a release lost anywhere
// is put right by the next button event or the pointer's return.
#include <X11/Xlib.h>

#include "sdl_backend.h"

#include <SDL_syswm.h>

// X's numbers: 1 left, 2 middle, 3 right, 8 back, 9 forward (4 to 7 are the
// wheel's). The state of an event has bits for the first five only, so the
// extra buttons are counted from their own events. A button pressed in the
// window has its release sent here wherever the pointer goes, until the
// window is unmapped (minimising unmaps it too): then X stops, and the
// count lets go of them, or the lost release would leave them held for
// good; one still held through it is seen again at its next press.
static const struct {
    unsigned x;
    MouseButton button;
    unsigned stateBit;
} xButtons[] = {
    {Button1, leftButton, Button1Mask},
    {Button2, middleButton, Button2Mask},
    {Button3, rightButton, Button3Mask},
    {8, xButton1, 0},
    {9, xButton2, 0},
};

static unsigned extraHeld = 0;  // 1 << MouseButton of the extra buttons down

static unsigned heldIn(unsigned state)
{
    unsigned held = extraHeld;
    for (const auto& b : xButtons)
        if (state & b.stateBit)
            held |= 1u << b.button;
    return held;
}

static HWND windowOfX(Window x)
{
    for (const BackendWindow& native : sdlBackend.windows) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (native.sdl && SDL_GetWindowWMInfo(native.sdl, &info) && info.info.x11.window == x)
            return liveWindow(native.owner);
    }
    return nullptr;
}

void takeButtonsFromX11()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    sdlBackend.buttonsFromWindowSystem = true;
}

void translateWindowSystemEvent(const SDL_SysWMEvent& event)
{
    if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.msg->msg.x11.event;
    if (x.type == UnmapNotify) {
        extraHeld = 0;
        return;
    }
    if (x.type == EnterNotify) {
        inputButtonsHeld(heldIn(x.xcrossing.state));
        return;
    }
    if (x.type != ButtonPress && x.type != ButtonRelease)
        return;
    const XButtonEvent& e = x.xbutton;
    for (const auto& b : xButtons) {
        if (b.x != e.button)
            continue;
        const bool down = x.type == ButtonPress;
        inputButtonsHeld(heldIn(e.state));
        if (!b.stateBit)
            extraHeld = down ? extraHeld | 1u << b.button : extraHeld & ~(1u << b.button);
        inputPointerButton(windowOfX(e.window), b.button, down, e.x, e.y, (e.state & ShiftMask) != 0,
                           (e.state & ControlMask) != 0, event.timestamp);
    }
}
