#pragma once

// The processes a test starts and waits for: helpers of a session, the
// program under test, commands run to their end; and the clock they are
// waited by.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace process {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t);
void sleepSeconds(double seconds);

// A name for a temporary file or folder: STEM in $TMPDIR, else in /tmp, for
// mkstemp or mkdtemp to fill in. scripts/test points TMPDIR at a folder of
// the run's own, so that whatever a test leaves goes with the run.
std::string temporaryName(const std::string& stem);

// For a child just forked: every signal unblocked, standard input and
// output on /dev/null, standard error into `stderrPath`.
void detachStandardFiles(const char* stderrPath);
// All of a child's set-up: that, signals at their defaults, `in` and `out`
// (where given) as standard input and output, every other descriptor closed
// but `keepFd`, and `environment`'s NAME=VALUE entries set (NAME= unsets
// NAME).
void setUpChild(const char* stderrPath, const std::vector<std::string>& environment = {}, int keepFd = -1,
                int in = -1, int out = -1);
// Then the command in the child's place, its first word looked up in PATH;
// exit code 127 when it cannot be run.
[[noreturn]] void execCommand(const std::vector<std::string>& argv);
// Both in a child of its own; its pid, -1 when it cannot be forked.
pid_t spawn(const std::vector<std::string>& argv, const char* stderrPath, int keepFd = -1,
            const std::vector<std::string>& environment = {});

// A helper process ended: SIGTERM, SIGKILL after 5 s, and reaped; -1 then.
void stopProcess(pid_t& pid);

// Runs a command to its end with the test's environment; its exit code.
int run(const std::vector<std::string>& argv);

// A program the test started. It goes with the test, however the test
// ends: what still runs is killed and its stderr file removed.
struct Program {
    pid_t pid = -1;  // -1 once it has ended
    int status = 0;  // waitpid's, once it has ended
    std::string stderrPath;

    Program() = default;
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    ~Program();
};

// Starts the binary with default signal dispositions (a test harness may
// ignore SIGINT for its children) and its stderr kept in a file.
// `environment` entries NAME=VALUE are set for it, NAME= unsets NAME.
Program launch(const std::string& exe, const std::vector<std::string>& environment = {});
// The same for a command with arguments, the first looked up in PATH.
Program launchCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
// Waits for the end; the exit code, 128 + signal when killed, -1 on timeout.
int waitExit(Program& p, double seconds);
bool running(Program& p);
// Kills it if it still runs, and removes its stderr file.
void killProgram(Program& p);
std::string stderrText(const Program& p);
// How it ended, for messages: "exit code 1", "killed by signal Killed".
std::string describeEnd(const Program& p);

// What `find` answers once it is not 0, asked again and again while the
// program runs; 0 after `seconds` or once it has ended.
unsigned long whileRunning(Program& p, double seconds, const std::function<unsigned long()>& find);

}  // namespace process
