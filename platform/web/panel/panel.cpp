// The page's "How it is made" panel, made of what record.cpp keeps of each
// frame through the GL subset's tap while the panel is open: the buffers at
// the end of each of the mirror's four passes, drawn as the frame is shown
// (pictures.cpp), a frozen frame's calls with the buffers after any of
// them, and the "without it" switches, whose frames are drawn into a
// framebuffer of the page's own (live.cpp). The page's side is panel.js;
// nothing here runs while the panel is closed.
#include "captions.h"
#include "history.h"
#include "effects.h"
#include "live.h"
#include "passes.h"
#include "pictures.h"
#include "record.h"
#include "save.h"
#include "switches.h"
#include "text.h"
#include "webgl11.h"
#include "words.h"

#include <emscripten.h>

#include <string>
#include <vector>

// Live, the pictures follow the frames; freezing, the next frame drawn is
// kept; frozen, the pictures show that frame.
enum class Showing { live, freezing, frozen };

static struct {
    Showing showing = Showing::live;
    Gl11Frame shown;   // the last frame drawn while the panel watched: the one on the canvas
    Gl11Frame frozen;
    std::vector<int> lineEnds;  // the last call of each listed line
    int chosen = -1;            // the line whose buffers the inspector shows
    int chosenCall = -1;        // or the call of an opened run
    FrameParts parts;           // of the frame under way
} panel;

// The words, their glossary entries made links (panel.js).
EM_JS(void, showText, (const char* id, const char* text), {
    tessavorPanel.words(document.getElementById(UTF8ToString(id)), UTF8ToString(text));
});

// One line a call: the pass's number (0 when the frame has no passes), a
// tab, the call, a tab, the program's line that made it (Gl11Call::place).
EM_JS(void, showCalls, (const char* lines), { tessavorPanel.list(UTF8ToString(lines)); });

// The frame whose passes are pictured, and the call each pass's picture is
// after.
static const Gl11Frame* pictured;
static int passStops[4];

// Whether `frame` cleared the stencil before call `upTo`.
static bool stencilCleared(const Gl11Frame& frame, int upTo)
{
    for (int i = 0; i <= upTo; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        if (c.name == gl11Clear && (unsigned(c.args[0]) & GL_STENCIL_BUFFER_BIT) && !heldBack(frame, i))
            return true;
    }
    return false;
}

// Pass `stop` (from 0) drew with `state`: its caption, and what it drew, as
// the frame's counts of its triangles say.
static void passSeen(int stop, const Gl11State& state)
{
    const Gl11Frame& frame = *pictured;
    const int from = stop > 0 ? passStops[stop - 1] + 1 : 0;
    const Gl11Triangles marks = trianglesOf(frame, 0, passStops[0]);
    const std::string drawn = passDrawn(stop + 1, state, trianglesOf(frame, from, passStops[stop]),
                                        stencilCleared(frame, passStops[stop]), marks.drawn > 0);
    const std::string caption = passCaption(state) + (drawn.empty() ? "" : ". " + drawn);
    showText(("tessavorPass" + std::to_string(stop + 1) + "State").c_str(), caption.c_str());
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
        const int pass = passes ? int(framePart(parts, calls[size_t(i)])) : 6;
        std::string text = callText(calls[size_t(i)]);
        // The program's line that made the line's first call.
        const std::string place = std::to_string(calls[size_t(i)].place);
        // A run of pairs with nothing between them is one line.
        if (calls[size_t(i)].name == gl11Begin) {
            int pairs = 0, last = i;
            for (int j = i; j < int(calls.size()) && calls[size_t(j)].name == gl11Begin; j = last + 1, pairs++) {
                for (last = j; last + 1 < int(calls.size()) && calls[size_t(last)].name != gl11End;)
                    last++;
            }
            text = pairs > 1 ? said(frame_listed_runs, {text, pairs}) : said(frame_listed_run, {text});
            i = last;
        }
        if (heldBack(frame, i))
            text = said(frame_listed_left_out, {text});
        panel.lineEnds.push_back(i);
        lines += std::to_string(pass) + "\t" + text + "\t" + place + "\n";
    }
    showCalls(lines.c_str());
}

