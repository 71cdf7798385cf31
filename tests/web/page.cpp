#include "page.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <unistd.h>

namespace web {

namespace {

// One server a folder, for the test process's life.
std::map<std::string, std::string> addresses;

// The canvas's corner in the viewport, in CSS pixels.
bool corner(double* x, double* y)
{
    const Canvas c = canvas();
    *x = c.x;
    *y = c.y;
    return c.cssWidth > 0;
}

}  // namespace

std::string pageFolder() { return TESSAVOR_PAGE_DIR; }

std::string open(const Visit& visit)
{
    devtools::BrowserOptions o;
    o.executable = TESSAVOR_BROWSER;
    o.webgl = visit.webgl;
    o.flags = visit.flags;
    o.width = visit.width;
    o.height = visit.height;
    o.ratio = visit.ratio;
    o.mobile = visit.mobile;
    if (!visit.languages.empty())
        o.flags.push_back("--accept-lang=" + visit.languages);
    std::string failed = devtools::startBrowser(o);
    if (!failed.empty())
        return failed;
    const std::string folder = visit.folder.empty() ? pageFolder() : visit.folder;
    std::string address;
    if (visit.fromFile) {
        address = "file://" + folder + "/index.html";
    } else {
        std::string& served = addresses[folder];
        if (served.empty())
            served = devtools::serveFolder(folder);
        if (served.empty())
            return "cannot serve the page on 127.0.0.1";
        address = served;
    }
    address += visit.fragment;
    if (!visit.first.empty())
        devtools::call("Page.addScriptToEvaluateOnNewDocument", {{"source", visit.first}}, &failed);
    if (failed.empty() && !visit.scripts)
        devtools::call("Emulation.setScriptExecutionDisabled", {{"value", true}}, &failed);
    if (!failed.empty())
        return failed;
    if (!devtools::navigate(address, &failed))
        return failed;
    return "";
}

void close() { devtools::stopBrowser(); }

Canvas canvas()
{
    const devtools::Json r = devtools::evaluate(
        "(() => { const c = document.querySelector('canvas'); if (!c) return null;"
        " const r = c.getBoundingClientRect();"
        " return [r.left, r.top, r.left + scrollX, r.top + scrollY, r.width, r.height, c.width, c.height]; })()");
    if (!r.is_array())
        return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>(), r[4].get<double>(),
            r[5].get<double>(), r[6].get<int>(), r[7].get<int>()};
}

picture::Shot shot(bool devicePixels)
{
    // The screenshot's clip is placed on the page, not in the viewport.
    const Canvas c = canvas();
    return devtools::screenshot(c.pageX, c.pageY, int(c.cssWidth + 0.5), int(c.cssHeight + 0.5), nullptr, devicePixels);
}

void keep(const picture::Shot& shot, const std::string& name)
{
    picture::saveFailure(shot, "web-" + name);
}

bool move(int x, int y, int held, int modifiers)
{
    double cx, cy;
    return corner(&cx, &cy) && devtools::mouse("mouseMoved", cx + x, cy + y, devtools::none, held, modifiers);
}

bool press(int x, int y, Button button, int held, int modifiers)
{
    double cx, cy;
    return corner(&cx, &cy) && devtools::mouse("mousePressed", cx + x, cy + y, button, held, modifiers);
}

bool release(int x, int y, Button button, int held, int modifiers)
{
    double cx, cy;
    return corner(&cx, &cy) && devtools::mouse("mouseReleased", cx + x, cy + y, button, held, modifiers);
}

bool touch(const std::string& type, const std::vector<devtools::Finger>& fingers)
{
    double cx, cy;
    if (!corner(&cx, &cy))
        return false;
    std::vector<devtools::Finger> at;
    for (const devtools::Finger& f : fingers)
        at.push_back({cx + f.x, cy + f.y, f.id});
    return devtools::touch(type, at);
}

