// The page's "How it is made" panel, made of what record.cpp keeps of each
// frame through the GL subset's tap while the panel is open: the buffers at
// the end of each of the mirror's four passes, the frame drawn again for
// them (pictures.cpp), a frozen frame's calls with the buffers after any of
// them, and the "without it" switches, whose frames are drawn into a
// framebuffer of the page's own (live.cpp). The page's side is panel.js;
// nothing here runs while the panel is closed.
#include "captions.h"
#include "live.h"
#include "passes.h"
#include "pictures.h"
#include "pipeline.h"
#include "record.h"
#include "switches.h"
#include "text.h"

#include <emscripten.h>
#include <emscripten/html5_webgl.h>

#include <string>
#include <vector>

// Live, the pictures follow the frames; freezing, the next frame drawn is
// kept; frozen, the pictures show that frame.
enum class Showing { live, freezing, frozen };

static struct {
    Showing showing = Showing::live;
    Gl11Frame frozen;
    std::vector<int> lineEnds;  // the last call of each listed line
    FrameParts parts;           // of the frame under way
    bool stencilCleared = false;  // by the frame so far
    bool markEmpty = false;       // its mark culled away, seen from below
    int passWidth = 0, callWidth = 0;  // device pixels the pictures are shown at
} panel;

// A picture `width` pixels wide, of the drawing buffer's shape.
static int shapedHeight(int width)
{
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &w, &h);
    return w > 0 ? int(double(width) * h / w + 0.5) : 0;
}

// The pictures side by side in the framebuffer bound now, one each into the
// page's canvases `ids` (split by spaces), top row first.
EM_JS(void, showPictures, (const char* ids, int pictures, int width, int height), {
    var names = UTF8ToString(ids).split(' ');
    var row = width * 4, all = row * pictures;
    if (!showPictures.read || showPictures.read.length !== all * height)
        showPictures.read = new Uint8Array(all * height);
    var read = showPictures.read;
    GLctx.readPixels(0, 0, width * pictures, height, GLctx.RGBA, GLctx.UNSIGNED_BYTE, read);
    names.forEach(function (id, k) {
        var canvas = document.getElementById(id);
        if (!canvas || k >= pictures)
            return;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        var image = canvas.tessavorImage;
        if (!image || image.width !== width || image.height !== height)
            image = canvas.tessavorImage = new ImageData(width, height);
        for (var y = 0; y < height; y++) {
            var from = (height - 1 - y) * all + k * row;
            image.data.set(read.subarray(from, from + row), y * row);
        }
        canvas.getContext('2d', {alpha: false}).putImageData(image, 0, 0);
    });
});

EM_JS(void, showText, (const char* id, const char* text), {
    var element = document.getElementById(UTF8ToString(id));
    var t = UTF8ToString(text);
    if (element && element.textContent !== t)
        element.textContent = t;
});

// One line a call: the pass's number (0 when the frame has no passes), a
// tab, the call.
EM_JS(void, showCalls, (const char* lines), { tessavorPanel.list(UTF8ToString(lines)); });

// Pass `stop` (from 0) drew with `state`: its caption, and, for the mark
// and the image, why they are empty when the floor, seen from below, was
// culled away while marking and the stencil was cleared.
static void passSeen(int stop, const Gl11State& state)
{
    const Gl11State::Drawing& d = state.drawing;
    const bool empty = panel.markEmpty && (stop == 0 || (stop == 1 && d.stencilTest && d.stencilFunc == GL_EQUAL));
    const std::string caption = passCaption(state) + (empty ? ". " + fromBelowCaption(stop + 1) : "");
    showText(("tessavorPass" + std::to_string(stop + 1) + "State").c_str(), caption.c_str());
}

// Whether the eye is under the plane y = 0 of the model-view's space, as it
// is under the floor when the floor is drawn; the matrix turns and moves.
static bool eyeBelow(const Gl11Matrix& m)
{
    return -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]) < 0;
}

static void passesRead(int pictures, int width, int height)
{
    showPictures("tessavorPass1 tessavorPass2 tessavorPass3 tessavorPass4", pictures, width, height);
}

static void listCalls(const Gl11Frame& frame)
{
    int ends[4];
    const bool passes = passEnds(frame, ends);
    std::string lines;
    panel.lineEnds.clear();
    const std::vector<Gl11Call>& calls = frame.calls;
    FrameParts parts;
    for (int i = 0; i < int(calls.size()); i++) {
        // The part of the frame, 6 for all of a frame without the passes.
        bool ended = false;
        const int pass = passes ? int(framePart(parts, calls[size_t(i)], ended)) : 6;
        std::string text = callText(calls[size_t(i)]);
        // A run of pairs with nothing between them is one line.
        if (calls[size_t(i)].name == gl11Begin) {
            int pairs = 0, last = i;
            for (int j = i; j < int(calls.size()) && calls[size_t(j)].name == gl11Begin; j = last + 1, pairs++) {
                for (last = j; last + 1 < int(calls.size()) && calls[size_t(last)].name != gl11End;)
                    last++;
            }
            text += " … glEnd()";
            if (pairs > 1)
                text += " × " + std::to_string(pairs);
            i = last;
        }
        if (heldBack(frame, i))
            text += "  — left out";
        panel.lineEnds.push_back(i);
        lines += std::to_string(pass) + "\t" + text + "\n";
    }
    showCalls(lines.c_str());
}

