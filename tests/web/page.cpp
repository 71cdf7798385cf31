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
    // The page's grip hangs at the canvas's lower right corner.
    const Canvas c = canvas();
    const devtools::Json css = devtools::evaluate(
        "(() => { const r = document.querySelector('canvas').getBoundingClientRect(); return [r.width, r.height]; })()");
    if (!css.is_array())
        return false;
    const double x = c.x + css[0].get<double>() + 7, y = c.y + css[1].get<double>() + 7;
    const double toX = x + width - css[0].get<double>(), toY = y + height - css[1].get<double>();
    if (!devtools::mouse("mouseMoved", x, y, devtools::none, 0) ||
        !devtools::mouse("mousePressed", x, y, devtools::left, devtools::left) ||
        !devtools::mouse("mouseMoved", (x + toX) / 2, (y + toY) / 2, devtools::none, devtools::left) ||
        !devtools::mouse("mouseMoved", toX, toY, devtools::none, devtools::left) ||
        !devtools::mouse("mouseReleased", toX, toY, devtools::left, 0))
        return false;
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