namespace {

// The grip brought into view (`block` as scrollIntoView takes it) and held
// still there: the point just inside its upper right corner in the visible
// part, the visible part's size, and the canvas's size; null when it never
// holds still in view.
devtools::Json grabGrip(const std::string& block)
{
    devtools::evaluate("window.__grabAt = null");
    const bool held = devtools::waitFor(
        "(() => { const g = document.getElementById('grip'); g.scrollIntoView({block: '" + block + "', inline: '" + block + "'});"
        " const r = g.getBoundingClientRect(), x = r.right - 4, y = r.top + 4, v = visualViewport;"
        " const c = document.querySelector('canvas').getBoundingClientRect();"
        " const at = [scrollX, scrollY, v.offsetLeft, v.offsetTop].join();"
        " window.__still = window.__grabAt === at ? window.__still + 1 : 0; window.__grabAt = at;"
        " window.__grab = [x - v.offsetLeft, y - v.offsetTop, v.width, v.height, c.width, c.height];"
        " const over = document.elementFromPoint(x, y);"
        " window.__grabWhy = {at, still: __still, over: over ? over.tagName + '#' + over.id + '.' + over.className : null,"
        "   scale: v.scale, grip: [r.left, r.top, r.width, r.height]};"
        " return __still >= 3 && over === g &&"
        "   __grab[0] >= 0 && __grab[1] >= 0 && __grab[0] < v.width && __grab[1] < v.height; })()",
        120);
    if (!held) {
        std::fprintf(stderr, "resize: the grip never held still in view: %s %s\n", devtools::evaluate("__grab").dump().c_str(),
                     devtools::evaluate("__grabWhy").dump().c_str());
        return nullptr;
    }
    return devtools::evaluate("__grab");
}

}  // namespace

bool resize(int width, int height)
{
    // The page's grip lies under the canvas's lower right corner. It is
    // brought into view, as a visitor scrolls to it, and taken just inside
    // its upper right corner, so that even a canvas 1 pixel wide or high is
    // reached without leaving the viewport; taken once nothing lies over it
    // there and the page has stopped scrolling (keys given to a control may
    // have set it scrolling smoothly). Fingers may have pinched the page
    // larger: input's points are then the visible part's, moved by its
    // offset but not scaled. A point past the visible part may not reach
    // the page as it was aimed, and the page may scroll as the canvas
    // shrinks under a drag, so that one drag falls short: as a visitor does,
    // the grip is dragged as far as the visible part allows, brought into
    // its middle, and dragged again by what is left, until the canvas has
    // the size.
    for (int piece = 0;; piece++) {
        const devtools::Json grip = grabGrip(piece == 0 ? "nearest" : "center");
        if (!grip.is_array() || piece == 20)
            return false;
        const double x = grip[0].get<double>(), y = grip[1].get<double>();
        const double wantX = x + width - grip[4].get<double>(), wantY = y + height - grip[5].get<double>();
        if (wantX == x && wantY == y && piece > 0)
            break;
        const double toX = std::clamp(wantX, 0.0, grip[2].get<double>() - 1);
        const double toY = std::clamp(wantY, 0.0, grip[3].get<double>() - 1);
        if (!devtools::mouse("mouseMoved", x, y, devtools::none, 0) ||
            !devtools::mouse("mousePressed", x, y, devtools::left, devtools::left) ||
            !devtools::mouse("mouseMoved", (x + toX) / 2, (y + toY) / 2, devtools::none, devtools::left) ||
            !devtools::mouse("mouseMoved", toX, toY, devtools::none, devtools::left) ||
            !devtools::mouse("mouseReleased", toX, toY, devtools::left, 0))
            return false;
    }
    const std::string w = std::to_string(width), h = std::to_string(height);
    const bool sized = devtools::waitFor("(() => { const c = document.querySelector('canvas'); const r = c.getBoundingClientRect();"
                                         " return r.width === " + w + " && r.height === " + h +
                                             " && c.width === Math.round(" + w + " * devicePixelRatio)"
                                             " && c.height === Math.round(" + h + " * devicePixelRatio); })()",
                                         120);
    if (!sized)
        std::fprintf(stderr, "resize: the grip was dragged and the canvas is not %dx%d\n", width, height);
    return sized && waitFrames(2);
}

