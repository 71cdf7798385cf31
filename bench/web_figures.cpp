// Figures of the page in headless Chromium for bench/run-web-figures, one
// measurement a call, printed as "name value" lines after the browser's own
// ("browser" its binary, "browser_version" what it says it is):
//   web_figures cadence DIR SECONDS   frames, fps and the largest gap from the
//                                     page's frame log; the browser's CPU
//   web_figures first DIR             navigation start to the first frame
//   web_figures loaded DIR            bytes of every response the page loaded
//   web_figures shot DIR FILE.png     the page as the browser composites it, one
//                                     pixel a CSS pixel: all of it, or on a
//                                     phone the screen
// DIR is the page's folder, served on 127.0.0.1.
// BROWSER names the browser's binary (default: chromium-headless-shell, else
// chromium, as the tests' driver picks). PHONE=WIDTHxHEIGHT@RATIO opens the
// page on a phone's viewport of that many CSS pixels, with touch.
// PANEL=1 measures the cadence with the page's "How it is made" open; the
// renderer's memory after the first minute (at the start, for less) and at
// the end of the cadence's stretch.
// BROWSER_FLAGS adds switches to the browser's command line (a start-up
// trace: --trace-startup=... --trace-startup-format=json ...).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "devtools.h"

namespace {

// User and system CPU seconds of every live process in the browser's group,
// by the kind of process its command line names (--type=renderer,
// gpu-process, ...; the browser itself names none).
// Each process of the browser's group, by its /proc folder and its kind
// ("browser", or the helper's --type): with its stat's fields after the
// command's closing parenthesis (the state is the first).
template <typename Seen>
void eachBrowserProcess(Seen seen)
{
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        const std::string dir = std::string("/proc/") + e->d_name;
        std::ifstream in(dir + "/stat");
        std::string all;
        if (!std::getline(in, all))
            continue;
        std::istringstream rest(all.substr(all.rfind(')') + 2));
        std::string f[13];
        for (std::string& v : f)
            rest >> v;
        if (std::atol(f[2].c_str()) != devtools::browserProcess())
            continue;
        // Chromium rewrites its helpers' command lines as one line of words.
        std::ifstream cmdline(dir + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>()), kind = "browser";
        const size_t type = line.find("--type=");
        if (type != std::string::npos)
            kind = line.substr(type + 7, line.find_first_of(std::string(" \0", 2), type) - type - 7);
        seen(dir, kind, f);
    }
    if (proc)
        closedir(proc);
}

std::map<std::string, double> browserCpu()
{
    std::map<std::string, double> seconds;
    eachBrowserProcess([&](const std::string&, const std::string& kind, const std::string* f) {
        seconds[kind] += double(std::atol(f[11].c_str()) + std::atol(f[12].c_str())) / double(sysconf(_SC_CLK_TCK));
    });
    return seconds;
}

// The renderer's resident memory, in MiB: the page's script, wasm and
// canvases live there.
double rendererMiB()
{
    double kib = 0;
    eachBrowserProcess([&](const std::string& dir, const std::string& kind, const std::string*) {
        std::ifstream status(dir + "/status");
        for (std::string field; kind == "renderer" && status >> field;)
            if (field == "VmRSS:") {
                double v = 0;
                status >> v;
                kib += v;
            }
    });
    return kib / 1024;
}

