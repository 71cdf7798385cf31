// The Win32 core on its own, over a stand-in backend with a clock the test
// moves by hand: the rules that need no real window system (the timer's grid,
// the tick behind one move, the client-area, button and key rules,
// minimising, sent and posted closes, the client size before a native window,
// the pixel format's bits and the WGL rules), checked exactly and without
// sleeping. Real input through the real backends is the whole-program and
// message-queue tests' part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "core.h"

// The stand-in, the shortest backend there is: every call and structure
// backend.h asks a backend to define, over a clock, a client size, a pixel
// format's bits, and a record of what the core asked.
struct BackendWindow {};
struct BackendContext {};

namespace standIn {
std::uint64_t now = 1000;
int clientWidth = 200, clientHeight = 100;
int depthBits = 24, stencilBits = 8;   // what the pixel format gets
std::vector<int> waits;                // each timeout GetMessageA slept for
std::vector<std::string> lines;        // failure lines shown
std::vector<bool> firstShows;          // `first` of each show
std::vector<BackendContext*> made, madeCurrent, deleted;
BackendWindow window;
}  // namespace standIn

bool backendStart() { return true; }
std::uint64_t backendNow() { return standIn::now; }
void backendShowError(const char* line) { standIn::lines.push_back(line); }
void backendPumpEvents() {}
// Time passes while the core sleeps; a wait for ever ends the loop instead.
bool backendWait(int timeoutMs)
{
    standIn::waits.push_back(timeoutMs);
    if (timeoutMs < 0)
        return false;
    standIn::now += std::uint64_t(timeoutMs);
    return true;
}
bool backendShowWindow(HWND window, bool show, bool first)
{
    if (show)
        standIn::firstShows.push_back(first);
    window->native = &standIn::window;
    return true;
}
void backendClientSize(HWND, int* width, int* height)
{
    *width = standIn::clientWidth;
    *height = standIn::clientHeight;
}
void backendDestroyWindow(HWND window) { window->native = nullptr; }
static BackendContext* makeContext()
{
    standIn::made.push_back(new BackendContext);
    return standIn::made.back();
}
bool backendSetPixelFormat(HWND window, const PIXELFORMATDESCRIPTOR&, BackendFormat* format)
{
    window->native = &standIn::window;
    *format = {makeContext(), standIn::depthBits, standIn::stencilBits, "the stand-in's format"};
    return true;
}
BackendContext* backendCreateContext(HWND) { return makeContext(); }
bool backendMakeCurrent(HWND, BackendContext* context)
{
    standIn::madeCurrent.push_back(context);
    return true;
}
void backendDeleteContext(BackendContext* context)
{
    standIn::deleted.push_back(context);
    delete context;
}
bool backendPresent(HWND) { return true; }

namespace {

std::vector<UINT> sent;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    sent.push_back(message);
    if (message == WM_PAINT)
        ValidateRect(window, nullptr);
    return DefWindowProcA(window, message, wParam, lParam);
}

class Win32Core : public ::testing::Test {
protected:
    HWND window = nullptr;

    void SetUp() override
    {
        standIn::clientWidth = 200;
        standIn::clientHeight = 100;
        standIn::waits.clear();
        standIn::lines.clear();
        standIn::depthBits = 24;
        standIn::stencilBits = 8;
        standIn::firstShows.clear();
        standIn::made.clear();
        standIn::madeCurrent.clear();
        standIn::deleted.clear();
        core.errorReported = false;
        static int made = 0;
        className = "core" + std::to_string(made++);
        WNDCLASSA wc = {};
        wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = className.c_str();
        ASSERT_NE(RegisterClassA(&wc), 0);
        window = hiddenWindow(200, 100);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);  // the paint that showing owes
        sent.clear();
    }

    void TearDown() override { DestroyWindow(window); }

    std::string className;

    HWND hiddenWindow(int width, int height)
    {
        return CreateWindowExA(0, className.c_str(), "", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
    }

    MSG next()
    {
        MSG msg = {};
        GetMessageA(&msg, nullptr, 0, 0);
        return msg;
    }
};

