// The panel's words for a state, as captions.h says.
#include "captions.h"

#include "text.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

// Puts a Gl11State into English for the panel, either as a caption of what a pass does or as a
// line of six named parts. lineParts writes those parts, and stateLine and changeLine compare them
// as text, so a part counts as changed exactly when its wording differs. changeLine then compares
// further fields, such as the matrices, directly. Nothing is kept between calls.
std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    // One open channel is enough to count as painting colour.
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    const std::string ref = std::to_string(r.stencilRef);
    std::string text = colour ? "paints colour" : "paints no colour (glColorMask all GL_FALSE)";
    text += r.depthTest ? "; keeps only what is nearest (GL_DEPTH_TEST)"
                        : "; ignores depth and writes none (GL_DEPTH_TEST off)";
    // Entry 2 is the operation for fragments that pass both the stencil and the depth test, the
    // ones that are drawn.
    if (r.stencilTest && r.stencilOp[2] == GL_REPLACE)
        text += "; marks the stencil with " + ref + " where it draws (GL_REPLACE)";
    // GL_ALWAYS adds no words, since it holds nothing back.
    if (r.stencilTest && r.stencilFunc == GL_EQUAL)
        text += "; draws only where the stencil is " + ref + " (GL_EQUAL)";
    else if (r.stencilTest && r.stencilFunc != GL_ALWAYS)
        text += "; draws only where the stencil passes " + enumText(r.stencilFunc) + " " + ref;
    if (r.blend)
        text += "; mixes with what is behind by its alpha (GL_BLEND)";
    if (r.cullFace)
        text += "; skips faces turned away (GL_CULL_FACE)";
    if (s.clipPlane)
        text += "; cuts away one side of the clip plane (GL_CLIP_PLANE0)";
    return text;
}

// `pass` counts from 1, while the panel's stops count from 0. Any number but 1 gets the text for
// the image.
std::string fromBelowCaption(int pass)
{
    return pass == 1 ? "Empty: seen from below, the floor faces away and is culled (GL_CULL_FACE): nothing is marked."
                     : "Empty: with nothing marked, no image passes the stencil test, as a mirror seen from behind "
                       "shows none.";
}

// The parts of the state line, each its name, a space and its value.
static const char* const partNames[6] = {"colour mask", "depth test", "stencil test", "blending", "culling",
                                         "clip plane 0"};

// Fills `parts` in the order of partNames; `values` below must keep the same order.
static void lineParts(const Gl11State& s, std::string parts[6])
{
    const Gl11State::Drawing& r = s.drawing;
    // A closed channel becomes a dash in its place: with only red and alpha open the text is
    // "R--A".
    char mask[5] = "RGBA";
    for (int k = 0; k < 4; k++)
        if (!r.colourMask[k])
            mask[k] = '-';
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    // Longer text would be cut at 159 characters. The strings from enumText last until the end of
    // the snprintf call, which is long enough for their c_str pointers. The function, reference
    // and operations are written even with the test off, so changing them then still shows as a
    // change.
    char stencil[160];
    std::snprintf(stencil, sizeof stencil, "%s, %s %d mask %u, ops %s %s %s", onOff(r.stencilTest),
                  enumText(r.stencilFunc).c_str(), r.stencilRef, r.stencilMask, enumText(r.stencilOp[0]).c_str(),
                  enumText(r.stencilOp[1]).c_str(), enumText(r.stencilOp[2]).c_str());
    const char* const values[6] = {mask, onOff(r.depthTest), stencil, onOff(r.blend), onOff(r.cullFace),
                                   onOff(s.clipPlane)};
    for (int k = 0; k < 6; k++)
        parts[k] = std::string(partNames[k]) + " " + values[k];
    // The factors are named only while blending is on, so a glBlendFunc made with it off changes
    // no part.
    if (r.blend)
        parts[3] += " " + enumText(r.blendFactors[0]) + " " + enumText(r.blendFactors[1]);
}

std::string stateLine(const Gl11State& state)
{
    // Compared with itself, no part differs, so none gets brackets.
    return stateLine(state, state);
}

std::string stateLine(const Gl11State& before, const Gl11State& after)
{
    std::string was[6], is[6], text;
    lineParts(before, was);
    lineParts(after, is);
    // If only the depth test was switched on, its part reads "[depth test on]" and the other five
    // stand plain.
    for (int k = 0; k < 6; k++)
        text += (k ? " · " : "") + (is[k] == was[k] ? is[k] : "[" + is[k] + "]");
    return text;
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different.
static bool same(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

std::string changeLine(const Gl11State& before, const Gl11State& after)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    std::string was[6], is[6];
    lineParts(before, was);
    lineParts(after, is);
    // The old value is the old part without its name and the space: "depth test off" from position
    // 11 is "off", giving "depth test on (was off)".
    for (int k = 0; k < 6; k++)
        if (is[k] != was[k])
            add(is[k] + " (was " + was[k].substr(std::strlen(partNames[k]) + 1) + ")");
    // A changed depth means a push or a pop, and is reported as that alone. The matrices are
    // compared only at equal depth, each at its own top entry.
    if (before.modelviewTop != after.modelviewTop)
        add(after.modelviewTop > before.modelviewTop ? "the model-view matrix kept (pushed)"
                                                      : "the model-view matrix put back (popped)");
    else if (!same(before.modelview[before.modelviewTop], after.modelview[after.modelviewTop], sizeof(Gl11Matrix)))
        add("the model-view matrix: where the scene is drawn");
    // Unlike the model-view, a changed depth and changed values share one phrase here.
    if (before.projectionTop != after.projectionTop ||
        !same(before.projection[before.projectionTop], after.projection[after.projectionTop], sizeof(Gl11Matrix)))
        add("the projection matrix: the camera's lens");
    if (before.projectionMode != after.projectionMode)
        add(after.projectionMode ? "matrix calls now go to the projection" : "matrix calls now go to the model-view");
    // The position is held in eye space, so the same glLightfv arguments under another model-view
    // matrix can count as a change.
    if (!same(before.lightPosition, after.lightPosition, sizeof before.lightPosition))
        add("the light's place (GL_POSITION)");
    if (!same(before.clipEquation, after.clipEquation, sizeof before.clipEquation))
        add("the clip plane's place");
    // Any of the three switches gives the same single word.
    if (before.lighting != after.lighting || before.light0 != after.light0 ||
        before.colourMaterial != after.colourMaterial)
        add("lighting");
    if (!same(before.colour, after.colour, sizeof before.colour))
        add("the colour of what is drawn next");
    if (!same(before.drawing.clearColour, after.drawing.clearColour, sizeof before.drawing.clearColour))
        add("the clear colour");
    if (!same(before.drawing.viewport, after.drawing.viewport, sizeof before.drawing.viewport))
        add("the viewport");
    // A glClear that alters none of the compared fields, for one, ends with the first sentence.
    return text.empty() ? "Changed no state: what it did shows in the pictures." : "Changed: " + text + ".";
}

std::string nothingDrawnYet()
{
    return "Nothing is drawn yet: on the screen the buffers still hold the frame before; here they show empty.";
}
