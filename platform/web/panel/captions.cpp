// The panel's words for a state, as captions.h says.
#include "captions.h"

#include "text.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    const std::string ref = std::to_string(r.stencilRef);
    std::vector<std::string> parts = {
        colour ? "paints colour" : "paints no colour (glColorMask all GL_FALSE)",
        r.depthTest ? "keeps only what is nearest (GL_DEPTH_TEST)" : "ignores depth and writes none (GL_DEPTH_TEST off)",
    };
    if (r.stencilTest && r.stencilOp[2] == GL_REPLACE)
        parts.push_back("marks the stencil with " + ref + " where it draws (GL_REPLACE)");
    if (r.stencilTest && r.stencilFunc == GL_EQUAL)
        parts.push_back("draws only where the stencil is " + ref + " (GL_EQUAL)");
    else if (r.stencilTest && r.stencilFunc != GL_ALWAYS)
        parts.push_back("draws only where the stencil passes " + enumText(r.stencilFunc) + " " + ref);
    if (r.blend)
        parts.push_back("mixes with what is behind by its alpha (GL_BLEND)");
    if (r.cullFace)
        parts.push_back("skips faces turned away (GL_CULL_FACE)");
    if (s.clipPlane)
        parts.push_back("cuts away one side of the clip plane (GL_CLIP_PLANE0)");
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : "; ") + p;
    return text;
}

std::string fromBelowCaption(int pass)
{
    return pass == 1 ? "Empty: the floor is seen from below, so its faces are turned away and culled "
                       "(GL_CULL_FACE), and nothing is marked."
                     : "Empty: with nothing marked, the stencil test lets no part of the image through, as a "
                       "mirror seen from behind shows nothing.";
}

// The parts of the state line, each a name and its value.
static std::vector<std::pair<std::string, std::string>> lineParts(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    char mask[5] = "RGBA";
    for (int k = 0; k < 4; k++)
        if (!r.colourMask[k])
            mask[k] = '-';
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    char stencil[160];
    std::snprintf(stencil, sizeof stencil, "%s, %s %d mask %u, ops %s %s %s", onOff(r.stencilTest).c_str(),
                  enumText(r.stencilFunc).c_str(), r.stencilRef, r.stencilMask, enumText(r.stencilOp[0]).c_str(),
                  enumText(r.stencilOp[1]).c_str(), enumText(r.stencilOp[2]).c_str());
    const std::string blending = r.blend ? " " + enumText(r.blendFactors[0]) + " " + enumText(r.blendFactors[1]) : "";
    return {{"colour mask", mask},           {"depth test", onOff(r.depthTest)},
            {"stencil test", stencil},      {"blending", onOff(r.blend) + blending},
            {"culling", onOff(r.cullFace)}, {"clip plane 0", onOff(s.clipPlane)}};
}

std::string stateLine(const Gl11State& state)
{
    return stateLine(state, state);
}

std::string stateLine(const Gl11State& before, const Gl11State& after)
{
    const auto was = lineParts(before), is = lineParts(after);
    std::string text;
    for (size_t k = 0; k < is.size(); k++) {
        const std::string part = is[k].first + " " + is[k].second;
        text += (k ? " · " : "") + (is[k] == was[k] ? part : "[" + part + "]");
    }
    return text;
}

static bool same(const void* a, const void* b, size_t bytes)
{
    return std::memcmp(a, b, bytes) == 0;
}

std::string changeLine(const Gl11State& before, const Gl11State& after)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
    const auto was = lineParts(before), is = lineParts(after);
    for (size_t k = 0; k < is.size(); k++)
        if (is[k] != was[k])
            add(is[k].first + " " + was[k].second + " → " + is[k].second);
    if (before.modelviewTop != after.modelviewTop)
        add(after.modelviewTop > before.modelviewTop ? "the model-view matrix kept (pushed)"
                                                      : "the model-view matrix put back (popped)");
    else if (!same(before.modelview[before.modelviewTop], after.modelview[after.modelviewTop], sizeof(Gl11Matrix)))
        add("the model-view matrix: where the scene is drawn");
    if (before.projectionTop != after.projectionTop ||
        !same(before.projection[before.projectionTop], after.projection[after.projectionTop], sizeof(Gl11Matrix)))
        add("the projection matrix: the camera's lens");
    if (before.projectionMode != after.projectionMode)
        add(after.projectionMode ? "matrix calls now go to the projection" : "matrix calls now go to the model-view");
    if (!same(before.lightPosition, after.lightPosition, sizeof before.lightPosition))
        add("the light's place (GL_POSITION)");
    if (!same(before.clipEquation, after.clipEquation, sizeof before.clipEquation))
        add("the clip plane's place");
    if (before.lighting != after.lighting || before.light0 != after.light0 ||
        before.colourMaterial != after.colourMaterial)
        add("lighting");
    if (!same(before.colour, after.colour, sizeof before.colour))
        add("the colour of what is drawn next");
    if (!same(before.drawing.clearColour, after.drawing.clearColour, sizeof before.drawing.clearColour))
        add("the clear colour");
    if (!same(before.drawing.viewport, after.drawing.viewport, sizeof before.drawing.viewport))
        add("the viewport");
    return text.empty() ? "Changed no state: what it did shows in the pictures." : "Changed: " + text + ".";
}

std::string nothingDrawnYet()
{
    return "Nothing of this frame is cleared or drawn yet: on the screen the buffers still hold the frame before; "
           "here they show empty.";
}