bool waitFrames(int n, double seconds)
{
    const int now = devtools::framesDrawn();
    return now >= 0 && devtools::waitForFrames(now + n, seconds);
}

bool drawnSince(int before)
{
    if (!devtools::waitForFrames(before + 1, 120))
        return false;
    for (int last = -1, now = devtools::framesDrawn(); now != last; now = devtools::framesDrawn()) {
        last = now;
        usleep(300 * 1000);
    }
    return true;
}

void watchAccessibility()
{
    devtools::call("Accessibility.enable");
    devtools::call("DOM.enable");
    devtools::call("DOM.getDocument");
}

devtools::Json axNode(const std::string& id)
{
    const devtools::Json node = devtools::call(
        "DOM.describeNode", {{"objectId", devtools::call("Runtime.evaluate", {{"expression", "document.getElementById('" + id + "')"}})
                                              ["result"]["objectId"]}});
    const devtools::Json tree = devtools::call("Accessibility.getPartialAXTree",
                                               {{"backendNodeId", node["node"]["backendNodeId"]}, {"fetchRelatives", false}});
    if (!tree.contains("nodes") || tree["nodes"].empty())
        return nullptr;
    return tree["nodes"][0];
}

devtools::Json spoken(const std::string& id)
{
    const devtools::Json n = axNode(id);
    if (n.is_null())
        return nullptr;
    return {n["role"].value("value", ""), n.contains("name") ? n["name"].value("value", "") : ""};
}

std::vector<Said> everythingSaid()
{
    std::vector<Said> said;
    const devtools::Json tree = devtools::call("Accessibility.getFullAXTree");
    for (const devtools::Json& n : tree.value("nodes", devtools::Json::array())) {
        if (n.value("ignored", false))
            continue;
        const std::string role = n.contains("role") ? n["role"].value("value", "") : "";
        for (const char* what : {"name", "description"})
            if (n.contains(what) && n[what].contains("value") && n[what]["value"].is_string() &&
                !n[what]["value"].get<std::string>().empty())
                said.push_back({role, what, n[what]["value"].get<std::string>()});
    }
    return said;
}

picture::Shot figure(const std::string& id)
{
    const devtools::Json url = devtools::evaluate(
        "(() => { const p = document.getElementById('" + id + "'), b = p.closest('.board').querySelector('canvas');"
        " const r = b.getBoundingClientRect(), q = p.getBoundingClientRect(), s = devicePixelRatio;"
        " const x = Math.round((q.left - r.left) * s), y = Math.round((q.top - r.top) * s);"
        " const c = document.createElement('canvas'); c.width = Math.round(q.width * s); c.height = Math.round(q.height * s);"
        " c.getContext('2d').drawImage(b, x, y, c.width, c.height, 0, 0, c.width, c.height);"
        " return c.toDataURL('image/png'); })()");
    if (!url.is_string())
        return {};
    const std::string text = url.get<std::string>();
    return devtools::pngPicture(devtools::base64(text.substr(text.find(',') + 1)));
}

void addStyle(const std::string& css)
{
    devtools::evaluate("(() => { const s = new CSSStyleSheet(); s.replaceSync(" + css +
                       "); document.adoptedStyleSheets = [...document.adoptedStyleSheets, s]; })()");
}

std::vector<std::string> inspectorLines()
{
    const devtools::Json r = devtools::evaluate(
        "Array.from(document.querySelectorAll('#tessavorCalls li[role=option]'), e => [...e.childNodes]"
        "  .filter(n => !(n.classList && n.classList.contains('place'))).map(n => n.textContent).join(''))");
    std::vector<std::string> lines;
    if (r.is_array())
        for (const devtools::Json& c : r)
            lines.push_back(c.get<std::string>());
    return lines;
}

}  // namespace web
