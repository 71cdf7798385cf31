// The saved frame of save.h, in the inspector's own words: the call's text
// and the words for the state.
#include "save.h"

#include "effects.h"
#include "passes.h"
#include "pictures.h"
#include "switches.h"
#include "text.h"

// Made again, the frame tells the state after each call, which is written
// out as it is met.
static struct {
    const Gl11Frame* frame = nullptr;
    const std::vector<int>* lineEnds = nullptr;
    size_t line = 0;  // of the call met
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
        if (i > (*made.lineEnds)[made.line])
            made.line++;
        std::string& t = made.text;
        (t += std::to_string(made.line)) += heldBack(*made.frame, i) ? "\t1\t" : "\t0\t";
        (((t += callText(call)) += '\t') += std::to_string(call.place)) += '\t';
        (((t += unmarked(effectLine(*made.frame, i, i, made.before, state))) += '\t') +=
         unmarked(stateLine(made.before, state))) += '\n';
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

std::string savedFrame(const Gl11Frame& frame, const std::vector<int>& lineEnds, Board* board)
{
    const int count = int(frame.calls.size());
    if (lineEnds.empty() || lineEnds.back() != count - 1)
        return "";
    // Before the first call, then after each; then as many zeros, the
    // buffers pictured at each, none (read as unsigned, as the same ints).
    std::vector<int> stops(2 * size_t(count) + 2);
    for (int i = 0; i <= count; i++)
        stops[size_t(i)] = i - 1;
    made.frame = &frame;
    made.lineEnds = &lineEnds;
    made.line = 0;
    made.text.clear();
    made.eyeCall = eyeCall(frame);
    made.eye = -1;
    if (!drawPictures(board, frame, stops.data(), reinterpret_cast<const unsigned*>(&stops[size_t(count) + 1]), count + 1,
                      seen))
        return "";
    std::string head = made.eye < 0 ? "" : made.eye ? "below" : "above";
    const unsigned held = withoutHeldIn(frame);
    for (int k = 0; k < withoutSteps(); k++)
        if (held & (1u << k))
            (head += '\t') += withoutStep(k).id;
    return (head += '\n') += made.text;
}