// A timer due many periods ago gives one message; the next is due on the
// timer's own grid, not a period after the late one was handed out. A
// period asked for below USER_TIMER_MINIMUM (10 ms), 0 among them, is that
// minimum.
TEST_F(Win32Core, MissedPeriodsFoldIntoOneTickAndTheGridHolds)
{
    const struct {
        UINT asked;
        std::uint64_t period;
    } timers[] = {{25, 25}, {10, 10}, {9, 10}, {0, 10}};
    for (const auto& t : timers) {
        SCOPED_TRACE("SetTimer with " + std::to_string(t.asked) + " ms");
        standIn::waits.clear();
        const std::uint64_t start = standIn::now;
        SetTimer(window, 1, t.asked, nullptr);
        standIn::now = start + t.period * 10 + 7;  // ten periods and 7 ms late
        MSG msg = next();
        EXPECT_EQ(msg.message, UINT(WM_TIMER)) << "expected the late tick";
        msg = next();
        EXPECT_EQ(msg.message, UINT(WM_TIMER)) << "expected the next tick after a sleep";
        ASSERT_EQ(standIn::waits.size(), 1u) << "expected one sleep between the folded tick and the next";
        EXPECT_EQ(standIn::waits[0], int(t.period) - 7) << "expected to sleep until the grid point start + 11 periods";
        EXPECT_EQ(standIn::now, start + t.period * 11);
        KillTimer(window, 1);
    }
}

// What arrives while nobody retrieves, in this order; a timer is never
// queued, it is only due.
enum Arrival { closeAsked, quitPosted, keyPressed, movedTo10, movedTo20, movedTo30, exposed, tickDue };

// A message as the table names it: the pointer's messages with their place.
std::string named(const MSG& msg, BOOL result)
{
    const struct {
        UINT message;
        const char* name;
    } names[] = {{WM_CLOSE, "close"}, {WM_QUIT, "quit"},   {WM_KEYDOWN, "key down"}, {WM_KEYUP, "key up"},
                 {WM_PAINT, "paint"}, {WM_TIMER, "timer"}, {WM_MOUSEMOVE, "move"}};
    std::string text = "message " + std::to_string(msg.message);
    for (const auto& n : names)
        if (n.message == msg.message)
            text = n.name;
    if (msg.message == WM_MOUSEMOVE)
        text += " to " + std::to_string(LOWORD(msg.lParam));
    return result == FALSE ? text + " (FALSE)" : text;
}

// Win32's retrieval order: posted messages, then the quit once they are
// gone, then input in arrival order with a move that follows a move merged
// into the newer, then paint while invalid, then the due timer; whatever
// order things arrived in.
TEST_F(Win32Core, RetrievalOrderIsPostedQuitInputPaintThenTimer)
{
    const struct {
        const char* name;
        std::vector<Arrival> arrived;
        std::vector<std::string> handedOut;
    } cases[] = {
        {"posted before quit", {quitPosted, closeAsked}, {"close", "quit (FALSE)"}},
        {"posted before input", {keyPressed, closeAsked}, {"close", "key down", "key up"}},
        {"quit before input", {keyPressed, quitPosted}, {"quit (FALSE)", "key down", "key up"}},
        {"input before paint", {exposed, keyPressed}, {"key down", "key up", "paint"}},
        {"paint before timer", {tickDue, exposed}, {"paint", "timer"}},
        {"input before timer", {tickDue, keyPressed}, {"key down", "key up", "timer"}},
        {"moves in a row merged into the newest", {movedTo10, movedTo20, movedTo30}, {"move to 30"}},
        {"moves apart kept apart", {movedTo10, keyPressed, movedTo20, movedTo30},
         {"move to 10", "key down", "key up", "move to 30"}},
        // (A due timer would go ahead of the second move: the tick's own rule.)
        {"everything at once",
         {exposed, movedTo10, keyPressed, movedTo20, movedTo30, closeAsked, quitPosted},
         {"close", "quit (FALSE)", "move to 10", "key down", "key up", "move to 30", "paint"}},
    };
    for (const auto& c : cases) {
        // A window of its own, shown and painted, for each case.
        HWND w = hiddenWindow(200, 100);
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        for (Arrival a : c.arrived) {
            switch (a) {
            case closeAsked:
                postClose(w);
                break;
            case quitPosted:
                PostQuitMessage(0);
                break;
            case keyPressed:
                inputKey(w, 'A', true, false, false, 30, DWORD(standIn::now));
                inputKey(w, 'A', false, false, false, 30, DWORD(standIn::now));
                break;
            case movedTo10:
            case movedTo20:
            case movedTo30:
                inputPointerMove(w, 10 * (1 + a - movedTo10), 50, false, false, DWORD(standIn::now));
                break;
            case exposed:
                windowExposed(w);
                break;
            case tickDue:
                SetTimer(w, 1, 25, nullptr);
                standIn::now += 25;
                break;
            }
        }
        std::vector<std::string> got;
        for (size_t i = 0; i < c.handedOut.size(); i++) {
            MSG msg = {};
            const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
            got.push_back(named(msg, result));
            if (msg.message == WM_PAINT)
                ValidateRect(w, nullptr);  // as the program's painting does
        }
        EXPECT_EQ(got, c.handedOut) << c.name;
        KillTimer(w, 1);
        DestroyWindow(w);
    }
}

