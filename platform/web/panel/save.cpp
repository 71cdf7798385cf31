// The saved frame of save.h. Each part of it is what the inspector shows:
// the call's text, its part by the same rule and heading, the same words for
// the state; only the layout is the file's own.
#include "save.h"

#include "captions.h"
#include "passes.h"
#include "pictures.h"
#include "switches.h"
#include "text.h"

// Where the program makes the call. The recorded calls do not say yet: the
// column is kept, empty, for when they do.
static std::string programLine(const Gl11Call&)
{
    return "";
}

// Made again, the frame tells the state after each call, which is written
// under it as it is met.
static struct {
    const Gl11Frame* frame = nullptr;
    std::vector<int> heading;  // before each call: the part it opens, or -1
    int chosenCall = -1;
    std::string text;
    Gl11State before;
    int eyeCall = -1;  // the call whose model-view says where the eye is
    int eye = -1;      // 1 below the floor, 0 above, -1 not known
} made;

static void seen(int stop, const Gl11State& state)
{
    const int i = stop - 1;
    if (i >= 0) {
        const Gl11Call& call = made.frame->calls[size_t(i)];
        std::string& t = made.text;
        if (made.heading[size_t(i)] >= 0)
            (t += "\n\n\x01") += char('0' + made.heading[size_t(i)]);
        ((((t += "\n") += std::to_string(i + 1)) += "  ") += callText(call)) +=
            heldBack(*made.frame, i) ? "  — left out" : "";
        ((t += "\n      program line: ") += programLine(call)) += "\n      ";
        (((t += changeLine(made.before, state)) += "\n      Now: ") += stateLine(made.before, state)) += ".";
        if (i == made.chosenCall)
            t += "\n      chosen in the inspector: the after pictures are of the buffers right after this call";
        if (i == made.eyeCall)
            made.eye = eyeBelow(state.modelview[state.modelviewTop]) ? 1 : 0;
    }
    made.before = state;
}

// The drawing whose model-view places the eye: the floor's, the stencil
// pass's last; in a frame without the passes, its first.
static int eyeCall(const Gl11Frame& frame)
{
    int ends[4];
    const bool passes = passEnds(frame, ends);
    for (int i = passes ? ends[0] : 0; i >= 0 && i < int(frame.calls.size()); i += passes ? -1 : 1)
        if (frame.calls[size_t(i)].name == gl11End)
            return i;
    return -1;
}

std::string savedFrame(const Gl11Frame& frame, const std::vector<int>& lineEnds, int chosen, Board* board)
{
    const int count = int(frame.calls.size());
    if (lineEnds.empty() || chosen < 0 || chosen >= int(lineEnds.size()) || lineEnds.back() != count - 1)
        return "";
    // A listed line's part is its first call's, as the inspector's.
    made.heading.assign(size_t(count), -1);
    int ends[4];
    const bool passes = passEnds(frame, ends);
    FrameParts parts;
    for (int line = 0, pass = -1, first = 0; line < int(lineEnds.size()); first = lineEnds[size_t(line++)] + 1) {
        const int part = passes ? int(framePart(parts, frame.calls[size_t(first)])) : 6;
        if (part != pass)
            made.heading[size_t(first)] = pass = part;
    }
    // Before the first call, then after each.
    std::vector<int> stops(size_t(count) + 1);
    for (int i = 0; i <= count; i++)
        stops[size_t(i)] = i - 1;
    const std::vector<unsigned> none(stops.size(), 0);
    made.frame = &frame;
    made.chosenCall = lineEnds[size_t(chosen)];
    made.text.clear();
    made.eyeCall = eyeCall(frame);
    made.eye = -1;
    if (!drawPictures(board, frame, stops.data(), none.data(), int(stops.size()), seen))
        return "";

    std::string name = "tessavor", leftOut;
    if (made.eye >= 0)
        name += made.eye ? "-below" : "-above";
    for (int k : withoutHeldIn(frame)) {
        const WithoutStep& step = withoutStep(k);
        (name += "-without-") += step.id;
        ((((leftOut += leftOut.empty() ? "" : "; ") += step.name) += " (without-") += step.id) += ")";
    }
    const std::string chosenCall = std::to_string(made.chosenCall + 1);
    (name += "-call-") += chosenCall;

    std::string text = name;
    text += "\nTessavor: a frozen frame, its OpenGL 1.1 calls as the program made them, and the state after each.\n";
    text += made.eye < 0 ? "" : made.eye ? "Seen from below the floor. " : "Seen from above the floor. ";
    text += leftOut.empty() ? "Nothing left out." : "Left out: ";
    if (!leftOut.empty())
        (text += leftOut) += ".";
    ((text += "\n") += std::to_string(count)) +=
        " calls. The pictures saved with this file show the buffers at the end of each pass (-pass-1 to -pass-4) "
        "and right after call ";
    (text += chosenCall) += ", chosen in the inspector (-after-colour, -after-stencil).\n"
                            "Each call: its number and text, the program's line that makes it, what it changed, and "
                            "the state after it, [brackets] around what it changed.";
    return (text += made.text) += "\n";
}
