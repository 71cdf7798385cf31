// The panel's words for a pass, as captions.h says, written onto the end of
// one string part by part, as effects.cpp writes its own.
#include "captions.h"

#include "text.h"
#include "words.h"

#include <GL/gl.h>

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    std::string out = said(colour ? frame_paints_colour : frame_paints_no_colour);
    out += r.depthTest ? "; keeps only what is nearest ([depth|GL_DEPTH_TEST])"
                       : "; ignores depth and writes none ([depth|GL_DEPTH_TEST] off)";
    if (r.stencilTest && r.stencilOp[2] == GL_REPLACE) {
        out += "; marks the [stencil|stencil] with ";
        addNumber(out, r.stencilRef);
        out += " where it draws ([stencil-test|GL_REPLACE])";
    }
    if (r.stencilTest && r.stencilFunc != GL_ALWAYS) {
        out += "; draws only where the stencil ";
        out += r.stencilFunc == GL_EQUAL ? "is " : "passes " + enumText(r.stencilFunc) + " ";
        addNumber(out, r.stencilRef);
        if (r.stencilFunc == GL_EQUAL)
            out += " ([stencil-test|GL_EQUAL])";
    }
    if (r.blend)
        out += "; mixes with what is behind by its alpha ([blending|GL_BLEND])";
    if (r.cullFace)
        out += "; skips faces turned away ([culling|GL_CULL_FACE])";
    if (s.clipPlane)
        out += "; cuts away one side of the clip plane ([clip-plane|GL_CLIP_PLANE0])";
    return out;
}

// What became of the triangles not drawn, of `all`: "100 face away and are
// culled, 28 lie outside the view", or "all 128 of its triangles face away
// and are culled".
static void addNotDrawn(std::string& out, const Gl11Triangles& t, int all)
{
    static const char* const fates[4][2] = {
        {" faces away and is [culling|culled]", " face away and are [culling|culled]"},
        {" lies outside the view", " lie outside the view"},
        {" is cut away by the [clip-plane|clip plane]", " are cut away by the [clip-plane|clip plane]"},
        {" is seen edge on", " are seen edge on"}};
    const int n[4] = {t.culled, t.outside, t.cut, t.edgeOn};
    for (int k = 0; k < 4; k++)
        if (n[k] == all) {
            if (all > 2) {
                out += "all ";
                addNumber(out, all);
            }
            out += all == 1 ? "its one triangle" : all == 2 ? "both of its triangles" : " of its triangles";
            out += fates[k][all > 1];
            return;
        }
    const char* part = "of its ";
    if (t.drawn == 0) {
        out += part;
        addNumber(out, all);
        out += " triangles, ";
    }
    part = "";
    for (int k = 0; k < 4; k++)
        if (n[k] > 0) {
            out += part;
            addNumber(out, n[k]);
            out += fates[k][n[k] > 1];
            part = ", ";
        }
}

std::string passDrawn(int pass, const Gl11State& s, const Gl11Triangles& t, bool stencilCleared, bool marked)
{
    const Gl11State::Drawing& d = s.drawing;
    const int all = t.drawn + t.culled + t.outside + t.cut + t.edgeOn;
    std::string out;
    if (all > 0 && t.drawn == 0) {
        out += " Draws nothing: ";
        addNotDrawn(out, t, all);
        out += ".";
    } else if (t.drawn < all) {
        out += " Draws ";
        addNumber(out, t.drawn);
        out += " of its ";
        addNumber(out, all);
        out += " triangles; ";
        addNotDrawn(out, t, all);
        out += ".";
    }
    const bool marks = d.stencilTest && d.stencilOp[2] == GL_REPLACE;
    if (pass == 1 && marks && stencilCleared && t.drawn == 0)
        out += " Nothing is marked.";
    if (pass == 1 && !stencilCleared)
        out += " The stencil was not cleared this frame, as its clear is left out: what earlier frames marked "
               "stays marked.";
    const bool throughMark = d.stencilTest && d.stencilFunc == GL_EQUAL && (d.stencilRef & d.stencilMask) != 0;
    if (pass == 2 && throughMark && t.drawn > 0) {
        if (stencilCleared && !marked)
            out += " Empty: nothing is marked, so nothing passes the [stencil-test|stencil test] and no image shows.";
        else if (!stencilCleared)
            out += " It passes where the stencil is marked, by this frame or by earlier ones, as the stencil was not "
                   "cleared.";
    }
    return out.empty() ? out : out.substr(1);
}

std::string nothingDrawnYet(bool stencilKept)
{
    return std::string("Nothing of this frame is cleared or drawn yet: here ") +
           (stencilKept ? "the colour starts black and the stencil keeps what was marked before, as this frame's "
                          "stencil clear is left out."
                        : "both pictures start black.");
}
