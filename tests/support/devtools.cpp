/*
 * Drives one headless Chromium over a pair of pipes, speaking the DevTools protocol, so that tests
 * can load a page, send it input and look at what it draws. startBrowser spawns the process,
 * attaches to its blank page and turns on the event domains; the other page functions then go
 * through call, directly or by way of evaluate. call writes one request and reads messages until
 * its own answer comes, handing whatever arrives in between to noteEvent, which fills the problem
 * and console lists. All of this shares the single browser record without locking, so it belongs
 * on one thread. stopBrowser puts that record back to its empty state.
 */
#include "devtools.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process.h"

namespace devtools {

namespace {

using process::Clock;
using process::secondsSince;

// Every colour clear of the canvas, the page's first, starts a frame (the
// renderer clears colour and depth first thing, and nothing else clears the
// canvas's colour; the page's panel clears framebuffers and canvases of its
// own), and so does one of the framebuffer the page names as the one it
// draws the frames into while its panel is open. Installed before any script of the page runs, so the
// page's WebGL calls pass through it.
const char* frameLogScript = R"((() => {
  const log = [];
  Object.defineProperty(window, '__frameLog', { value: log });
  for (const type of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
    if (!type) continue;
    const clear = type.prototype.clear;
    type.prototype.clear = function (mask) {
      if (mask & 0x4000 && this.canvas === document.querySelector('canvas')) {
        const bound = this.getParameter(this.FRAMEBUFFER_BINDING);
        if (!bound || bound.tessavorLive) log.push(performance.now());
      }
      return clear.call(this, mask);
    };
  }
})();)";

struct Browser {
    // -1 when no browser runs. The child makes itself a group leader, so the negated value
    // addresses the whole group in kill.
    pid_t pid = -1;
    // The test's own ends of the two pipes. A negative value means closed, which call and
    // readMessage check before touching them.
    int toBrowser = -1, fromBrowser = -1;
    std::string received;  // bytes read but not yet split into messages
    // Goes up with each call, so an answer can be matched to its request.
    int nextId = 1;
    std::string session;   // the page's, flattened onto the one pipe
    // The profile folder also holds the browser's stderr file and serves as its TMPDIR, so
    // removing it clears up all three.
    std::string profile, stderrPath;
    std::vector<std::string> problems, console;
} browser;

// Turns a value the page reported into one readable piece of text. Strings come without quotes and
// other plain values as JSON; an object sent without its value falls back to its description, and
// something like undefined, which has neither, to its type name.
std::string text(const Json& remote)
{
    if (remote.contains("value"))
        return remote["value"].is_string() ? remote["value"].get<std::string>() : remote["value"].dump();
    if (remote.contains("description"))
        return remote["description"].get<std::string>();
    return remote.value("type", std::string("?"));
}

// Sorts one message that is not the awaited answer. Those without a known method, such as a late
// answer to a call that had already timed out, match no branch and are dropped.
void noteEvent(const Json& m)
{
    const std::string method = m.value("method", std::string());
    // One branch is a temporary, so the expression yields a copy, and the reference keeps that
    // copy alive to the end of the function.
    const Json& p = m.contains("params") ? m["params"] : Json::object();
    if (method == "Runtime.consoleAPICalled") {
        std::string line = p.value("type", std::string("log")) + ":";
        for (const Json& a : p.value("args", Json::array()))
            line += " " + text(a);
        browser.console.push_back(line);
        const std::string type = p.value("type", std::string());
        // Plain logs stay in the console list only. console.warn("slow", 3) arrives with type
        // "warning", becomes "warning: slow 3" there and is also noted as the problem "console
        // warning: slow 3".
        if (type == "error" || type == "warning" || type == "assert")
            browser.problems.push_back("console " + line);
    } else if (method == "Runtime.exceptionThrown") {
        const Json& d = p["exceptionDetails"];
        browser.problems.push_back("exception: " + (d.contains("exception") ? text(d["exception"]) : d.value("text", std::string())));
    } else if (method == "Log.entryAdded") {
        const Json& e = p["entry"];
        if (e.value("level", std::string()) == "error")
            browser.problems.push_back("log " + e.value("source", std::string()) + ": " + e.value("text", std::string()));
    }
}

