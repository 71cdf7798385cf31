// The Win32 layer's message queue fed with real X input on a private X
// server: what GetMessageA hands out, in which order, and what is sent
// straight to the window procedure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_window.h"
#include "x_session.h"

namespace {

using namespace process;
using namespace xsession;

std::vector<UINT> sent;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    sent.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK refusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    sent.push_back(message);
    if (message == WM_CREATE)
        return -1;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeWindow(const char* name, WNDPROC proc) { return testwin::makeWindow(name, proc, name, 100, 100, 200, 150); }

struct Got {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL result;
};

std::string show(const Got& g)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", g.message);
    return "message " + std::string(hex) + " wParam " + std::to_string(g.wParam) + " x " +
           std::to_string(LOWORD(g.lParam)) + " y " + std::to_string(HIWORD(g.lParam));
}

// The layer is brought up once for the process, on the display it first
// finds, and stays on it: one server serves every test of the binary, run
// together or one by one. Each test destroys its windows and releases what
// it pressed.
class MessageQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serverFailure = startServer({}); }
    static void TearDownTestSuite() { stopServer(); }
    void SetUp() override
    {
        sent.clear();
        ASSERT_EQ(serverFailure, "");
    }
    static std::string serverFailure;
};
std::string MessageQueue::serverFailure;

std::vector<Got> drain(HWND window, int count)
{
    std::vector<Got> got;
    for (int i = 0; i < count; i++) {
        MSG msg;
        const BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        got.push_back({msg.message, msg.wParam, msg.lParam, r});
        if (msg.message == WM_PAINT)
            ValidateRect(window, nullptr);
    }
    return got;
}

// A shown window, the paint it is owed since showing handed out, and where
// the X server put it; NULL when any of that fails.
HWND shownWindow(const char* name, Geometry* g)
{
    HWND window = makeWindow(name, recordingProc);
    if (window == nullptr)
        return nullptr;
    ShowWindow(window, SW_SHOW);
    const unsigned long x = findWindow(name, 10);
    if (x == 0)
        return nullptr;
    *g = geometry(x);
    drain(window, 1);
    return window;
}

void expectMessages(const std::vector<Got>& got, const std::vector<Got>& want, const char* phase)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        const bool keyMessage = want[i].message == WM_KEYDOWN || want[i].message == WM_KEYUP;
        const bool same = got[i].message == want[i].message && got[i].wParam == want[i].wParam &&
                          got[i].result == want[i].result && (keyMessage || got[i].lParam == want[i].lParam);
        EXPECT_TRUE(same) << phase << ", retrieval " << i << ": expected " << show(want[i]) << ", got "
                          << show(got[i]);
    }
}

// Everything arrives while nobody retrieves; then one drain shows the order:
// posted, quit, input in arrival order with consecutive moves merged into
// the newest, paint while invalid; and later a single timer message for all
// the periods that went by, after the paint.
TEST_F(MessageQueue, HandsOutPostedQuitInputPaintThenOneTimer)
{
    HWND window = makeWindow("order", recordingProc);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);  // invalidates: a paint is owed
    const unsigned long x = findWindow("order", 10);
    ASSERT_NE(x, 0ul);
    const Geometry g = geometry(x);
    auto at = [&](int cx, int cy) {
        return std::vector<std::string>{"mousemove", std::to_string(g.x + cx), std::to_string(g.y + cy)};
    };
    std::vector<std::string> input = at(50, 50);
    for (const auto& part : {std::vector<std::string>{"key", "a"}, at(60, 50), at(70, 50), at(80, 60)})
        input.insert(input.end(), part.begin(), part.end());
    ASSERT_TRUE(xdotool(input));
    ASSERT_TRUE(requestClose(x));  // the close box: a posted WM_CLOSE
    PostQuitMessage(3);

    expectMessages(drain(window, 7),
                   {
                       {WM_CLOSE, 0, 0, TRUE},
                       {WM_QUIT, 3, 0, FALSE},
                       {WM_MOUSEMOVE, 0, MAKELPARAM(50, 50), TRUE},
                       {WM_KEYDOWN, 'A', 0, TRUE},
                       {WM_KEYUP, 'A', 0, TRUE},
                       {WM_MOUSEMOVE, 0, MAKELPARAM(80, 60), TRUE},
                       {WM_PAINT, 0, 0, TRUE},
                   },
                   "input");

    SetTimer(window, 1, 25, nullptr);
    ShowWindow(window, SW_SHOW);
    sleepSeconds(0.2);  // eight timer periods
    expectMessages(drain(window, 2), {{WM_PAINT, 0, 0, TRUE}, {WM_TIMER, 1, 0, TRUE}}, "timer");

    // The periods missed were folded into that one message: the next ticks
    // keep to the timer's 25 ms grid, never in a burst. The first of them may
    // be handed out late, so four more take at least three periods.
    MSG msg;
    GetMessageA(&msg, nullptr, 0, 0);
    const Clock::time_point first = Clock::now();
    for (int i = 0; i < 4; i++) {
        GetMessageA(&msg, nullptr, 0, 0);
        EXPECT_EQ(msg.message, UINT(WM_TIMER)) << "tick " << i;
    }
    EXPECT_GE(secondsSince(first), 3 * 0.025) << "four more ticks came in a burst";
    DestroyWindow(window);
}

