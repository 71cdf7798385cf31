// The panel's words for a state, as captions.h says.
#include "captions.h"

#include "text.h"

#include <GL/gl.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

// A list of the parts that hold, "nothing" when none does.
static std::string list(std::initializer_list<std::pair<bool, std::string>> parts)
{
    std::string text;
    for (const auto& part : parts)
        if (part.first)
            text += (text.empty() ? "" : ", ") + part.second;
    return text.empty() ? "nothing" : text;
}

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    const std::string ref = std::to_string(r.stencilRef);
    const bool stencilTests = r.stencilTest && r.stencilFunc != GL_ALWAYS;
    return "writes " +
           list({{colour, "colour"}, {r.depthTest, "depth"},
                 {r.stencilTest && r.stencilOp[2] == GL_REPLACE, "stencil " + ref}}) +
           "; tests " +
           list({{r.depthTest, "depth"},
                 {stencilTests, "stencil " + (stencilTests ? enumText(r.stencilFunc).substr(3) : "") + " " + ref}}) +
           "; blends " + list({{r.blend, "at source alpha"}}) + "; cuts " +
           list({{r.cullFace, "back faces"}, {s.clipPlane, "below clip plane 0"}});
}

std::string stateLine(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    char mask[5] = "RGBA";
    for (int k = 0; k < 4; k++)
        if (!r.colourMask[k])
            mask[k] = '-';
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    const std::string blending = r.blend ? " " + enumText(r.blendFactors[0]) + " " + enumText(r.blendFactors[1]) : "";
    char text[320];
    std::snprintf(text, sizeof text,
                  "colour mask %s · depth test %s · stencil test %s, %s %d mask %u, ops %s %s %s · blending %s%s · "
                  "culling %s · clip plane 0 %s",
                  mask, onOff(r.depthTest), onOff(r.stencilTest), enumText(r.stencilFunc).c_str(), r.stencilRef,
                  r.stencilMask, enumText(r.stencilOp[0]).c_str(), enumText(r.stencilOp[1]).c_str(),
                  enumText(r.stencilOp[2]).c_str(), onOff(r.blend), blending.c_str(), onOff(r.cullFace),
                  onOff(s.clipPlane));
    return text;
}