// The last glEnd at or before `call`: the pass's last drawing, whose state
// it drew with; the buffers stay as they are from there to its end.
static int lastDraw(const Gl11Frame& frame, int call)
{
    for (int i = call; i >= 0; i--)
        if (frame.calls[size_t(i)].name == gl11End)
            return i;
    return call;
}

// At a frame's first call: the last frame's pictures, which the GPU has
// finished by now, are shown; while a step is left out, the frame is drawn
// into the page's own framebuffer.
static void frameBegins()
{
    if (panel.showing != Showing::frozen)
        readPictures(passesRead);
    panel.parts = FrameParts{};
    panel.stencilCleared = panel.markEmpty = false;
    withoutFrameBegun();
    if (anyWithout())
        liveFrameBegun();
}

// Each call before it is made: held back if a switch leaves it out, and
// whether the mark is empty, its floor culled away seen from below.
static bool callArrives(const Gl11Call& call)
{
    bool ended = false;
    const FramePart part = framePart(panel.parts, call, ended);
    const bool made = !withoutHolds(call, part);
    if (call.name == gl11Clear && made && (unsigned(call.args[0]) & GL_STENCIL_BUFFER_BIT))
        panel.stencilCleared = true;
    if (call.name == gl11End && part == partStencil)
        panel.markEmpty = panel.stencilCleared && gl11.drawing.cullFace && eyeBelow(gl11.modelview[gl11.modelviewTop]);
    return made;
}

static void frameDrawn(const Gl11Frame& frame)
{
    livePresent();
    if (panel.showing == Showing::frozen)
        return;
    if (panel.showing == Showing::freezing) {
        panel.showing = Showing::frozen;
        panel.frozen = frame;
        listCalls(frame);
    }
    int ends[4];
    if (!passEnds(frame, ends))
        return;
    int stops[4];
    for (int k = 0; k < 4; k++)
        stops[k] = lastDraw(frame, ends[k]);
    const unsigned buffers[4] = {pictureStencil, pictureColour, pictureColour, pictureColour};
    drawPictures(frame, panel.passWidth, shapedHeight(panel.passWidth), stops, buffers, 4, passSeen);
    // The frozen frame's are shown at once: the inspector's take their place.
    if (panel.showing == Showing::frozen)
        readPictures(passesRead);
}

// The state before the chosen line's calls and after them.
static Gl11State before;
static bool drawnYet;

static void callSeen(int stop, const Gl11State& state)
{
    if (stop == 0) {
        before = state;
        return;
    }
    const std::string text = changeLine(before, state) + " Now: " + stateLine(before, state) + "." +
                             (drawnYet ? "" : " " + nothingDrawnYet());
    showText("tessavorAfterState", text.c_str());
}

static void callRead(int pictures, int width, int height)
{
    showPictures("tessavorAfterColour tessavorAfterStencil", pictures, width, height);
}

extern "C" {

// The frozen frame let go: the pictures follow the frames again.
EMSCRIPTEN_KEEPALIVE void panelLive()
{
    panel.showing = Showing::live;
}

// The panel opened or closed: closed, every switch is off.
EMSCRIPTEN_KEEPALIVE void panelWatch(int on)
{
    if (!on) {
        panelLive();
        allWithoutOff();
        readPictures(passesRead);
    }
    recordFrames(on != 0);
    frameDone = on ? frameDrawn : nullptr;
    frameBegun = on ? frameBegins : nullptr;
    callMet = on ? callArrives : nullptr;
}

// The pictures are drawn at the size they are shown at: as many pixels wide
// as their boxes have device pixels, each of the canvas's shape.
EMSCRIPTEN_KEEPALIVE void panelSize(int passWidth, int callWidth)
{
    panel.passWidth = passWidth;
    panel.callWidth = callWidth;
}

// The next frame drawn is kept, its calls listed and its passes shown
// until the panel goes live again.
EMSCRIPTEN_KEEPALIVE void panelFreeze()
{
    panel.showing = Showing::freezing;
}

// The buffers and state after a listed line of the frozen frame.
EMSCRIPTEN_KEEPALIVE void panelChoose(int line)
{
    if (line < 0 || line >= int(panel.lineEnds.size()))
        return;
    const Gl11Frame& frame = panel.frozen;
    const int stops[2] = {line > 0 ? panel.lineEnds[size_t(line - 1)] : -1, panel.lineEnds[size_t(line)]};
    drawnYet = false;
    for (int i = 0; i <= stops[1]; i++) {
        const Gl11Name name = frame.calls[size_t(i)].name;
        if ((name == gl11Clear || name == gl11End) && !heldBack(frame, i))
            drawnYet = true;
    }
    const unsigned buffers[2] = {0, pictureColour | pictureStencil};
    if (drawPictures(frame, panel.callWidth, shapedHeight(panel.callWidth), stops, buffers, 2, callSeen))
        readPictures(callRead);
}

// The "without it" switches: switch `k` on or off, or, for -1, every one
// off. The page learns the steps from listWithout.
EMSCRIPTEN_KEEPALIVE void panelWithout(int k, int on)
{
    if (k < 0)
        allWithoutOff();
    else
        setWithout(k, on != 0);
}

// The steps a switch can leave out, one a line: its id, a tab, its name, a
// tab, what goes wrong without it.
EMSCRIPTEN_KEEPALIVE const char* panelSteps()
{
    static std::string lines;
    if (lines.empty())
        for (int k = 0; k < withoutSteps(); k++) {
            const WithoutStep& step = withoutStep(k);
            lines += std::string(step.id) + "\t" + step.name + "\t" + step.why + "\n";
        }
    return lines.c_str();
}

}  // extern "C"