// Writes the whole string, since write may take only part of it when the pipe is nearly full. A
// closed pipe shows up here as a failed write because startBrowser has SIGPIPE ignored.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The next whole message from the browser; false after `seconds` or when the
// pipe has closed.
bool readMessage(Json* message, double seconds)
{
    const auto start = Clock::now();
    for (;;) {
        // Messages end in a zero byte. The buffer is searched before the pipe is polled, because
        // one read can bring several messages and the later ones would otherwise wait for new
        // input.
        const size_t end = browser.received.find('\0');
        if (end != std::string::npos) {
            *message = Json::parse(browser.received.substr(0, end), nullptr, false);
            // Removed before the parse is judged, so a malformed message gives false once and does
            // not block those behind it.
            browser.received.erase(0, end + 1);
            return !message->is_discarded();
        }
        if (browser.fromBrowser < 0)
            return false;
        // With no time left, still take what has already arrived.
        const double left = seconds - secondsSince(start);
        pollfd p{browser.fromBrowser, POLLIN, 0};
        // The extra millisecond keeps a short remainder from becoming a zero timeout: 0.4 ms left
        // gives int(0.4) + 1 = 1. A timeout or an interrupted poll goes round again, and the time
        // left is worked out afresh.
        if (poll(&p, 1, left > 0 ? int(left * 1000) + 1 : 0) <= 0) {
            if (left <= 0)
                return false;
            continue;
        }
        char chunk[65536];
        const ssize_t n = read(browser.fromBrowser, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is end of file: the browser's side of the pipe has closed.
        if (n <= 0)
            return false;
        browser.received.append(chunk, size_t(n));
    }
}

// Forks the browser with readEnd as its descriptor 3, where it takes requests, and writeEnd as 4,
// where it answers. The parent returns at once with the child's pid, or -1 if fork failed; the
// rest runs in the child.
pid_t spawnBrowser(const std::vector<std::string>& argv, int readEnd, int writeEnd, const std::string& profile)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Its own process group, so that its helpers go with it; and it goes
    // with the test, were the test to die first.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    process::detachStandardFiles((profile + "/stderr").c_str());
    // The folders it makes for itself (org.chromium.Chromium.*) go with the
    // profile.
    setenv("TMPDIR", profile.c_str(), 1);
    // The protocol's fixed descriptors; moved out of the way first so that
    // neither dup2 overwrites the other end.
    const int r = fcntl(readEnd, F_DUPFD, 10), w = fcntl(writeEnd, F_DUPFD, 10);
    // The pipes were made close-on-exec, but dup2 leaves that flag off its copies, so 3 and 4
    // survive the exec.
    dup2(r, 3);
    dup2(w, 4);
    // The copies at 10 and above have no close-on-exec flag and would leak into the browser, as
    // would other descriptors the test has open.
    for (int fd = 5; fd < 1024; fd++)
        close(fd);
    process::execCommand(argv);
}

// The last line of the file that is not empty, or an empty string if there is none or the file
// cannot be opened.
std::string tail(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

}  // namespace

// Decodes by shifting six bits in per character and taking a byte out whenever eight are there.
// Characters outside the alphabet, such as padding and line breaks, are skipped. "TQ==" gives 19,
// then 19 * 64 + 16 = 1232 with 12 bits; shifted right by 4 that is 77, the letter M, and the four
// bits left over are dropped.
std::vector<unsigned char> base64(const std::string& in)
{
    std::vector<unsigned char> out;
    unsigned value = 0;
    int bits = 0;
    for (char c : in) {
        int d;
        if (c >= 'A' && c <= 'Z')
            d = c - 'A';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            d = c - '0' + 52;
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        else
            continue;
        // Never cleared: bits already given out move up and fall off the top of the unsigned
        // value, and the mask below keeps them out of the next byte.
        value = (value << 6) | unsigned(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back((value >> bits) & 0xff);
        }
    }
    return out;
}

// The names are the outer loop, so chromium-headless-shell in the last folder of PATH still wins
// over chromium in the first. The result is empty when neither is found.
std::string findBrowser()
{
    for (const char* name : {"chromium-headless-shell", "chromium"}) {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':'))
            if (access((dir + "/" + name).c_str(), X_OK) == 0)
                return dir + "/" + name;
    }
    return "";
}

