// The saved frame of save.h. Each part of it is what the inspector shows:
// the call's text, its part by the same rule and heading, the same words for
// the state; only the layout is the file's own.
#include "save.h"

#include "captions.h"
#include "passes.h"
#include "pictures.h"
#include "switches.h"
#include "text.h"

#include <emscripten.h>

// The inspector's heading of part `pass`, as the page shows it.
EM_JS(void, partHeading, (int pass, char* out, int size), {
    var heading = document.getElementById('tessavorGroup' + pass);
    stringToUTF8(heading ? heading.textContent : "", out, size);
});

static std::string heading(int pass)
{
    char text[200];
    partHeading(pass, text, int(sizeof text));
    return text;
}

// Where the program makes the call. The recorded calls do not say yet: the
// column is kept, empty, for when they do.
static std::string programLine(const Gl11Call&)
{
    return "";
}

// Made again, the frame tells the state after each call.
static struct {
    std::vector<std::string> after;  // what each call changed, and the state then
    Gl11State before;
    int eyeCall = -1;                // the call whose model-view says where the eye is
    int eye = -1;                    // 1 below the floor, 0 above, -1 not known
} made;

static void seen(int stop, const Gl11State& state)
{
    if (stop > 0) {
        made.after.push_back(changeLine(made.before, state) + "\n      Now: " + stateLine(made.before, state) + ".");
        if (stop - 1 == made.eyeCall)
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
    // Before the first call, then after each.
    std::vector<int> stops(size_t(count) + 1);
    for (int i = 0; i <= count; i++)
        stops[size_t(i)] = i - 1;
    const std::vector<unsigned> none(stops.size(), 0);
    made.after.clear();
    made.eyeCall = eyeCall(frame);
    made.eye = -1;
    if (!drawPictures(board, frame, stops.data(), none.data(), int(stops.size()), seen) ||
        int(made.after.size()) != count)
        return "";

    const std::vector<int> held = withoutHeldIn(frame);
    std::string name = "tessavor";
    if (made.eye >= 0)
        name += made.eye ? "-below" : "-above";
    std::string leftOut;
    for (int k : held) {
        name += std::string("-without-") + withoutStep(k).id;
        leftOut += std::string(leftOut.empty() ? "" : "; ") + withoutStep(k).name + " (without-" + withoutStep(k).id + ")";
    }
    const int chosenCall = lineEnds[size_t(chosen)];
    name += "-call-" + std::to_string(chosenCall + 1);

    std::string text = name + "\n";
    text += "Tessavor: a frozen frame, its OpenGL 1.1 calls as the program made them, and the state after each.\n";
    text += made.eye < 0 ? "" : made.eye ? "Seen from below the floor. " : "Seen from above the floor. ";
    text += leftOut.empty() ? "Nothing left out.\n" : "Left out: " + leftOut + ".\n";
    text += std::to_string(count) + " calls. The pictures saved with this file show the buffers at the end of each " +
            "pass (-pass-1 to -pass-4) and right after call " + std::to_string(chosenCall + 1) +
            ", chosen in the inspector (-after-colour, -after-stencil).\n";
    text += "Each call: its number and text, the program's line that makes it, what it changed, and the state "
            "after it, [brackets] around what it changed.\n";

    int ends[4];
    const bool passes = passEnds(frame, ends);
    FrameParts parts;
    int pass = -1, first = 0;
    for (int end : lineEnds) {
        // A listed line's part is its first call's, as the inspector's.
        const int part = passes ? int(framePart(parts, frame.calls[size_t(first)])) : 6;
        if (part != pass)
            text += "\n" + heading(pass = part) + "\n";
        for (int i = first; i <= end; i++) {
            text += std::to_string(i + 1) + "  " + callText(frame.calls[size_t(i)]) +
                    (heldBack(frame, i) ? "  — left out" : "") + "\n";
            text += "      program line: " + programLine(frame.calls[size_t(i)]) + "\n";
            text += "      " + made.after[size_t(i)] + "\n";
            if (i == chosenCall)
                text += "      chosen in the inspector: the after pictures are of the buffers right after this call\n";
        }
        first = end + 1;
    }
    return text;
}