// Moves that keep coming would keep a due tick waiting for ever in Win32's
// order; here the tick goes after one move at most.
TEST_F(Win32Core, ADueTickWaitsBehindOneMoveAtMost)
{
    SetTimer(window, 1, 25, nullptr);
    standIn::now += 30;
    std::vector<UINT> got;
    for (int i = 0; i < 3; i++) {
        inputPointerMove(window, 10 + i, 10, false, false, DWORD(standIn::now));
        got.push_back(next().message);
    }
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_TIMER, WM_MOUSEMOVE};
    EXPECT_EQ(got, expected) << "expected a move, then the due tick, then the next move";
    KillTimer(window, 1);
}

TEST_F(Win32Core, PointerInputCountsOnlyOverTheClientArea)
{
    const struct {
        int x, y;
        bool seen;
    } cases[] = {{0, 0, true}, {199, 99, true}, {-1, 0, false}, {0, -1, false}, {200, 50, false}, {50, 100, false}};
    for (const auto& c : cases) {
        core.input.clear();
        inputPointerButton(window, leftButton, true, c.x, c.y, false, false, 0);
        EXPECT_EQ(core.input.size(), c.seen ? 1u : 0u)
            << "press at (" << c.x << ", " << c.y << ") on a 200 x 100 client: expected it "
            << (c.seen ? "queued" : "dropped");
        if (c.seen) {
            EXPECT_EQ(next().lParam, MAKELPARAM(c.x, c.y));
        }
    }
}

// Each button's message pair, and a key state with every button held after
// the event (a press counts itself, a release no longer does) and Shift and
// Ctrl as reported with it. The extra buttons share one pair and say which
// they are in the message's high word, never in the moves'.
TEST_F(Win32Core, ButtonsBecomeTheirMessagesWithTheKeyStateAfterThem)
{
    const unsigned left = 1u << leftButton, right = 1u << rightButton, middle = 1u << middleButton;
    const unsigned x1 = 1u << xButton1, x2 = 1u << xButton2;
    const struct {
        unsigned heldBefore;
        MouseButton button;
        bool down, shift, control;
        UINT message;
        WPARAM which, keyState;
    } cases[] = {
        {0, leftButton, true, false, false, WM_LBUTTONDOWN, 0, MK_LBUTTON},
        {left, leftButton, false, false, false, WM_LBUTTONUP, 0, 0},
        {0, rightButton, true, true, false, WM_RBUTTONDOWN, 0, MK_RBUTTON | MK_SHIFT},
        {left, middleButton, true, false, true, WM_MBUTTONDOWN, 0, MK_LBUTTON | MK_MBUTTON | MK_CONTROL},
        {left | right, rightButton, false, true, true, WM_RBUTTONUP, 0, MK_LBUTTON | MK_SHIFT | MK_CONTROL},
        {middle, leftButton, false, false, false, WM_LBUTTONUP, 0, MK_MBUTTON},  // a release never seen pressed
        {left, xButton1, true, false, false, WM_XBUTTONDOWN, XBUTTON1, MK_LBUTTON | MK_XBUTTON1},
        {left | x1, xButton2, true, true, false, WM_XBUTTONDOWN, XBUTTON2,
         MK_LBUTTON | MK_XBUTTON1 | MK_XBUTTON2 | MK_SHIFT},
        {right | x2, xButton2, false, false, false, WM_XBUTTONUP, XBUTTON2, MK_RBUTTON},
        {x1, xButton1, false, false, true, WM_XBUTTONUP, XBUTTON1, MK_CONTROL},
    };
    for (const auto& c : cases) {
        inputButtonsHeld(c.heldBefore);
        inputPointerButton(window, c.button, c.down, 5, 6, c.shift, c.control, 0);
        const MSG msg = next();
        EXPECT_EQ(msg.message, c.message) << "button " << c.button << (c.down ? " down" : " up");
        EXPECT_EQ(msg.wParam, c.keyState | c.which << 16)
            << "wParam of button " << c.button << (c.down ? " down" : " up") << " with held 0x" << std::hex
            << c.heldBefore;
        inputPointerMove(window, 7, 8, c.shift, c.control, 0);
        EXPECT_EQ(next().wParam, c.keyState) << "expected the move after it to carry the key state alone";
    }
    inputButtonsHeld(0);
}

