// The panel's words for a state, as captions.h says.
#include "captions.h"

#include "text.h"

#include <GL/gl.h>

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    const bool marks = r.stencilTest && r.stencilOp[2] == GL_REPLACE;
    std::string writes = colour ? "colour" : "";
    if (r.depthTest)
        writes += writes.empty() ? "depth" : ", depth";
    if (marks)
        writes += (writes.empty() ? "stencil " : ", stencil ") + std::to_string(r.stencilRef);
    std::string tests = r.depthTest ? "depth" : "";
    if (r.stencilTest && r.stencilFunc != GL_ALWAYS)
        tests += (tests.empty() ? "stencil " : ", stencil ") + enumText(r.stencilFunc).substr(3) + " " +
                 std::to_string(r.stencilRef);
    std::string cuts = r.cullFace ? "back faces" : "";
    if (s.clipPlane)
        cuts += cuts.empty() ? "below clip plane 0" : ", below clip plane 0";
    return "writes " + (writes.empty() ? "nothing" : writes) + "; tests " + (tests.empty() ? "nothing" : tests) +
           "; blends " + (r.blend ? "at source alpha" : "nothing") + "; cuts " + (cuts.empty() ? "nothing" : cuts);
}

std::string stateLine(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    std::string mask;
    for (int k = 0; k < 4; k++)
        mask += r.colourMask[k] ? "RGBA"[k] : '-';
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    std::string text = "colour mask " + mask + " · depth test " + onOff(r.depthTest) + " · stencil test " +
                       onOff(r.stencilTest) + ", " + enumText(r.stencilFunc) + " " + std::to_string(r.stencilRef) +
                       " mask " + std::to_string(r.stencilMask) + ", ops " + enumText(r.stencilOp[0]) + " " +
                       enumText(r.stencilOp[1]) + " " + enumText(r.stencilOp[2]) + " · blending " +
                       onOff(r.blend);
    if (r.blend)
        text += " " + enumText(r.blendFactors[0]) + " " + enumText(r.blendFactors[1]);
    text += " · culling " + onOff(r.cullFace) + " · clip plane 0 " + onOff(s.clipPlane);
    return text;
}