// The last glEnd at or before `call`.
static int lastDraw(const Gl11Frame& frame, int call)
{
    for (int i = call; i >= 0; i--)
        if (frame.calls[size_t(i)].name == gl11End)
            return i;
    return call;
}

// At a frame's first call: while a step is left out, the frame is drawn
// into the page's own framebuffer.
static void frameBegins()
{
    panel.parts = FrameParts{};
    withoutFrameBegun();
    if (anyWithout())
        liveFrameBegun();
}

// Each call before it is made: held back if a switch leaves it out.
static bool callArrives(const Gl11Call& call)
{
    const FramePart part = framePart(panel.parts, call);
    return !withoutHolds(call, part);
}

static Board* passBoard()
{
    static Board* const passes = board("tessavorPassBoard");
    return passes;
}

static Board* callBoard()
{
    static Board* const calls = board("tessavorAfterBoard");
    return calls;
}

static void freeze(const Gl11Frame& frame)
{
    panel.showing = Showing::frozen;
    panel.frozen = frame;
    panel.chosen = panel.chosenCall = -1;
    historyFrozen(&panel.frozen);
    listCalls(frame);
}

// The four passes' pictures, each after the last drawing of its pass, whose
// state it drew with; the buffers stay as they are from there to its end.
static void drawPasses(const Gl11Frame& frame)
{
    int ends[4];
    if (!passEnds(frame, ends))
        return;
    int stops[4];
    for (int k = 0; k < 4; k++)
        passStops[k] = stops[k] = lastDraw(frame, ends[k]);
    pictured = &frame;
    const unsigned buffers[4] = {pictureStencil, pictureColour, pictureColour, pictureColour};
    drawPictures(passBoard(), frame, stops, buffers, 4, passSeen);
}

// As the frame is shown, its pictures are drawn: they and their captions
// are always of the frame on the canvas, or of the frozen one.
static void frameDrawn(const Gl11Frame& frame)
{
    livePresent();
    if (panel.showing == Showing::frozen)
        return;
    panel.shown = frame;
    if (panel.showing == Showing::freezing)
        freeze(frame);
    drawPasses(frame);
}

// The state before the chosen calls, the first to the last of them.
static Gl11State before;
static int chosenFirst, chosenLast;
static bool drawnYet;

// What they did, the state after them, and the matrices.
static void callSeen(int stop, const Gl11State& state)
{
    if (stop == 0) {
        before = state;
        return;
    }
    const Gl11Frame& frame = panel.frozen;
    const bool stencilKept = !stencilCleared(frame, int(frame.calls.size()) - 1);
    const std::string text = effectLine(frame, chosenFirst, chosenLast, before, state) + " " +
                             said(frame_now, {stateLine(before, state)}) +
                             (drawnYet ? "" : " " + nothingDrawnYet(stencilKept));
    showText("tessavorAfterState", text.c_str());
    const int calls = chosenLast - chosenFirst + 1;
    const std::string matrices = matrixCaption(false, calls, before, state) +
                                 matrixRows(state.modelview[state.modelviewTop]) + "\n" +
                                 matrixCaption(true, calls, before, state) +
                                 matrixRows(state.projection[state.projectionTop]);
    showText("tessavorMatrices", matrices.c_str());
}

// The buffers and state after calls `first` to `last` of the frozen frame.
static void chooseCalls(int first, int last)
{
    const Gl11Frame& frame = panel.frozen;
    const int stops[2] = {first - 1, last};
    chosenFirst = first;
    chosenLast = last;
    drawnYet = false;
    for (int i = 0; i <= last; i++) {
        const Gl11Name name = frame.calls[size_t(i)].name;
        if ((name == gl11Clear || name == gl11End) && !heldBack(frame, i))
            drawnYet = true;
    }
    const unsigned buffers[2] = {0, pictureColour | pictureStencil};
    drawPictures(callBoard(), frame, stops, buffers, 2, callSeen);
    historyChosen(last);
}

