/*
 * Starts child processes, waits for them and cleans up after them. A launch forks, and the child
 * resets its signals, descriptors and environment before the command takes its place. From then on
 * a Program's pid and status carry the state: polling reaps the child, stores its wait status and
 * sets pid to -1, and the functions that wait or describe the end read those two fields. Captured
 * stderr has to be read before the Program is killed or destroyed, since that removes the file.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

namespace process {

namespace {

// Takes a raw waitpid status and follows the shell's convention: a child ended by SIGKILL (9)
// gives 137.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string temporaryName(const std::string& stem)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + stem;
}

void detachStandardFiles(const char* stderrPath)
{
    // A blocked signal mask survives both fork and exec, so without this the command would inherit
    // the caller's.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = open("/dev/null", O_RDWR);
    const int err = open(stderrPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
}

void setUpChild(const char* stderrPath, const std::vector<std::string>& environment, int keepFd, int in, int out)
{
    // Ignored signals stay ignored across exec, so they are put back to default here.
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT})
        signal(s, SIG_DFL);
    detachStandardFiles(stderrPath);
    if (in >= 0)
        dup2(in, 0);
    if (out >= 0)
        dup2(out, 1);
    // Comes after the dup2 calls, so the copies on 0 to 2 stay while their originals are closed; a
    // keepFd of -1 matches none.
    for (int fd = 3; fd < 256; fd++)
        if (fd != keepFd)
            close(fd);
    for (const std::string& e : environment) {
        const size_t eq = e.find('=');
        const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

void execCommand(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
}

pid_t spawn(const std::vector<std::string>& argv, const char* stderrPath, int keepFd,
            const std::vector<std::string>& environment)
{
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 if fork failed; only the child goes
    // on, and it never returns.
    if (pid != 0)
        return pid;
    setUpChild(stderrPath, environment, keepFd);
    execCommand(argv);
}

void stopProcess(pid_t& pid)
{
    // kill() with 0 or a negative pid would signal whole groups of processes.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 250 && waitpid(pid, nullptr, WNOHANG) == 0; i++)
        sleepSeconds(0.02);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

int run(const std::vector<std::string>& argv)
{
    const pid_t pid = spawn(argv, "/dev/null");
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return exitCode(status);
}

Program::Program(Program&& other) noexcept { *this = std::move(other); }

Program& Program::operator=(Program&& other) noexcept
{
    if (this != &other) {
        // What this object held is ended first; the source is then emptied so that its destructor
        // neither kills the child nor removes the file.
        killProgram(*this);
        pid = other.pid;
        status = other.status;
        stderrPath = std::move(other.stderrPath);
        other.pid = -1;
        other.stderrPath.clear();
    }
    return *this;
}

Program::~Program() { killProgram(*this); }

Program launch(const std::string& exe, const std::vector<std::string>& environment)
{
    return launchCommand({exe}, environment);
}

Program launchCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    Program p;
    std::string path = temporaryName("tessavor-stderr-XXXXXX");
    // mkstemp writes the final name into path; the child reopens the file by that name, so this
    // descriptor isn't needed.
    const int fd = mkstemp(path.data());
    if (fd >= 0)
        close(fd);
    p.stderrPath = path;
    p.pid = spawn(argv, path.c_str(), -1, environment);
    if (p.pid < 0)
        p.status = W_EXITCODE(127, 0);  // as if it could not be run
    return p;
}

int waitExit(Program& p, double seconds)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        // A launch that could not fork has pid -1 and a stored status of 127, so it returns 127 at
        // once. A pid still positive here means waitpid itself failed.
        if (!running(p))
            return p.pid < 0 ? exitCode(p.status) : -1;
        if (secondsSince(start) > seconds)
            return -1;
        sleepSeconds(0.01);
    }
}

bool running(Program& p)
{
    if (p.pid <= 0)
        return false;
    const pid_t got = waitpid(p.pid, &p.status, WNOHANG);
    // Once reaped, the pid may be reused by the system, so it is forgotten and no later kill can
    // reach a stranger.
    if (got == p.pid)
        p.pid = -1;
    return got == 0;
}

void killProgram(Program& p)
{
    if (p.pid > 0) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, &p.status, 0);
        p.pid = -1;
    }
    if (!p.stderrPath.empty())
        std::remove(p.stderrPath.c_str());
    p.stderrPath.clear();
}

std::string stderrText(const Program& p)
{
    std::ifstream in(p.stderrPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string describeEnd(const Program& p)
{
    // Goes by the last poll: an ended program counts as running until running() or waitExit() has
    // reaped it.
    if (p.pid > 0)
        return "still running";
    if (WIFEXITED(p.status))
        return "exit code " + std::to_string(WEXITSTATUS(p.status));
    if (WIFSIGNALED(p.status))
        return std::string("killed by signal ") + strsignal(WTERMSIG(p.status));
    return "status " + std::to_string(p.status);
}

unsigned long whileRunning(Program& p, double seconds, const std::function<unsigned long()>& find)
{
    const Clock::time_point start = Clock::now();
    while (running(p)) {
        // Asked before the time check, so a running program gets at least one try even when
        // seconds is 0.
        if (const unsigned long found = find())
            return found;
        if (secondsSince(start) > seconds)
            return 0;
        sleepSeconds(0.025);
    }
    return 0;
}

}  // namespace process
