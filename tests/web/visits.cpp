#include "visits.h"

#include <cstdlib>
#include <filesystem>

namespace web {

using devtools::Json;

std::string openWith(const Visit& visit, const Json& features)
{
    std::string failed = open(visit);
    if (failed.empty() && !features.empty()) {
        // The features are set only once a page is open, so the page is then loaded again at its
        // own address for its scripts to meet them from the start.
        devtools::call("Emulation.setEmulatedMedia", {{"features", features}}, &failed);
        if (failed.empty())
            devtools::navigate(devtools::evaluate("location.href").get<std::string>(), &failed);
    }
    // Any of three ends the wait: a logged frame, the failure message shown, or the stage not
    // displayed. A page that fails as intended thus counts as opened.
    if (failed.empty() && !devtools::waitFor("(window.__frameLog && __frameLog.length > 0) || !document.getElementById('failure').hidden ||"
                                             " getComputedStyle(document.getElementById('stage')).display === 'none'",
                                             120))
        failed = "neither a first frame nor a failure within 120 s";
    return failed;
}

Json reducedMotion() { return Json::array({{{"name", "prefers-reduced-motion"}, {"value", "reduce"}}}); }
Json forcedColours() { return Json::array({{{"name", "forced-colors"}, {"value", "active"}}}); }

Visit phone(int width, int height)
{
    Visit v;
    v.width = width;
    v.height = height;
    v.ratio = 3;
    v.mobile = true;
    return v;
}

bool click(const std::string& selector)
{
    // Clicked where it is once it stays there: the page's layout may still
    // be settling (the panel's pictures take their size at their first
    // frame, which moves what lies below them), and the element must be
    // what lies at that point. Points are the visible part's, moved by its
    // offset should fingers have pinched the page larger.
    devtools::evaluate("window.__clickAt = null");
    if (!devtools::waitFor("(() => { const e = document.querySelector(\"" + selector +
                               "\"); if (!e) return false; e.scrollIntoView({block: 'nearest'});"
                               " const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2, v = visualViewport;"
                               " const at = [x, y, v.offsetLeft, v.offsetTop].join();"
                               " window.__still = window.__clickAt === at ? window.__still + 1 : 0; window.__clickAt = at;"
                               " window.__click = [x - v.offsetLeft, y - v.offsetTop];"
                               " const top = document.elementFromPoint(x, y);"
                               " return __still >= 3 && !!top && (top === e || e.contains(top)); })()",
                           120))
        return false;
    const Json r = devtools::evaluate("__click");
    if (!r.is_array())
        return false;
    const double x = r[0].get<double>(), y = r[1].get<double>();
    return devtools::mouse("mouseMoved", x, y, devtools::none, 0) &&
           devtools::mouse("mousePressed", x, y, devtools::left, devtools::left) &&
           devtools::mouse("mouseReleased", x, y, devtools::left, 0);
}

std::string freezeAFrame()
{
    if (devtools::evaluate("document.getElementById('tessavorHow').open") != true && !click("#tessavorHow summary"))
        return "cannot open the panel";
    if (!devtools::waitFor("document.getElementById('tessavorHow').open", 120))
        return "cannot open the panel";
    // Paused, the panel's opening asks for the frame it freezes.
    const bool paused = devtools::evaluate("document.getElementById('play').textContent === 'Play'") == true;
    if (!paused && !waitFrames(2))
        return "no frame with the panel open";
    if (!click("#tessavorFreeze") || !devtools::waitFor("!document.getElementById('tessavorInspector').hidden", 120))
        return "cannot freeze a frame";
    return devtools::waitFor("document.querySelector('#tessavorCalls [aria-selected=true]') !== null", 120) ? ""
                                                                                                           : "no call chosen";
}

PageWithout::PageWithout(std::initializer_list<const char*> missing)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X's in place, so afterwards the string holds the real folder's
    // path.
    std::string name = (fs::temp_directory_path() / "tessavor-page-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr)
        return;
    std::error_code failed;
    fs::copy(pageFolder(), name, failed);
    for (const char* file : missing)
        if (!failed)
            fs::remove(fs::path(name) / file, failed);
    // A half-made copy is removed and the folder's name stays empty, which tells callers not to
    // use it.
    if (failed)
        fs::remove_all(name, failed);
    else
        folder = name;
}

PageWithout::~PageWithout()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

Failures::Failures()
{
    if (scriptless.folder.empty() || wasmless.folder.empty())
        return;
    Visit noWebGL, fromFile, noScript, noWasm, noWebAssembly, noLink, scriptsOff;
    noWebGL.webgl = false;
    fromFile.fromFile = true;
    noScript.folder = scriptless.folder;
    noWasm.folder = wasmless.folder;
    // As in a browser that has none, or has it turned off.
    noWebAssembly.first = "delete window.WebAssembly;";
    // As a WebGL whose shader compiler refuses what the subset draws with.
    noLink.first = "WebGLRenderingContext.prototype.linkProgram = function () {};";
    scriptsOff.scripts = false;
    visits = {{"without WebGL", noWebGL},          {"opened as a file", fromFile},
              {"its script missing", noScript},    {"its wasm missing", noWasm},
              {"without WebAssembly", noWebAssembly}, {"its shaders not linking", noLink},
              {"with scripts off", scriptsOff}};
}

std::string openPanelAtCanvasSize()
{
    addStyle("'#tessavorHow .passes, #tessavorHow .after { grid-template-columns: auto !important; }"
             " #tessavorCalls { width: 600px; } #tessavorHow figure { width: ' +"
             " document.getElementById('tessavor').getBoundingClientRect().width + 'px; }'");
    const char* open = "document.getElementById('tessavorHow').open";
    if (devtools::evaluate(open) != true &&
        (!click("#tessavorHow summary") || !devtools::waitFor(open, 120)))
        return "cannot open the panel";
    const char* sized = "Math.round(document.getElementById('tessavorPass4').getBoundingClientRect().width * devicePixelRatio)"
                        " === document.getElementById('tessavor').width";
    if (!devtools::waitFor(sized, 120))
        return "pictures " + devtools::evaluate("document.getElementById('tessavorPass4').getBoundingClientRect().width").dump() +
               " wide, where the canvas is " + devtools::evaluate("document.getElementById('tessavor').width").dump();
    // The pictures of a frame, paused or not (opened, the panel asks the
    // window for one), and the boards placed at their last size, which the
    // browser tells within the next rendering of the page.
    if (!devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120))
        return "no frame with the panel open";
    devtools::evaluate("window.__placed = false; requestAnimationFrame(() => requestAnimationFrame(() => __placed = true))");
    if (!devtools::waitFor("__placed", 120))
        return "the page is not drawn";
    return "";
}

}  // namespace web