// A pointer move waiting when a tick comes due still goes first, as on
// Windows; but a second move in a row does not keep the due tick waiting.
TEST_F(MessageQueue, ADueTickWaitsBehindOnePointerMoveAtMost)
{
    Geometry g;
    HWND window = shownWindow("ticks", &g);
    ASSERT_NE(window, nullptr);

    auto moveTo = [&](int cx, int cy) {
        ASSERT_TRUE(xdotool({"mousemove", std::to_string(g.x + cx), std::to_string(g.y + cy)}));
        sleepSeconds(0.05);
    };
    SetTimer(window, 1, 25, nullptr);
    moveTo(50, 50);  // arrives after the tick came due
    expectMessages(drain(window, 1), {{WM_MOUSEMOVE, 0, MAKELPARAM(50, 50), TRUE}}, "first move");
    moveTo(60, 55);
    expectMessages(drain(window, 2), {{WM_TIMER, 1, 0, TRUE}, {WM_MOUSEMOVE, 0, MAKELPARAM(60, 55), TRUE}},
                   "second move");
    DestroyWindow(window);
}

// The key-state word is the buttons as they are: a button pressed outside
// the window is held in the moves that then cross it, as on Windows.
TEST_F(MessageQueue, AButtonPressedOutsideIsHeldInTheMovesThatFollow)
{
    Geometry g;
    HWND window = shownWindow("outside", &g);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(xdotool({"mousemove", "20", "20", "mousedown", "1", "mousemove", std::to_string(g.x + 50),
                         std::to_string(g.y + 40)}));
    expectMessages(drain(window, 1), {{WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 40), TRUE}},
                   "moved in with the left button held");
    DestroyWindow(window);
    EXPECT_TRUE(xdotool({"mouseup", "1"}));
}

TEST_F(MessageQueue, CreationRefusedAndDefaultCloseAreSentStraightToTheProcedure)
{
    EXPECT_EQ(makeWindow("refused", refusingProc), nullptr) << "a window whose WM_CREATE answers -1";
    const std::vector<UINT> refused = {WM_CREATE, WM_DESTROY};
    EXPECT_EQ(sent, refused) << "expected WM_CREATE, then WM_DESTROY as the refused window goes";

    sent.clear();
    HWND window = makeWindow("closing", recordingProc);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(sent.front(), UINT(WM_CREATE)) << "expected WM_CREATE before CreateWindowExA returns";
    sent.clear();
    DefWindowProcA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(sent, std::vector<UINT>{WM_DESTROY}) << "default handling of WM_CLOSE destroys the window";
    RECT r;
    EXPECT_FALSE(GetClientRect(window, &r)) << "the window is gone";
}

}  // namespace
