// The panel's words for a pass, as captions.h says, written onto the end of
// one string part by part, as effects.cpp writes its own, each part a text
// of the page's tables (words.h).
#include "captions.h"

#include "text.h"
#include "words.h"

#include <GL/gl.h>

std::string passCaption(const Gl11State& s)
{
    const Gl11State::Drawing& r = s.drawing;
    const bool colour = r.colourMask[0] || r.colourMask[1] || r.colourMask[2] || r.colourMask[3];
    std::string out = said(colour ? frame_paints_colour : frame_paints_no_colour);
    out += "; ";
    addWord(out, r.depthTest ? frame_keeps_nearest : frame_ignores_depth);
    if (r.stencilTest && r.stencilOp[2] == GL_REPLACE) {
        out += "; ";
        addWord(out, frame_marks_stencil, {r.stencilRef});
    }
    if (r.stencilTest && r.stencilFunc != GL_ALWAYS) {
        out += "; ";
        if (r.stencilFunc == GL_EQUAL)
            addWord(out, frame_only_where_equal, {r.stencilRef});
        else
            addWord(out, frame_only_where_passes, {enumText(r.stencilFunc), r.stencilRef});
    }
    const struct {
        bool on;
        Word word;
    } more[3] = {{r.blend, frame_mixes}, {r.cullFace, frame_skips_back}, {s.clipPlane, frame_cuts_away}};
    for (const auto& m : more)
        if (m.on) {
            out += "; ";
            addWord(out, m.word);
        }
    return out;
}

// What became of the triangles not drawn, of `all`: "100 face away and are
// culled, 28 lie outside the view", or "all 128 of its triangles face away
// and are culled".
static void addNotDrawn(std::string& out, const Gl11Triangles& t, int all)
{
    static const Word whole[4] = {frame_all_culled, frame_all_outside, frame_all_cut, frame_all_edge_on};
    static const Word some[4] = {frame_some_culled, frame_some_outside, frame_some_cut, frame_some_edge_on};
    const int n[4] = {t.culled, t.outside, t.cut, t.edgeOn};
    for (int k = 0; k < 4; k++)
        if (n[k] == all) {
            const std::string them = all == 1   ? said(frame_its_one_triangle)
                                     : all == 2 ? said(frame_both_its_triangles)
                                                : said(frame_all_its_triangles, {all});
            return addWord(out, whole[k], {them, all});
        }
    std::string fates;
    for (int k = 0; k < 4; k++)
        if (n[k] > 0) {
            if (!fates.empty())
                fates += ", ";
            addWord(fates, some[k], {n[k]});
        }
    if (t.drawn == 0)
        addWord(out, frame_of_its_triangles, {all, fates});
    else
        out += fates;
}

std::string passDrawn(int pass, const Gl11State& s, const Gl11Triangles& t, bool stencilCleared, bool marked)
{
    const Gl11State::Drawing& d = s.drawing;
    const int all = t.drawn + t.culled + t.outside + t.cut + t.edgeOn;
    std::string out, notDrawn;
    if (t.drawn < all)
        addNotDrawn(notDrawn, t, all);
    // Its sentences, each after a space, the first one's taken off below.
    if (all > 0 && t.drawn == 0)
        addWord(out += ' ', frame_draws_nothing, {notDrawn});
    else if (t.drawn < all)
        addWord(out += ' ', frame_draws_some, {t.drawn, all, notDrawn});
    const bool marks = d.stencilTest && d.stencilOp[2] == GL_REPLACE;
    if (pass == 1 && marks && stencilCleared && t.drawn == 0)
        addWord(out += ' ', frame_nothing_marked);
    if (pass == 1 && !stencilCleared)
        addWord(out += ' ', frame_stencil_kept);
    const bool throughMark = d.stencilTest && d.stencilFunc == GL_EQUAL && (d.stencilRef & d.stencilMask) != 0;
    if (pass == 2 && throughMark && t.drawn > 0) {
        if (stencilCleared && !marked)
            addWord(out += ' ', frame_image_empty);
        else if (!stencilCleared)
            addWord(out += ' ', frame_image_through_old_marks);
    }
    return out.empty() ? out : out.substr(1);
}

std::string nothingDrawnYet(bool stencilKept)
{
    return said(stencilKept ? frame_nothing_yet_kept : frame_nothing_yet);
}