// Win32's key messages: Alt combinations and F10 are system keys; lParam
// carries the repeat count 1, the scan code, and bits 29 (Alt), 30 (was
// down) and 31 (released).
TEST_F(Win32Core, KeysBecomeKeyOrSystemKeyMessagesWithTheirStateBits)
{
    const struct {
        WPARAM vk;
        bool down, repeat, alt;
        UINT message;
        DWORD bits;
    } cases[] = {
        {VK_LEFT, true, false, false, WM_KEYDOWN, 0x00030001},
        {VK_LEFT, true, true, false, WM_KEYDOWN, 0x40030001},
        {VK_LEFT, false, false, false, WM_KEYUP, 0xC0030001},
        {'A', true, false, true, WM_SYSKEYDOWN, 0x20030001},
        {VK_F10, true, false, false, WM_SYSKEYDOWN, 0x00030001},
        {VK_F10, false, false, false, WM_SYSKEYUP, 0xC0030001},
    };
    for (const auto& c : cases) {
        inputKey(window, c.vk, c.down, c.repeat, c.alt, 3, 0);
        const MSG msg = next();
        EXPECT_EQ(msg.message, c.message) << "key 0x" << std::hex << c.vk << (c.down ? " down" : " up")
                                          << (c.repeat ? " repeated" : "") << (c.alt ? " with Alt" : "");
        EXPECT_EQ(DWORD(msg.lParam), c.bits) << "lParam of key 0x" << std::hex << c.vk;
        EXPECT_EQ(msg.wParam, c.vk);
    }
}

// Minimising is a resize to 0 x 0 with SIZE_MINIMIZED; a minimised window
// is not painted and takes no pointer input; restoring sends its size again
// and paints it.
TEST_F(Win32Core, AMinimisedWindowHasNoClientAreaUntilRestored)
{
    windowMinimised(window, true);
    EXPECT_EQ(sent, std::vector<UINT>{WM_SIZE}) << "expected WM_SIZE sent at once on minimising";
    RECT r;
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    inputPointerMove(window, 5, 5, false, false, 0);
    EXPECT_TRUE(core.input.empty()) << "expected no pointer input on an empty client area";
    windowResized(window);
    EXPECT_EQ(sent, std::vector<UINT>{WM_SIZE}) << "expected a size change while minimised not seen";
    SetTimer(window, 1, 25, nullptr);
    standIn::now += 25;
    EXPECT_EQ(next().message, UINT(WM_TIMER)) << "expected no paint while minimised";

    sent.clear();
    windowMinimised(window, false);
    EXPECT_EQ(sent, std::vector<UINT>{WM_SIZE}) << "expected WM_SIZE sent at once on restoring";
    GetClientRect(window, &r);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(next().message, UINT(WM_PAINT)) << "expected the restored window painted";
    KillTimer(window, 1);
}

// Before the backend has made a window there is no frame to take off: the
// size given to CreateWindowExA is the client's. Only the first show sends
// the size, and the backend is told which show that is.
TEST_F(Win32Core, TheClientSizeBeforeTheNativeWindowAndTheFirstShow)
{
    HWND unshown = hiddenWindow(300, 150);
    RECT r;
    ASSERT_TRUE(GetClientRect(unshown, &r));
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 150);
    DestroyWindow(unshown);

    sent.clear();
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(standIn::firstShows, (std::vector<bool>{true, false})) << "expected only the set-up's show first";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), UINT(WM_SIZE)), 0) << "expected WM_SIZE on the first show only";
}

TEST_F(Win32Core, CloseRequestsWaitingTogetherAreOneCloseAndItsDefaultDestroys)
{
    postClose(window);
    postClose(window);
    EXPECT_EQ(core.posted.size(), 1u) << "expected the second request folded into the first";
    MSG msg = next();
    ASSERT_EQ(msg.message, UINT(WM_CLOSE));
    DispatchMessageA(&msg);
    EXPECT_EQ(sent, (std::vector<UINT>{WM_CLOSE, WM_DESTROY})) << "expected the default close to destroy";
    RECT r;
    EXPECT_FALSE(GetClientRect(window, &r)) << "expected the window gone";
}

