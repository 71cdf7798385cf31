// The panel's words for a state, as captions.h says.
#include "captions.h"

#include "text.h"

#include <GL/gl.h>

#include <string>

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    const std::string ref = std::to_string(r.stencilRef);
    std::string text = colour ? "paints colour" : "paints no colour ([mask|glColorMask] all GL_FALSE)";
    text += r.depthTest ? "; keeps only what is nearest ([depth|GL_DEPTH_TEST])"
                        : "; ignores depth and writes none ([depth|GL_DEPTH_TEST] off)";
    if (r.stencilTest && r.stencilOp[2] == GL_REPLACE)
        text += "; marks the [stencil|stencil] with " + ref + " where it draws ([stencil-ops|GL_REPLACE])";
    if (r.stencilTest && r.stencilFunc == GL_EQUAL)
        text += "; draws only where the stencil is " + ref + " ([stencil-test|GL_EQUAL])";
    else if (r.stencilTest && r.stencilFunc != GL_ALWAYS)
        text += "; draws only where the stencil passes " + enumText(r.stencilFunc) + " " + ref;
    if (r.blend)
        text += "; mixes with what is behind by its alpha ([blending|GL_BLEND])";
    if (r.cullFace)
        text += "; skips faces turned away ([culling|GL_CULL_FACE])";
    if (s.clipPlane)
        text += "; cuts away one side of the clip plane ([clip-plane|GL_CLIP_PLANE0])";
    return text;
}

// What became of the triangles not drawn, of `all`: "100 face away and are
// culled, 28 lie outside the view", or "all 128 of its triangles face away
// and are culled".
static std::string notDrawn(const Gl11Triangles& t, int all)
{
    const struct {
        int n;
        const char* one;
        const char* more;
    } fates[] = {{t.culled, "faces away and is [culling|culled]", "face away and are [culling|culled]"},
                 {t.outside, "lies outside the view", "lie outside the view"},
                 {t.cut, "is cut away by the [clip-plane|clip plane]", "are cut away by the [clip-plane|clip plane]"},
                 {t.edgeOn, "is seen edge on", "are seen edge on"}};
    std::string text;
    for (const auto& f : fates) {
        if (f.n == all)
            return all == 1   ? std::string("its one triangle ") + f.one
                   : all == 2 ? std::string("both of its triangles ") + f.more
                              : "all " + std::to_string(all) + " of its triangles " + f.more;
        if (f.n > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(f.n) + " " + (f.n == 1 ? f.one : f.more);
    }
    return text;
}

std::string passDrawn(int pass, const Gl11State& s, const Gl11Triangles& t, bool stencilCleared, bool marked)
{
    const Gl11State::Drawing& d = s.drawing;
    const int all = t.drawn + t.culled + t.outside + t.cut + t.edgeOn;
    std::string text;
    if (all > 0 && t.drawn == 0) {
        const std::string fates = notDrawn(t, all);
        const bool whole = fates.rfind("all ", 0) == 0 || fates.rfind("its ", 0) == 0 || fates.rfind("both ", 0) == 0;
        text = "Draws nothing: " + (whole
                                        ? fates
                                        : "of its " + std::to_string(all) + " triangles, " + fates) + ".";
    } else if (t.drawn < all)
        text = "Draws " + std::to_string(t.drawn) + " of its " + std::to_string(all) + " triangles; " +
               notDrawn(t, all) + ".";
    const bool marks = d.stencilTest && d.stencilOp[2] == GL_REPLACE;
    if (pass == 1 && marks && stencilCleared && t.drawn == 0)
        text += " Nothing is marked.";
    if (pass == 1 && !stencilCleared)
        text += " The stencil was not cleared this frame, as its clear is left out: what earlier frames marked "
                "stays marked.";
    const bool throughMark = d.stencilTest && d.stencilFunc == GL_EQUAL && (d.stencilRef & d.stencilMask) != 0;
    if (pass == 2 && throughMark && t.drawn > 0) {
        if (stencilCleared && !marked)
            text += " Empty: nothing is marked, so nothing passes the [stencil-test|stencil test] and no image "
                    "shows, as a mirror seen from behind shows none.";
        else if (!stencilCleared)
            text += " It passes where the stencil is marked, by this frame or by earlier ones, as the stencil was "
                    "not cleared.";
    }
    return text.size() > 0 && text[0] == ' ' ? text.substr(1) : text;
}

// The parts of the state line, each in words.
static void lineParts(const Gl11State& s, std::string parts[6])
{
    const Gl11State::Drawing& r = s.drawing;
    static const char* const channels[4] = {"red", "green", "blue", "alpha"};
    std::string writes;
    int on = 0;
    for (int k = 0; k < 4; k++)
        if (r.colourMask[k])
            writes += std::string(on++ ? ", " : " ") + channels[k];
    parts[0] = "[mask|colour writes]" + (on ? writes : " none");
    const auto onOff = [](bool b) { return std::string(b ? " on" : " off"); };
    parts[1] = "[depth|depth test]" + onOff(r.depthTest) + ", function GL_LESS";
    const std::string mask = r.stencilMask == ~0u ? "all bits" : std::to_string(r.stencilMask);
    parts[2] = "[stencil-test|stencil test]" + onOff(r.stencilTest) + ", function " + enumText(r.stencilFunc) +
               ", reference " + std::to_string(r.stencilRef) + ", mask " + mask + ", [stencil-ops|on stencil fail] " +
               enumText(r.stencilOp[0]) + ", on depth fail " + enumText(r.stencilOp[1]) + ", on pass " +
               enumText(r.stencilOp[2]);
    parts[3] = "[blending|blending]" + onOff(r.blend);
    if (r.blend)
        parts[3] += ", new colour by " + enumText(r.blendFactors[0]) + ", what is there by " +
                    enumText(r.blendFactors[1]);
    parts[4] = "[culling|culling] of back faces" + onOff(r.cullFace);
    parts[5] = "[clip-plane|clip plane 0]" + onOff(s.clipPlane);
}

std::string stateLine(const Gl11State& before, const Gl11State& after)
{
    std::string was[6], is[6], text;
    lineParts(before, was);
    lineParts(after, is);
    for (int k = 0; k < 6; k++)
        text += (k ? "; " : "") + is[k] + (is[k] == was[k] ? "" : " (just changed)");
    return text;
}

std::string nothingDrawnYet(bool stencilKept)
{
    return stencilKept ? "Nothing of this frame is cleared or drawn yet. Here the colour picture starts black and the "
                         "stencil keeps what was marked before, as this frame's stencil clear is left out."
                       : "Nothing of this frame is cleared or drawn yet. Here both pictures start black, before its "
                         "first clear.";
}