// Returns an empty string once the page is ready for navigate, otherwise the reason it is not. The
// order matters: the process, its page target, the session, the event domains, the frame log and
// last the viewport.
std::string startBrowser(const BrowserOptions& o)
{
    const std::string exe = o.executable.empty() ? findBrowser() : o.executable;
    if (exe.empty())
        return "no chromium-headless-shell or chromium on PATH";
    // One browser at a time: a test that opens the page again gets a fresh
    // browser, and the last one goes with its pipes and profile.
    stopBrowser();
    std::string profile = process::temporaryName("tessavor-chromium-XXXXXX");
    // mkdtemp writes the final name over the X characters in place, so the string must be
    // writable.
    if (!mkdtemp(profile.data()))
        return "cannot make a profile folder";
    browser.profile = profile;
    browser.stderrPath = browser.profile + "/stderr";

    std::vector<std::string> argv = {exe, "--headless", "--remote-debugging-pipe", "--user-data-dir=" + browser.profile,
                                     "--window-size=" + std::to_string(o.width) + "," + std::to_string(o.height),
                                     // Software WebGL with the stencil and depth bits a GPU would give.
                                     "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                                     // Nothing but the page: this machine refuses every other connection.
                                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--disable-quic", "--disable-default-apps", "--mute-audio"};
    // The sandbox refuses to start as root; a user's browser keeps it.
    if (geteuid() == 0)
        argv.push_back("--no-sandbox");
    if (!o.webgl)
        argv.insert(argv.end(), {"--disable-webgl", "--disable-3d-apis"});
    argv.insert(argv.end(), o.flags.begin(), o.flags.end());
    // Opens the page target that the loop below looks for.
    argv.push_back("about:blank");

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return "cannot make the protocol's pipes";
    browser.pid = spawnBrowser(argv, in[0], out[1], browser.profile);
    // The child's ends must be closed here, or the test would hold them open itself and never see
    // end of file or a failed write when the browser dies.
    close(in[0]);
    close(out[1]);
    browser.toBrowser = in[1];
    browser.fromBrowser = out[0];
    // Without this, the first write to a browser that has died would kill the test instead of
    // returning an error.
    signal(SIGPIPE, SIG_IGN);

    // The blank page's target, attached on the same pipe.
    std::string error;
    Json page;
    const auto start = Clock::now();
    // The browser can answer before its page exists, so an empty target list means asking again,
    // while an error ends the attempt.
    while (page.is_null() && secondsSince(start) < 120) {
        const Json targets = call("Target.getTargets", Json::object(), &error, true);
        if (!error.empty()) {
            // Read before stopBrowser, which deletes the profile and the stderr file in it.
            const std::string lastWords = tail(browser.stderrPath);
            stopBrowser();
            return "the browser does not answer on its pipe (" + error + "); its last words: " + lastWords;
        }
        for (const Json& t : targets.value("targetInfos", Json::array()))
            if (t.value("type", std::string()) == "page")
                page = t;
        if (page.is_null())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (page.is_null()) {
        stopBrowser();
        return "the browser opened no page";
    }
    const Json attached = call("Target.attachToTarget", {{"targetId", page["targetId"]}, {"flatten", true}}, &error, true);
    if (!error.empty()) {
        stopBrowser();
        return "cannot attach to the page: " + error;
    }
    // Calls that are not browser-level carry this id from here on, so the ones above had to ask
    // for the browser level.
    browser.session = attached["sessionId"];
    // Each call clears the error it is given: stop at the first refusal, or a
    // domain that never came up would leave the console unwatched, silently.
    for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"})
        if (error.empty())
            call(domain, Json::object(), &error);
    // Applies to documents created from now on, not to the blank page already open; framesDrawn
    // gives -1 until a page is loaded.
    if (error.empty())
        call("Page.addScriptToEvaluateOnNewDocument", {{"source", frameLogScript}}, &error);
    if (error.empty() && !setViewport(o.width, o.height, o.ratio, o.mobile))
        error = "the viewport's emulation failed";
    if (!error.empty()) {
        stopBrowser();
        return "the page refuses the set-up: " + error;
    }
    return "";
}

// Asks the browser to close, forces it after ten seconds, then frees the pipes and the profile.
// With no browser running each step is skipped, so startBrowser can call it unconditionally.
void stopBrowser()
{
    if (browser.pid > 0) {
        std::string ignored;
        // The answer does not matter, as the loop below watches the process itself; the short
        // timeout keeps a hung browser from holding up the end.
        call("Browser.close", Json::object(), &ignored, true, 5);
        int status;
        const auto start = Clock::now();
        while (waitpid(browser.pid, &status, WNOHANG) == 0) {
            if (secondsSince(start) > 10) {
                kill(-browser.pid, SIGKILL);
                waitpid(browser.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Helpers of its group that outlive it.
        kill(-browser.pid, SIGKILL);
    }
    if (browser.toBrowser >= 0)
        close(browser.toBrowser);
    if (browser.fromBrowser >= 0)
        close(browser.fromBrowser);
    // With an error code passed in, a file that cannot be removed does not throw out of the
    // clean-up.
    std::error_code ignored;
    if (!browser.profile.empty())
        std::filesystem::remove_all(browser.profile, ignored);
    // Also empties the problem and console lists, so a test has to read them before stopping.
    browser = Browser{};
}

int browserProcess() { return browser.pid; }

// Sends one request and waits for its answer. Returns null with the error set on failure; a
// success without a result gives an empty object, so the two can be told apart.
Json call(const std::string& method, const Json& params, std::string* error, bool browserLevel, double timeoutSeconds)
{
    std::string ignored;
    std::string& e = error ? *error : ignored;
    e.clear();
    if (browser.toBrowser < 0) {
        e = "no browser";
        return nullptr;
    }
    const int id = browser.nextId++;
    Json request = {{"id", id}, {"method", method}, {"params", params}};
    if (!browserLevel && !browser.session.empty())
        request["sessionId"] = browser.session;
    // The terminator is built as a one-character string, because a "\0" literal would count as
    // empty and add nothing.
    if (!writeAll(browser.toBrowser, request.dump() + std::string(1, '\0'))) {
        e = "the pipe to the browser is closed";
        return nullptr;
    }
    const auto start = Clock::now();
    Json m;
    // The timeout covers the whole exchange, not each message: of 5 s, 3 s spent reading events
    // leave 2 s for the answer.
    while (readMessage(&m, timeoutSeconds - secondsSince(start))) {
        if (m.contains("id") && m["id"] == id) {
            if (m.contains("error")) {
                e = method + ": " + m["error"].value("message", std::string("error"));
                return nullptr;
            }
            return m.value("result", Json::object());
        }
        noteEvent(m);
    }
    e = method + ": no answer within " + std::to_string(int(timeoutSeconds)) + " s";
    return nullptr;
}

// The expression's value as JSON, after waiting for it if it is a promise. Null stands for a
// failed call, an exception in the page, undefined and a real null alike.
Json evaluate(const std::string& expression)
{
    std::string error;
    const Json r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, &error);
    if (!error.empty() || r.contains("exceptionDetails") || !r.contains("result"))
        return nullptr;
    return r["result"].value("value", Json());
}

// Polls until the expression is truthy. The double negation turns any value, even a DOM element,
// into a plain boolean; an expression that throws gives null, which counts as not yet. It is tried
// at least once, even with zero seconds.
bool waitFor(const std::string& expression, double seconds)
{
    const auto start = Clock::now();
    do {
        if (evaluate("!!(" + expression + ")") == true)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (secondsSince(start) < seconds);
    return false;
}

bool navigate(const std::string& url, std::string* error)
{
    std::string e;
    // Cleared before the request, since call already collects events of the new page while it
    // waits for the answer.
    browser.problems.clear();
    browser.console.clear();
    const Json r = call("Page.navigate", {{"url", url}}, &e);
    // A load that fails, for instance on a refused connection, still comes back as a successful
    // answer with the reason in errorText.
    if (e.empty() && r.contains("errorText"))
        e = "Page.navigate: " + r["errorText"].get<std::string>();
    if (e.empty() && !waitFor("document.readyState === 'complete'", 60))
        e = "the page did not finish loading within 60 s";
    if (error)
        *error = e;
    return e.empty();
}

// Frames logged since the current document was loaded, or -1 when it has no log or cannot be
// asked.
int framesDrawn()
{
    const Json n = evaluate("window.__frameLog ? __frameLog.length : -1");
    return n.is_number() ? n.get<int>() : -1;
}

// Start times of the frames from fromIndex on, in milliseconds of the page's own clock, the one
// pageNow reads. An index past the end gives an empty list.
std::vector<double> frameTimes(int fromIndex)
{
    const Json t = evaluate("window.__frameLog ? __frameLog.slice(" + std::to_string(fromIndex) + ") : []");
    return t.is_array() ? t.get<std::vector<double>>() : std::vector<double>{};
}

double pageNow()
{
    const Json t = evaluate("performance.now()");
    return t.is_number() ? t.get<double>() : -1;
}

// The count is the total since the document loaded, not a number of further frames: with 10 drawn,
// waiting for 3 more means passing 13.
bool waitForFrames(int count, double seconds)
{
    return waitFor("window.__frameLog && __frameLog.length >= " + std::to_string(count), seconds);
}

std::vector<std::string> problems()
{
    // Events that arrived after the last answer.
    Json m;
    // Zero seconds takes what has already arrived and stops as soon as nothing more is ready.
    while (readMessage(&m, 0))
        noteEvent(m);
    return browser.problems;
}

std::vector<std::string> consoleLines()
{
    // Called for its draining of the pipe; the returned list is not needed.
    problems();
    return browser.console;
}

bool mouse(const std::string& type, double x, double y, Button button, int held, int modifiers)
{
    // Indexed by the button's bit value, so middle sits at 4; 3 would be left and right together,
    // which is no single button, and only fills the gap.
    static const char* names[] = {"none", "left", "right", "none", "middle"};
    // A move made with buttons down names one of them, as the browser's own
    // events do; without it pointer capture is not kept.
    if (type == "mouseMoved" && button == none)
        button = held & left ? left : held & right ? right : held & middle ? middle : none;
    // With right and middle held, the chain above picks right: left goes first, then right, then
    // middle.
    std::string error;
    Json params = {{"type", type}, {"x", x}, {"y", y}, {"button", names[button]}, {"buttons", held},
                   {"modifiers", modifiers}};
    if (type != "mouseMoved")
        params["clickCount"] = 1;
    call("Input.dispatchMouseEvent", params, &error);
    return error.empty();
}

// Sends a press and a release, or just the one named by type. The same name serves as key and
// code, which fits keys where the two agree, such as "Enter" or "ArrowLeft".
bool key(const std::string& name, int windowsCode, int modifiers, const std::string& type, bool repeat)
{
    std::string error;
    for (const char* t : {"keyDown", "keyUp"}) {
        if (!type.empty() && type != t)
            continue;
        call("Input.dispatchKeyEvent",
             {{"type", t}, {"key", name}, {"code", name}, {"windowsVirtualKeyCode", windowsCode},
              {"nativeVirtualKeyCode", windowsCode}, {"modifiers", modifiers}, {"autoRepeat", repeat}},
             &error);
        if (!error.empty())
            return false;
    }
    return true;
}

// Sets the page's size in CSS pixels, its pixel ratio and its touch support. Passing mobile as
// false turns touch off again after an earlier phone-like set-up.
bool setViewport(int width, int height, double ratio, bool mobile)
{
    std::string error;
    call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", ratio}, {"mobile", mobile}}, &error);
    // A phone has a touch screen; the page then sees touch points and
    // coarse pointers, as on one.
    if (error.empty())
        call("Emulation.setTouchEmulationEnabled", {{"enabled", mobile}, {"maxTouchPoints", 5}}, &error);
    return error.empty();
}

bool touch(const std::string& type, const std::vector<Finger>& points)
{
    // Starts as an array so that no fingers is sent as an empty list, which is what a touchEnd
    // needs, and not as null.
    Json list = Json::array();
    for (const Finger& f : points)
        list.push_back({{"x", f.x}, {"y", f.y}, {"id", f.id}, {"radiusX", 1}, {"radiusY", 1}, {"force", 1}});
    std::string error;
    call("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", list}}, &error);
    return error.empty();
}

// Captures a rectangle given in CSS pixels. At a ratio of 2 a width of 300 gives 600 pixels with
// devicePixels, and 300 without, as the clip is then scaled by 0.5. The shot is empty on failure.
picture::Shot screenshot(double x, double y, int width, int height, std::vector<unsigned char>* pngOut,
                          bool devicePixels)
{
    std::string error;
    // The clip's scale multiplies the viewport's ratio.
    const Json ratio = devicePixels ? Json(1) : evaluate("1 / devicePixelRatio");
    const Json r = call("Page.captureScreenshot",
                        {{"format", "png"},
                         {"clip", {{"x", x}, {"y", y}, {"width", width}, {"height", height}, {"scale", ratio.is_number() ? ratio : Json(1)}}}},
                        &error, false, 120);
    picture::Shot p;
    if (!error.empty() || !r.contains("data"))
        return p;
    const std::vector<unsigned char> png = base64(r["data"].get<std::string>());
    // Handed over before decoding, so the caller has the bytes even when they do not decode.
    if (pngOut)
        *pngOut = png;
    return pngPicture(png);
}

// Decodes a PNG in memory to three bytes per pixel with no padding between rows, so 4 by 2 pixels
// take 24 bytes. Data that cannot be read gives an empty shot.
picture::Shot pngPicture(const std::vector<unsigned char>& png)
{
    picture::Shot p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return p;
    // Set after the header has been read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works out the buffer from it.
    image.format = PNG_FORMAT_RGB;
    p.width = int(image.width);
    p.height = int(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    // A picture that breaks off part way is thrown away whole, so a size above zero means all rows
    // were decoded.
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr))
        p = picture::Shot{};
    return p;
}

}  // namespace devtools