// With no timer and nothing queued GetMessageA would sleep for ever; a
// backend that cannot wait fails it, and the failure is one line.
TEST_F(Win32Core, AWaitThatFailsEndsTheLoopWithMinusOne)
{
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(standIn::waits, std::vector<int>{-1}) << "expected one wait without a time-out";
    reportError("first");
    reportError("second");
    EXPECT_EQ(standIn::lines, std::vector<std::string>{"tessavor: first"}) << "expected one line per failure";
}

TEST_F(Win32Core, WglRulesHoldWhateverTheBackend)
{
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "a context needs a pixel format first";
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    ASSERT_EQ(ChoosePixelFormat(dc, &pfd), 1);
    EXPECT_TRUE(SetPixelFormat(dc, 1, &pfd));
    EXPECT_FALSE(SetPixelFormat(dc, 1, &pfd)) << "a window's pixel format is set once";

    HGLRC rc = wglCreateContext(dc);
    ASSERT_NE(rc, nullptr);
    EXPECT_TRUE(standIn::madeCurrent.empty()) << "wglCreateContext does not make the context current";
    ASSERT_TRUE(wglMakeCurrent(dc, rc));
    EXPECT_TRUE(wglDeleteContext(rc));
    ASSERT_EQ(standIn::madeCurrent.size(), 2u);
    EXPECT_EQ(standIn::madeCurrent[1], nullptr) << "deleting the current context releases it first";
}

// The core takes a pixel format only when it has at least the depth and
// stencil bits asked for (the mirror needs its stencil); a refusal is one
// line naming what the backend offered, and the context made to check it
// goes. An accepted format's context is the first wglCreateContext's.
TEST_F(Win32Core, APixelFormatIsTakenOnlyWithTheBitsAskedFor)
{
    const struct {
        BYTE askedDepth, askedStencil;
        int depth, stencil;
        bool taken;
    } cases[] = {
        {24, 8, 24, 8, true},  {24, 8, 32, 8, true},  {16, 1, 24, 8, true},  {0, 0, 0, 0, true},
        {24, 8, 24, 0, false}, {24, 8, 16, 8, false}, {32, 8, 24, 8, false}, {24, 8, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("asked " + std::to_string(c.askedDepth) + "/" + std::to_string(c.askedStencil) + ", given " +
                     std::to_string(c.depth) + "/" + std::to_string(c.stencil));
        standIn::depthBits = c.depth;
        standIn::stencilBits = c.stencil;
        standIn::made.clear();
        standIn::deleted.clear();
        standIn::lines.clear();
        core.errorReported = false;
        HWND w = hiddenWindow(200, 100);
        HDC dc = GetDC(w);
        PIXELFORMATDESCRIPTOR pfd = {};
        pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cDepthBits = c.askedDepth;
        pfd.cStencilBits = c.askedStencil;

        EXPECT_EQ(SetPixelFormat(dc, 1, &pfd), c.taken ? TRUE : FALSE);
        ASSERT_EQ(standIn::made.size(), 1u);
        if (c.taken) {
            EXPECT_TRUE(standIn::lines.empty());
            HGLRC first = wglCreateContext(dc);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(first->native, standIn::made[0]) << "expected the check's context handed over";
            HGLRC second = wglCreateContext(dc);
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second->native, standIn::made[0]) << "expected a new context for the second";
            wglDeleteContext(first);
            wglDeleteContext(second);
        } else {
            const std::string line = "tessavor: SetPixelFormat: the stand-in's format has a " + std::to_string(c.depth) +
                                     "-bit depth buffer and a " + std::to_string(c.stencil) +
                                     "-bit stencil buffer, where " + std::to_string(c.askedDepth) + " and " +
                                     std::to_string(c.askedStencil) + " bits were asked for";
            EXPECT_EQ(standIn::lines, std::vector<std::string>{line});
            EXPECT_EQ(standIn::deleted, standIn::made) << "expected the check's context deleted";
            EXPECT_EQ(wglCreateContext(dc), nullptr) << "a refused format is no format";
        }
        DestroyWindow(w);
    }

    // A format whose context was never asked for takes it along with the window.
    standIn::made.clear();
    standIn::deleted.clear();
    HWND w = hiddenWindow(200, 100);
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.dwFlags = PFD_SUPPORT_OPENGL;
    ASSERT_TRUE(SetPixelFormat(GetDC(w), 1, &pfd));
    DestroyWindow(w);
    EXPECT_EQ(standIn::deleted, standIn::made) << "expected the unclaimed context deleted with the window";
}

}  // namespace