extern "C" {

// The frozen frame let go: the pictures follow the frames again.
EMSCRIPTEN_KEEPALIVE void panelLive()
{
    panel.showing = Showing::live;
}

// The panel opened or closed (panel.js puts every switch back as it closes).
EMSCRIPTEN_KEEPALIVE void panelWatch(int on)
{
    if (!on) {
        panelLive();
        panel.shown = Gl11Frame{};
    }
    recordFrames(on != 0);
    frameDone = on ? frameDrawn : nullptr;
    frameBegun = on ? frameBegins : nullptr;
    callMet = on ? callArrives : nullptr;
}

// The pictures are drawn at the size they are shown at: board 0 holds the
// passes', board 1 the inspector's, each `width` x `height` device pixels;
// then each of its pictures' boxes, from its upper left corner.
EMSCRIPTEN_KEEPALIVE void panelBoard(int k, int width, int height)
{
    placeBoard(k == 0 ? passBoard() : callBoard(), width, height);
}

EMSCRIPTEN_KEEPALIVE void panelBox(int k, int picture, int x, int y, int width, int height)
{
    placePicture(k == 0 ? passBoard() : callBoard(), picture, x, y, width, height);
}

// The frame on the canvas is kept, its calls listed and its passes shown
// until the panel goes live again; before the panel has seen one, the next.
EMSCRIPTEN_KEEPALIVE void panelFreeze()
{
    if (panel.shown.calls.empty())
        panel.showing = Showing::freezing;
    else
        freeze(panel.shown);
}

// The frozen frame's calls listed again, as the page's words change.
EMSCRIPTEN_KEEPALIVE void panelRelist()
{
    if (panel.showing == Showing::frozen)
        listCalls(panel.frozen);
}

// The buffers and state after a listed line of the frozen frame.
EMSCRIPTEN_KEEPALIVE void panelChoose(int line)
{
    if (line < 0 || line >= int(panel.lineEnds.size()))
        return;
    panel.chosen = line;
    panel.chosenCall = -1;
    chooseCalls(line > 0 ? panel.lineEnds[size_t(line - 1)] + 1 : 0, panel.lineEnds[size_t(line)]);
}

// The same after call `call` of an opened run.
EMSCRIPTEN_KEEPALIVE void panelChooseCall(int call)
{
    if (call < 0 || call >= int(panel.frozen.calls.size()))
        return;
    panel.chosenCall = call;
    chooseCalls(call, call);
}

// The calls of listed line `line`, a run of glBegin … glEnd pairs, as
// runLines writes them.
EMSCRIPTEN_KEEPALIVE const char* panelRun(int line)
{
    static std::string lines;
    lines.clear();
    if (line >= 0 && line < int(panel.lineEnds.size()))
        lines = runLines(panel.frozen, line > 0 ? panel.lineEnds[size_t(line - 1)] + 1 : 0,
                         panel.lineEnds[size_t(line)]);
    return lines.c_str();
}

// "Save this frame": what the frozen frame's file says (save.h), handed to
// the page's saving script; nothing when there is no frame or it cannot be
// made again.
EM_JS(void, frameSaved, (const char* text), { tessavorSaving.made(UTF8ToString(text)); });

EMSCRIPTEN_KEEPALIVE void panelSave()
{
    if (panel.showing != Showing::frozen)
        return;
    const std::string text = savedFrame(panel.frozen, panel.lineEnds, callBoard());
    if (!text.empty())
        frameSaved(text.c_str());
}

// The boards were placed anew, which clears them: their pictures are drawn
// again from the frame they were of, the frozen one or the one on the
// canvas, and true; false when the panel has seen no frame yet, which the
// page then asks the window for.
EMSCRIPTEN_KEEPALIVE int panelPlaced()
{
    if (panel.showing != Showing::frozen) {
        if (panel.shown.calls.empty())
            return 0;
        drawPasses(panel.shown);
        return 1;
    }
    drawPasses(panel.frozen);
    if (panel.chosenCall >= 0)
        panelChooseCall(panel.chosenCall);
    else
        panelChoose(panel.chosen);
    return 1;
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

// The steps a switch can leave out, one a line: its id, by which the page
// has its name and what goes wrong without it in its own words.
EMSCRIPTEN_KEEPALIVE const char* panelSteps()
{
    static std::string lines;
    if (lines.empty())
        for (int k = 0; k < withoutSteps(); k++)
            (lines += withoutStep(k).id) += '\n';
    return lines.c_str();
}

}  // extern "C"
