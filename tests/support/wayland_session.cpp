/*
 * Runs a private headless sway for a test and drives it from outside. startCompositor makes a
 * folder, starts sway in it, waits for its sockets and output, then starts a helper process that
 * injects input. Windows are found, measured and commanded through JSON over sway's IPC socket,
 * pictures come from running grim, and input goes line by line over pipes to the helper. All of it
 * shares the folder, socket names and process ids kept below, which startCompositor fills and
 * stopCompositor clears away, so the other calls belong between the two.
 */
#include "wayland_session.h"

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace wlsession {

namespace {

using process::Clock;
using process::secondsSince;
using process::sleepSeconds;

// Used for sway's output mode and as the input client's arguments. The two must agree, or absolute
// pointer positions would be scaled; valid ones run from 0,0 to 1279,1023.
const int outputWidth = 1280, outputHeight = 1024;

std::string runtimeDir;   // the compositor's private folder, holding its sockets
std::string socketName;   // wayland-N in it
std::string ipcPath;      // sway's IPC socket in it
// -1 stands for no process here and for the input client below.
pid_t sway = -1;
pid_t inputClient = -1;
FILE* toInput = nullptr;  // its commands
FILE* fromInput = nullptr;  // its answers

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the pieces are 0 to 8 and 9 to 13, then start is 14 and the loop ends.
    // The min turns "no more colons" into the end of the string.
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// The child's side of a spawn, which goes with the test however the test
// ends.
void enterChild(const std::vector<std::string>& environment, const char* stderrPath, int in = -1, int out = -1)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    process::setUpChild(stderrPath, environment, -1, in, out);
}

// What a command writes on stdout, run to its end.
bool capture(const std::vector<std::string>& argv, std::string* out)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        enterChild(environment(), "/dev/null", -1, pipeFds[1]);
        process::execCommand(argv);
    }
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output.
    close(pipeFds[1]);
    out->clear();
    char buffer[65536];
    // Read to the end before waiting: a picture is larger than a pipe holds, and a child blocked
    // on a full pipe would never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out->append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One message over sway's IPC: "i3-ipc", the payload's length and the
// message type in the host's order, then the payload; the answer likewise.
bool ipc(uint32_t type, const std::string& payload, std::string* answer)
{
    // Each message gets a connection of its own, so no state carries over between calls.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", ipcPath.c_str());
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    std::string message = "i3-ipc";
    // The header is 14 bytes in all: 6 of magic, 4 of length, 4 of type. A tree request has no
    // payload, so its length is 0, its type 4, and those 14 bytes are the whole message.
    const uint32_t header[2] = {uint32_t(payload.size()), type};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message += payload;
    bool done = write(fd, message.data(), message.size()) == ssize_t(message.size());
    // A stream socket may hand over a long answer in pieces, so reading goes on until the full
    // size has come; an error or an early end fails the call.
    const auto readAll = [&](char* to, size_t size) {
        for (size_t got = 0; got < size;) {
            const ssize_t n = read(fd, to + got, size - got);
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    };
    char reply[14];
    done = done && readAll(reply, sizeof reply);
    // Stays 0 when the header did not arrive, which leaves the answer empty.
    uint32_t length = 0;
    if (done)
        std::memcpy(&length, reply + 6, sizeof length);
    answer->assign(length, '\0');
    done = done && readAll(answer->data(), length);
    close(fd);
    return done;
}

const uint32_t runCommand = 0, getOutputs = 3, getTree = 4;

// Every window in sway's tree, tiled or floating.
template <typename Visit> void forEachView(const nlohmann::json& node, const Visit& visit)
{
    // Sway gives a pid to windows only, not to the outputs, workspaces and containers around them.
    if (node.contains("pid"))
        visit(node);
    for (const char* children : {"nodes", "floating_nodes"})
        if (node.contains(children))
            for (const nlohmann::json& child : node[children])
                forEachView(child, visit);
}

// The first window in tree order that satisfies `wanted`, as a copy that outlives the parsed tree.
// Null when none does, and also when sway cannot be reached or its answer is not JSON.
template <typename Wanted> nlohmann::json findView(const Wanted& wanted)
{
    std::string tree;
    nlohmann::json found;
    if (!ipc(getTree, "", &tree))
        return found;
    // With exceptions off, a bad answer comes back as a discarded value instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(tree, nullptr, false);
    if (!root.is_discarded())
        forEachView(root, [&](const nlohmann::json& view) {
            if (found.is_null() && wanted(view))
                found = view;
        });
    return found;
}

nlohmann::json viewById(unsigned long window)
{
    return findView([&](const nlohmann::json& v) { return v.value("id", 0ul) == window; });
}

// The folder's sockets, once sway has made them.
bool socketsMade()
{
    DIR* dir = opendir(runtimeDir.c_str());
    if (dir == nullptr)
        return false;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // The dot test passes over the lock file beside the socket: "wayland-1" is taken,
        // "wayland-1.lock" is not.
        if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
            socketName = name;
        if (name.rfind("sway-ipc.", 0) == 0)
            ipcPath = runtimeDir + "/" + name;
    }
    closedir(dir);
    return !socketName.empty() && !ipcPath.empty();
}

