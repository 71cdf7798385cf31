// The signals that ask a desktop program to end: the terminal closed
// (SIGHUP), Ctrl+C (SIGINT), kill and the session's end (SIGTERM). Each is
// the close box of every window: before a window exists there is nothing
// to close, and the process ends at once with exit code 0; once one does,
// the close is posted with the next events. SIGPIPE never ends the
// program: a write to a closed pipe is a failed write, nothing more.
#include "sdl_backend.h"

#include <signal.h>
#include <unistd.h>

static volatile sig_atomic_t windowMade = 0;
static volatile sig_atomic_t endAsked = 0;

static void onEndingSignal(int)
{
    if (!windowMade)
        _exit(0);
    endAsked = 1;
}

// SDL puts its own handlers for SIGINT and SIGTERM only where there are
// none, so these stay.
void takeEndingSignals()
{
    struct sigaction action = {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGHUP, SIGINT, SIGTERM})
        sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

void windowsCanClose()
{
    windowMade = 1;
}

void postCloseIfSignalled()
{
    if (endAsked)
        postCloseAll();
}