double total(const std::map<std::string, double>& seconds)
{
    double sum = 0;
    for (const auto& k : seconds)
        sum += k.second;
    return sum;
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "web_figures: %s\n", what.c_str());
    devtools::stopBrowser();
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return fail("usage: web_figures cadence|first|loaded|shot DIR [SECONDS|FILE]");
    const std::string mode = argv[1], url = devtools::serveFolder(argv[2]);
    devtools::BrowserOptions o;
    const char* b = std::getenv("BROWSER");
    o.executable = b && *b ? b : devtools::findBrowser();
    // BROWSER_FLAGS: more switches, split at spaces (a start-up trace, say).
    std::istringstream flags(std::getenv("BROWSER_FLAGS") ? std::getenv("BROWSER_FLAGS") : "");
    for (std::string flag; flags >> flag;)
        o.flags.push_back(flag);
    const char* phone = std::getenv("PHONE");
    if (phone && *phone) {
        if (std::sscanf(phone, "%dx%d@%lf", &o.width, &o.height, &o.ratio) != 3)
            return fail("PHONE is WIDTHxHEIGHT@RATIO, not " + std::string(phone));
        o.mobile = true;
    } else if (mode == "shot") {
        // Tall enough for the whole page under an 800 x 600 canvas.
        o.height = 1000;
    } else if (mode == "cadence") {
        // Tall enough for the 800 x 600 canvas and, below it, the open
        // panel's pictures, both on screen as a visitor reading the panel
        // sees them; the closed page and the bare page get the same.
        o.height = 1200;
    }
    std::string error = devtools::startBrowser(o);
    if (!error.empty() || !devtools::navigate(url, &error))
        return fail(error);
    if (!devtools::waitForFrames(1, 60))
        return fail("no frame within 60 s");
    std::string ignored;
    const devtools::Json version = devtools::call("Browser.getVersion", devtools::Json::object(), &ignored, true);
    std::printf("browser %s\nbrowser_version %s\n", o.executable.substr(o.executable.rfind('/') + 1).c_str(),
                version.value("product", std::string("?")).c_str());

    if (mode == "first") {
        // The log's clock starts at the navigation's start.
        std::printf("first_frame_ms %.1f\n", devtools::frameTimes().at(0));
    } else if (mode == "loaded") {
        const devtools::Json sizes = devtools::evaluate(
            "performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
            ".map(e => [e.name.replace(location.origin, ''), e.encodedBodySize])");
        long total = 0;
        for (const devtools::Json& s : sizes) {
            std::printf("bytes %s %ld\n", s[0].get<std::string>().c_str(), s[1].get<long>());
            total += s[1].get<long>();
        }
        std::printf("bytes_total %ld\n", total);
    } else if (mode == "cadence" && argc > 3) {
        const double seconds = std::atof(argv[3]);
        // PANEL=1: with "How it is made" open, its four pictures drawn each frame.
        const char* panel = std::getenv("PANEL");
        if (panel && *panel == '1') {
            if (devtools::evaluate("(() => { const d = document.getElementById('tessavorHow'); d.open = true; return d.open; })()") != true)
                return fail("the page has no panel to open");
            // Composited as a visitor sees them, not below the fold.
            if (!devtools::waitFor("(() => { const p = document.getElementById('tessavorPass4').getBoundingClientRect(),"
                                   " c = document.getElementById('tessavor').getBoundingClientRect();"
                                   " return c.top >= 0 && p.height > 0 && p.bottom <= innerHeight; })()", 30))
                return fail("the canvas and the panel's pictures are not both on screen: " +
                            devtools::evaluate("(() => { const p = document.getElementById('tessavorPass4'),"
                                               " c = document.getElementById('tessavor').getBoundingClientRect();"
                                               " return [c.top, c.bottom, p ? p.getBoundingClientRect().top : -1,"
                                               " p ? p.getBoundingClientRect().bottom : -1, innerWidth, innerHeight]; })()")
                                .dump());
        }
        // Past the start-up, then the measured stretch.
        devtools::waitFor("performance.now() > " + std::to_string(devtools::frameTimes().at(0) + 2000), 30);
        const int from = devtools::framesDrawn();
        const std::map<std::string, double> cpu0 = browserCpu();
        const double start = devtools::pageNow();
        // Memory after the first minute, or at the start of a shorter stretch,
        // and at its end: an open panel's must stay flat after its first minute.
        const double first = std::min(seconds, 60.0);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds > 60 ? first : 0));
        const double firstMinute = rendererMiB();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds > 60 ? seconds - first : seconds));
        const std::map<std::string, double> cpu1 = browserCpu();
        std::printf("renderer_mib_first_minute %.1f\nrenderer_mib_end %.1f\n", firstMinute, rendererMiB());
        const double end = devtools::pageNow();
        std::vector<double> t = devtools::frameTimes(from);
        while (!t.empty() && t.back() > end)
            t.pop_back();
        double gap = 0;
        for (size_t i = 1; i < t.size(); i++)
            gap = std::max(gap, t[i] - t[i - 1]);
        std::printf("frames %zu\nfps %.3f\nlargest_gap_ms %.1f\ncpu_per_s %.4f\n", t.size(),
                    t.size() > 1 ? (t.size() - 1) * 1000 / (t.back() - t.front()) : 0.0, gap,
                    (total(cpu1) - total(cpu0)) / ((end - start) / 1000));
        for (const auto& k : cpu1) {
            const auto before = cpu0.find(k.first);
            std::printf("cpu_per_s_%s %.4f\n", k.first.c_str(),
                        (k.second - (before == cpu0.end() ? 0 : before->second)) / ((end - start) / 1000));
        }
    } else if (mode == "shot" && argc > 3) {
        // What the page shows: every element's box together, from the top
        // left; on a phone, its screen. A closed panel's content keeps boxes
        // that are not shown.
        const devtools::Json box = o.mobile ? devtools::Json{o.width, o.height} : devtools::evaluate(
            "(() => { let w = 1, h = 1; for (const e of document.body.querySelectorAll('*')) {"
            " const shut = e.closest('details:not([open])'); if (shut && !e.closest('summary')) continue;"
            " const r = e.getBoundingClientRect(); if (r.width && r.height) {"
            " w = Math.max(w, r.right); h = Math.max(h, r.bottom); } }"
            " return [Math.ceil(w), Math.ceil(h)]; })()");
        std::vector<unsigned char> png;
        devtools::screenshot(0, 0, box[0].get<int>(), box[1].get<int>(), &png);
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (png.empty() || !out)
            return fail("no screenshot written");
    } else {
        return fail("unknown mode " + mode);
    }
    for (const std::string& p : devtools::problems())
        std::fprintf(stderr, "web_figures: the page reported: %s\n", p.c_str());
    devtools::stopBrowser();
    return 0;
}