// Needs ipcPath, so it can be asked only after socketsMade has succeeded. The first output is
// enough, as the configuration asks for a single one.
bool outputActive()
{
    std::string outputs;
    if (!ipc(getOutputs, "", &outputs))
        return false;
    const nlohmann::json list = nlohmann::json::parse(outputs, nullptr, false);
    return !list.is_discarded() && !list.empty() && list[0].value("active", false);
}

std::string startInputClient()
{
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return "no pipes for the input client";
    inputClient = fork();
    if (inputClient == 0) {
        enterChild(environment(), (runtimeDir + "/input.log").c_str(), in[0], out[1]);
        process::execCommand({TESSAVOR_WAYLAND_INPUT, std::to_string(outputWidth), std::to_string(outputHeight)});
    }
    // The child's ends are closed here so that fgets below sees an end of file, rather than
    // waiting forever, if the client dies before it is ready.
    close(in[0]);
    close(out[1]);
    toInput = fdopen(in[1], "w");
    fromInput = fdopen(out[0], "r");
    char line[256] = "";
    // Blocks until the client has bound its devices and sent its keymap. Any other first line
    // counts as a failure, and the log's first line gives the reason.
    if (inputClient < 0 || !std::fgets(line, sizeof line, fromInput) || std::strcmp(line, "ready\n") != 0) {
        std::ifstream log(runtimeDir + "/input.log");
        std::string said;
        std::getline(log, said);
        return "the input client did not start: " + said;
    }
    return "";
}

void closeInputClient()
{
    if (toInput)
        std::fclose(toInput);
    if (fromInput)
        std::fclose(fromInput);
    // With the streams null, a later input() returns false at once instead of using a closed
    // stream.
    toInput = fromInput = nullptr;
    process::stopProcess(inputClient);
}

}  // namespace

std::string missing()
{
    // With both absent this reads "sway and grim not installed" and so on.
    std::string what;
    for (const char* program : {"sway", "grim"})
        if (!onPath(program))
            what += std::string(what.empty() ? "" : " and ") + program;
    return what.empty() ? "" : what + " not installed (scripts/setup test installs them)";
}

