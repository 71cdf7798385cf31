#include "page.h"

namespace web {

namespace {

std::string address;

}  // namespace

std::string open(bool webgl)
{
    devtools::BrowserOptions o;
    o.executable = TESSAVOR_BROWSER;
    o.webgl = webgl;
    std::string failed = devtools::startBrowser(o);
    if (!failed.empty())
        return failed;
    if (address.empty())
        address = devtools::serveFolder(TESSAVOR_PAGE_DIR);
    if (address.empty())
        return "cannot serve the page on 127.0.0.1";
    if (!devtools::navigate(address, &failed))
        return failed;
    return "";
}

void close() { devtools::stopBrowser(); }

Canvas canvas()
{
    const devtools::Json r = devtools::evaluate(
        "(() => { const c = document.querySelector('canvas'); if (!c) return null;"
        " const r = c.getBoundingClientRect(); return [r.left, r.top, c.width, c.height]; })()");
    if (!r.is_array())
        return {};
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<int>(), r[3].get<int>()};
}

picture::Shot shot()
{
    const Canvas c = canvas();
    return devtools::screenshot(c.x, c.y, c.width, c.height);
}

void keep(const picture::Shot& shot, const std::string& name)
{
    picture::saveFailure(shot, "web-" + name);
}

bool move(int x, int y, int held, int modifiers)
{
    const Canvas c = canvas();
    return devtools::mouse("mouseMoved", c.x + x, c.y + y, devtools::none, held, modifiers);
}

bool press(int x, int y, Button button, int held, int modifiers)
{
    const Canvas c = canvas();
    return devtools::mouse("mousePressed", c.x + x, c.y + y, button, held, modifiers);
}

bool release(int x, int y, Button button, int held, int modifiers)
{
    const Canvas c = canvas();
    return devtools::mouse("mouseReleased", c.x + x, c.y + y, button, held, modifiers);
}

bool resize(int width, int height)
{
    devtools::evaluate("(() => { const c = document.querySelector('canvas'); c.style.width = '" +
                       std::to_string(width) + "px'; c.style.height = '" + std::to_string(height) + "px'; })()");
    const Canvas c = canvas();
    (void)c;
    return devtools::waitFor("(() => { const c = document.querySelector('canvas'); return c.width === " +
                                 std::to_string(width) + " && c.height === " + std::to_string(height) + "; })()",
                             30) &&
           waitFrames(2);
}

bool waitFrames(int n, double seconds)
{
    const int now = devtools::framesDrawn();
    return now >= 0 && devtools::waitForFrames(now + n, seconds);
}

}  // namespace web
