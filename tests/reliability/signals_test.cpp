// The signals that ask the program to end, sent to the real binary early in
// its start-up and while it animates: each ends it as a close does, with
// exit code 0, nothing on stderr and nothing of it left running; a line
// written to a closed pipe is a failed write, never the end by SIGPIPE.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"
#include "wayland_session.h"

namespace {

using namespace session;
using process::describeEnd;
using process::killProgram;
using process::secondsSince;
using process::sleepSeconds;
using process::stderrText;
using process::waitExit;

// The signals the process catches, from /proc; empty once it is gone.
unsigned long long caughtSignals(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

unsigned long long bit(int signal) { return 1ull << (signal - 1); }

// The program with the desktop's environment, as the leader of a process
// group of its own (setsid runs it in its own place), so that whatever it
// might leave behind can be found.
Program launchAlone()
{
    return process::launchCommand({"setsid", TESSAVOR_EXE}, current() == Desktop::Wayland
                                                                 ? wlsession::environment()
                                                                 : std::vector<std::string>());
}

// Whether a process of the program's process group is left running. A
// child the program forked and that ended meanwhile waits as a zombie for
// init to reap it once the program is gone (libdbus forks one to try
// dbus-launch as SDL starts): that one has ended.
bool anythingLeftOf(pid_t group)
{
    bool left = false;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
            std::string text;
            if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
                continue;
            std::istringstream fields(text.substr(text.rfind(')') + 1));
            char state = 0;
            long parent = 0, processGroup = 0;
            fields >> state >> parent >> processGroup;
            if (processGroup == group && state != 'Z')
                left = true;
        }
        closedir(proc);
    }
    return left;
}

struct Ending {
    Desktop desktop;
    int signal;
};

std::string endingName(const ::testing::TestParamInfo<Ending>& i)
{
    return std::string(i.param.signal == SIGTERM ? "Sigterm" : i.param.signal == SIGINT ? "Sigint" : "Sighup") +
           "On" + name(i.param.desktop);
}

class EndingSignal : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override
    {
        const std::string why = unavailable(GetParam().desktop);
        if (!why.empty())
            GTEST_SKIP() << name(GetParam().desktop) << " left out: " << why;
        ASSERT_EQ(start(GetParam().desktop), "") << "expected a private " << name(GetParam().desktop) << " desktop";
    }
    void TearDown() override { stop(); }
};

// A process can take a signal only once its own code has put a handler in
// place; before, in the dynamic loader, any process ends by it. Each delay
// counts from the moment the program catches all three, the earliest a
// program can: at 0 ms it is still bringing up the window system, by 20 ms
// it has a window or is making it.
TEST_P(EndingSignal, EndsItAsACloseDoesAtAnyMomentOfItsStart)
{
    const int signal = GetParam().signal;
    const unsigned long long ending = bit(SIGHUP) | bit(SIGINT) | bit(SIGTERM);
    for (int ms : {0, 1, 5, 20}) {
        SCOPED_TRACE(std::string(strsignal(signal)) + " " + std::to_string(ms) + " ms after the handlers");
        Program program = launchAlone();
        const pid_t group = program.pid;
        ASSERT_GT(group, 0);
        const Clock::time_point launched = Clock::now();
        while ((caughtSignals(program.pid) & ending) != ending && secondsSince(launched) < 20)
            ;
        ASSERT_EQ(caughtSignals(program.pid) & ending, ending)
            << "expected the program to catch SIGHUP, SIGINT and SIGTERM; " << describeEnd(program) << ", stderr "
            << stderrText(program);
        if (ms > 0)
            sleepSeconds(ms / 1000.0);
        ASSERT_EQ(kill(program.pid, signal), 0);
        EXPECT_EQ(waitExit(program, 20), 0) << "expected exit code 0, got " << describeEnd(program);
        EXPECT_EQ(stderrText(program), "") << "expected nothing on stderr";
        EXPECT_FALSE(anythingLeftOf(group)) << "expected nothing of it left running";
        killProgram(program);
    }
}

// Once it animates, the same signal closes the window it draws in.
TEST_P(EndingSignal, EndsItAsACloseDoesWhileItAnimates)
{
    Program program = launch(TESSAVOR_EXE);
    const unsigned long window = session::windowOf(program, 20);
    ASSERT_NE(window, 0ul) << "expected the window; stderr " << stderrText(program);
    ASSERT_FALSE(session::nextFrames(window, 2, 20).empty()) << "expected frames";
    ASSERT_EQ(kill(program.pid, GetParam().signal), 0);
    EXPECT_EQ(waitExit(program, 20), 0) << "expected exit code 0, got " << describeEnd(program);
    EXPECT_EQ(stderrText(program), "") << "expected nothing on stderr";
    killProgram(program);
}

std::vector<Ending> endings()
{
    std::vector<Ending> all;
    for (Desktop d : {Desktop::X11, Desktop::Wayland})
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            all.push_back({d, s});
    return all;
}

INSTANTIATE_TEST_SUITE_P(, EndingSignal, ::testing::ValuesIn(endings()), endingName);

// The failure line of a start that fails, written to a pipe nobody reads:
// the write fails, and the program still ends with its failure's code, 1.
TEST(ClosedStderr, AFailedWriteOfTheLineStillExitsOne)
{
    const std::vector<std::vector<std::string>> starts = {
        {"DISPLAY=:64999"},
        {"DISPLAY=", "WAYLAND_DISPLAY="},
    };
    for (const auto& environment : starts) {
        SCOPED_TRACE(environment.front());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            process::setUpChild("/dev/null", environment);
            int ends[2];
            if (pipe(ends) != 0)
                _exit(126);
            close(ends[0]);
            dup2(ends[1], 2);
            process::execCommand({TESSAVOR_EXE});
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << "expected exit code 1, got " << (WIFSIGNALED(status) ? "killed by " : "exit code ")
            << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : std::to_string(WEXITSTATUS(status)));
    }
}

}  // namespace