std::string startCompositor()
{
    if (!missing().empty())
        return missing();
    // A write to the input client or to sway once either has gone fails
    // instead of ending the test.
    signal(SIGPIPE, SIG_IGN);
    // mkdtemp replaces the X's in this string in place, so the folder's real name is known only
    // after it. From there on, a failed start leaves the folder, and perhaps a running sway, for
    // stopCompositor to clear.
    std::string folder = process::temporaryName("tessavor-wayland-XXXXXX");
    if (mkdtemp(folder.data()) == nullptr)
        return "no runtime folder";
    runtimeDir = folder;
    // Names left from an earlier compositor would make socketsMade succeed before the new sockets
    // exist.
    socketName.clear();
    ipcPath.clear();
    // One output, no X server, every window floating and unframed at the
    // size it asks for, and as small as it lets itself be. The cursor stays:
    // sway's hide_cursor takes the pointer's focus from the window whenever
    // the pointer rests, and the window then misses presses; the few pixels
    // of the arrow where the pointer rests are within what the fits allow.
    std::ofstream(runtimeDir + "/config") << "xwayland disable\n"
                                             "output * mode "
                                          << outputWidth << "x" << outputHeight
                                          << " position 0 0\n"
                                             "default_border none\n"
                                             "default_floating_border none\n"
                                             "for_window [app_id=\".*\"] floating enable\n"
                                             "floating_minimum_size 1 x 1\n";
    // As root the file belongs to root while sway runs as another user, who must be able to read
    // it whatever the umask.
    chmod((runtimeDir + "/config").c_str(), 0644);
    const bool asRoot = geteuid() == 0;
    const uid_t nobody = 65534;
    // mkdtemp opens the folder to its owner alone, and sway has to create its sockets there.
    if (asRoot && chown(folder.c_str(), nobody, nobody) != 0)
        return "cannot give the runtime folder to nobody";
    sway = fork();
    if (sway == 0) {
        // The emptied variables keep sway from attaching to a desktop the tests run under; the
        // headless backend and the pixman renderer need neither a screen nor a graphics card.
        enterChild({"XDG_RUNTIME_DIR=" + runtimeDir, "HOME=" + runtimeDir, "WAYLAND_DISPLAY=", "DISPLAY=",
                    "SWAYSOCK=", "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_HEADLESS_OUTPUTS=1",
                    "WLR_LIBINPUT_NO_DEVICES=1"},
                   (runtimeDir + "/sway.log").c_str());
        // The user changes last, since after that the process may no longer change its groups.
        // _exit leaves the test's copied buffers and exit handlers alone.
        if (asRoot && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(126);
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a change of user clears it
        process::execCommand({"sway", "-c", runtimeDir + "/config"});
    }
    const Clock::time_point start = Clock::now();
    // The order matters: the output is asked about only once the IPC socket's path is known.
    while (!socketsMade() || !outputActive()) {
        // WNOHANG returns 0 while sway runs and its pid once it has exited, which also reaps it.
        // The pid is then forgotten, so that nothing signals a number the system may reuse.
        if (sway < 0 || waitpid(sway, nullptr, WNOHANG) == sway) {
            sway = -1;
            std::ifstream log(runtimeDir + "/sway.log");
            std::string line, last;
            while (std::getline(log, line))
                last = line.empty() ? last : line;
            return "sway did not start: " + last;
        }
        if (secondsSince(start) > 20)
            return "sway made no output within 20 s";
        sleepSeconds(0.02);
    }
    return startInputClient();
}

void stopCompositor()
{
    // The input client goes before the compositor it is connected to, and the folder last, since
    // sway's sockets and log are in it. An empty name skips the rm, so a second call removes
    // nothing.
    closeInputClient();
    process::stopProcess(sway);
    if (!runtimeDir.empty())
        process::run({"rm", "-rf", runtimeDir});
    runtimeDir.clear();
}

void killCompositor()
{
    if (sway > 0) {
        // SIGKILL gives sway no chance to say goodbye to its clients. The folder and the input
        // client stay for stopCompositor; the next input() fails because the client loses its
        // connection.
        kill(sway, SIGKILL);
        waitpid(sway, nullptr, 0);
        sway = -1;
    }
}

std::vector<std::string> environment()
{
    // Holds good only after the sockets are found. The empty DISPLAY keeps a program from falling
    // back to an X server.
    return {"DISPLAY=", "WAYLAND_DISPLAY=" + socketName, "XDG_RUNTIME_DIR=" + runtimeDir};
}

// One line out, one line back: the answer is read before returning, so by then the compositor has
// handled the input. The client splits at white space, so a word cannot contain a space.
bool input(const std::vector<std::string>& words)
{
    if (toInput == nullptr)
        return false;
    std::string line;
    for (const std::string& w : words)
        line += w + " ";
    char answer[256] = "";
    if (std::fprintf(toInput, "%s\n", line.c_str()) < 0 || std::fflush(toInput) != 0 ||
        !std::fgets(answer, sizeof answer, fromInput))
        return false;
    if (std::strcmp(answer, "ok\n") == 0)
        return true;
    std::fprintf(stderr, "input client: %s", answer);
    return false;
}

unsigned long windowOf(Program& p, double seconds)
{
    const long pid = p.pid;
    return process::whileRunning(p, seconds, [&]() {
        const nlohmann::json view = findView([&](const nlohmann::json& v) {
            // The pid must be that of the launched process itself; a window opened by a child of
            // it is not found. 0 means no visible window yet.
            return v.value("pid", 0l) == pid && v.value("visible", false);
        });
        return view.is_null() ? 0ul : view.value("id", 0ul);
    });
}

Geometry geometry(unsigned long window)
{
    Geometry g;
    g.window = window;
    const nlohmann::json view = viewById(window);
    // A window that is gone yields zero sizes and viewable false, which grab answers with an empty
    // picture.
    if (view.is_null())
        return g;
    const nlohmann::json &rect = view["rect"], &inner = view["window_rect"];
    // window_rect is relative to rect: a frame at 100 with its content 2 further in puts the
    // client area at 102.
    g.x = rect.value("x", 0) + inner.value("x", 0);
    g.y = rect.value("y", 0) + inner.value("y", 0);
    g.width = inner.value("width", 0);
    g.height = inner.value("height", 0);
    g.viewable = view.value("visible", false);
    return g;
}

std::string title(unsigned long window)
{
    const nlohmann::json view = viewById(window);
    // The name is null in the JSON while the window has no title, and get would throw on that.
    return view.is_null() || !view["name"].is_string() ? "" : view["name"].get<std::string>();
}

// grim's binary PPM: "P6", width, height, 255, then the rows.
Shot grab(const Geometry& g)
{
    Shot s;
    std::string ppm;
    if (!g.viewable || g.width <= 0 || g.height <= 0 ||
        !capture({"grim", "-t", "ppm", "-g",
                  std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
                      std::to_string(g.height),
                  "-"},
                 &ppm))
        return s;
    int width = 0, height = 0, most = 0, headerEnd = 0;
    // An 800 by 600 picture has a header of 14 characters up to "255", one white space byte, then
    // 1440000 bytes of pixels: 1440015 in all. That single byte is skipped by count, as a first
    // pixel could itself look like white space.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &most, &headerEnd) != 3 || most != 255 ||
        width != g.width || height != g.height || ppm.size() != size_t(headerEnd) + 1 + size_t(3) * width * height)
        return s;
    s.width = width;
    s.height = height;
    s.rgb.assign(ppm.begin() + headerEnd + 1, ppm.end());
    return s;
}

bool command(unsigned long window, const std::string& what)
{
    std::string answer;
    if (!ipc(runCommand, "[con_id=" + std::to_string(window) + "] " + what, &answer))
        return false;
    const nlohmann::json results = nlohmann::json::parse(answer, nullptr, false);
    // The answer is an array with one result per command. Only the first is looked at, so `what`
    // should hold a single command.
    return !results.is_discarded() && !results.empty() && results[0].value("success", false);
}

// Sway's kill asks the window to close, as a close button would; the program may take its time or
// decline.
bool requestClose(unsigned long window) { return command(window, "kill"); }

}  // namespace wlsession
