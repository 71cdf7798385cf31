// What the calls of a kept frame did, as effects.h says. The words, each a
// text of the page's tables (words.h), are written onto the end of one
// string, part by part: the page's download would pay for each string made
// and joined.
#include "effects.h"

#include "text.h"
#include "words.h"

#include <GL/gl.h>

#include <cstring>

// Whether a matrix flips space, as a mirror does: its upper 3 x 3 has a
// negative determinant.
static bool mirrors(const float* m)
{
    // The matrix is stored by columns, so m[0], m[4] and m[8] are its first row and the expansion
    // runs along that; the translation in m[12] to m[14] plays no part. A scale by (1, -1, 1)
    // gives 1 * (-1 * 1) = -1, a mirror; by (-1, -1, 1) it gives 1, only a turn.
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
               m[8] * (m[1] * m[6] - m[5] * m[2]) <
           0;
}

// The capabilities the panel names, each with its name and its words for
// on and off (which agree with the name in some languages), and where the
// state keeps each.
static const struct {
    // The row's place in this table is the index that capability() returns and capabilityOn()
    // takes, so the rows must keep the order of the array there.
    unsigned cap;
    Word name, on, off;
} capabilities[] = {
    {GL_DEPTH_TEST, frame_cap_depth_test, frame_cap_depth_test_on, frame_cap_depth_test_off},
    {GL_STENCIL_TEST, frame_cap_stencil_test, frame_cap_stencil_test_on, frame_cap_stencil_test_off},
    {GL_CULL_FACE, frame_cap_culling, frame_cap_culling_on, frame_cap_culling_off},
    {GL_BLEND, frame_cap_blending, frame_cap_blending_on, frame_cap_blending_off},
    {GL_LIGHTING, frame_cap_lighting, frame_cap_lighting_on, frame_cap_lighting_off},
    {GL_LIGHT0, frame_cap_light_0, frame_cap_light_0_on, frame_cap_light_0_off},
    {GL_COLOR_MATERIAL, frame_cap_colour_material, frame_cap_colour_material_on, frame_cap_colour_material_off},
    {GL_CLIP_PLANE0, frame_cap_clip_plane, frame_cap_clip_plane_on, frame_cap_clip_plane_off}};

// Finds a capability's row in the table, or -1 for one the panel has no words for. The bound is
// the table's length and has to grow with it.
static int capability(unsigned cap)
{
    for (int k = 0; k < 8; k++)
        if (capabilities[k].cap == cap)
            return k;
    return -1;
}

static bool capabilityOn(const Gl11State& s, int k)
{
    // In the order of the table's rows: row 0 is the depth test, row 7 the clip plane. A row added
    // there needs its flag here and a larger 8 in both functions, or names and flags no longer
    // match.
    const bool on[8] = {s.drawing.depthTest, s.drawing.stencilTest, s.drawing.cullFace, s.drawing.blend,
                        s.lighting,          s.light0,              s.colourMaterial,   s.clipPlane};
    return on[k];
}

// A colour: (1, 1, 0), alpha 0.3.
static void addColour(std::string& out, const float colour[4])
{
    // Colour and alpha are made as separate strings because the table's text takes them as two
    // values and places each itself.
    std::string rgb, alpha;
    addValues(rgb, colour, 3);
    addValue(alpha, colour[3]);
    addWord(out, frame_colour, {rgb, alpha});
}

// The same words as a string of their own, for sentences that take a colour as one of their values
// and for comparing two colours as they read.
static std::string colourText(const float colour[4])
{
    std::string text;
    addColour(text, colour);
    return text;
}

static std::string valuesText(const float* values, int count)
{
    std::string text;
    addValues(text, values, count);
    return text;
}

// Where the light is: a point, or a direction.
static void addLight(std::string& out, const Gl11State& s)
{
    const float* p = s.lightPosition;
    const float at[3] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    // The position is homogeneous: with w = 0 it is a direction and x, y, z are told as they are,
    // the quotients above being left unused; otherwise the point is x, y, z divided by w, so (2,
    // 4, 6, 2) is told as (1, 2, 3).
    addWord(out, p[3] == 0 ? frame_light_direction : frame_light_point, {valuesText(p[3] == 0 ? p : at, 3)});
}

// What a call sets, one of the state's parts: its name, and its value.
enum Aspect {
    // aspectName() indexes its table by these values, so a new aspect has to go in at the same
    // place in both.
    noAspect, viewportAspect, clearColourAspect, capabilityAspect, matrixModeAspect, lightDiffuseAspect,
    ambientAspect, clipPlaneAspect, writesAspect, stencilFuncAspect, stencilOpAspect, blendAspect, colourAspect,
    normalAspect, lightAspect
};

// Sorts a call by the part of the state it sets. addEffect() and effectLine() choose their
// sentence by it; noAspect is for calls that set none of these parts, such as clears, matrix calls
// and vertices.
static Aspect aspectOf(const Gl11Call& c)
{
    switch (c.name) {
    case gl11Viewport:
        return viewportAspect;
    case gl11ClearColor:
        return clearColourAspect;
    case gl11Enable:
    case gl11Disable:
        // A capability outside the table must not become a capabilityAspect: aspectName() and
        // addAspect() index the table with capability()'s answer unchecked, and -1 would read
        // before its start.
        return capability(unsigned(c.args[0])) >= 0 ? capabilityAspect : noAspect;
    case gl11MatrixMode:
        return matrixModeAspect;
    case gl11Lightfv:
        // The second argument is the light's parameter; one other than GL_DIFFUSE is told as the
        // light's position.
        return unsigned(c.args[1]) == GL_DIFFUSE ? lightDiffuseAspect : lightAspect;
    case gl11LightModelfv:
        return ambientAspect;
    case gl11ClipPlane:
        return clipPlaneAspect;
    case gl11ColorMask:
        return writesAspect;
    case gl11StencilFunc:
        return stencilFuncAspect;
    case gl11StencilOp:
        return stencilOpAspect;
    case gl11BlendFunc:
        return blendAspect;
    case gl11Color4f:
    case gl11Color3f:
        return colourAspect;
    case gl11Normal3f:
        return normalAspect;
    default:
        return noAspect;
    }
}

// What an aspect is called where a call sets it, by its Aspect; noAspect
// has no name, and a capability's is its own.
static std::string aspectName(Aspect a, unsigned cap)
{
    // In the order of Aspect. wordCount, which is no text's number, stands where there is no name
    // to give.
    static const Word names[] = {
        wordCount,               frame_aspect_viewport,   frame_aspect_clear_colour,  wordCount,
        frame_aspect_matrix_mode, frame_aspect_light_diffuse, frame_aspect_ambient,  frame_aspect_clip_plane,
        frame_aspect_writes,     frame_aspect_stencil_func, frame_aspect_stencil_op, frame_aspect_blend,
        frame_aspect_colour,     frame_aspect_normal,     frame_aspect_light};
    // Has to come before the lookup, where this aspect has no name. `cap` is read in this case
    // alone and must be in the capabilities table.
    if (a == capabilityAspect)
        return said(capabilities[capability(cap)].name);
    return names[a] == wordCount ? "" : said(names[a]);
}

// Writes the value that `s` holds for one aspect, not what a call asked for. The same code can so
// describe the state before and after a call, and addSets() and stateLine() find changes by
// comparing the two texts. `cap` matters for capabilityAspect only; other callers may pass 0.
static void addAspect(std::string& out, Aspect a, const Gl11State& s, unsigned cap)
{
    static const Word channels[4] = {frame_writes_red, frame_writes_green, frame_writes_blue, frame_writes_alpha};
    const Gl11State::Drawing& d = s.drawing;
    // `out` may already hold text, so whether a channel has been written yet is judged from this
    // length and not from `out` being empty.
    const size_t from = out.size();
    switch (a) {
    case viewportAspect:
        // Size first, then corner: a viewport kept as {0, 0, 640, 480} passes 640, 480, 0, 0.
        addWord(out, frame_viewport, {d.viewport[2], d.viewport[3], d.viewport[0], d.viewport[1]});
        break;
    case clearColourAspect:
        addColour(out, d.clearColour);
        break;
    case capabilityAspect: {
        const auto& c = capabilities[capability(cap)];
        addWord(out, capabilityOn(s, capability(cap)) ? c.on : c.off);
        break;
    }
    case matrixModeAspect:
        addWord(out, s.projectionMode ? frame_mode_projection : frame_mode_modelview);
        break;
    case lightDiffuseAspect:
        addColour(out, s.lightDiffuse);
        break;
    case ambientAspect:
        addColour(out, s.modelAmbient);
        break;
    case clipPlaneAspect:
        addValues(out, s.clipEquation, 4);
        break;
    case writesAspect:
        for (int k = 0; k < 4; k++)
            if (d.colourMask[k]) {
                if (out.size() != from)
                    out += ", ";
                addWord(out, channels[k]);
            }
        // Nothing was added, so all four channels are masked off, and that is said in words
        // instead of leaving a gap.
        if (out.size() == from)
            addWord(out, frame_writes_none);
        break;
    case stencilFuncAspect: {
        std::string mask;
        // A mask of all ones gets words of its own; the cast to int below would turn it into -1.
        if (d.stencilMask == ~0u)
            addWord(mask, frame_all_bits);
        else
            addNumber(mask, int(d.stencilMask));
        addWord(out, frame_stencil_func, {enumText(d.stencilFunc), d.stencilRef, mask});
        break;
    }
    case stencilOpAspect:
        addWord(out, frame_stencil_op, {enumText(d.stencilOp[0]), enumText(d.stencilOp[1]), enumText(d.stencilOp[2])});
        break;
    case blendAspect:
        addWord(out, frame_blend_func, {enumText(d.blendFactors[0]), enumText(d.blendFactors[1])});
        break;
    case colourAspect:
        addColour(out, s.colour);
        break;
    case normalAspect:
        addValues(out, s.normal, 3);
        break;
    case lightAspect: {
        std::string place;
        addLight(place, s);
        addWord(out, frame_light_at, {place});
        break;
    }
    case noAspect:
        break;
    }
}

// "Sets the colour to (1, 1, 0), alpha 0.3, as it already was: unchanged."
static void addSets(std::string& out, Aspect a, unsigned cap, const Gl11State& before, const Gl11State& after)
{
    // The two values are compared as text, so a difference the words do not show counts as
    // unchanged, and the reader never sees "from X to X".
    std::string now, was;
    addAspect(now, a, after, cap);
    addAspect(was, a, before, cap);
    if (now == was)
        addWord(out, frame_sets_same, {aspectName(a, cap), now});
    else
        addWord(out, frame_sets, {aspectName(a, cap), now, was});
}

static void addMatrixEffect(std::string& out, const Gl11Call& c, const Gl11State& before, const Gl11State& after)
{
    // The matrix mode picks which matrix the call worked on. The matrix calls leave the mode
    // alone, so the state before serves for both.
    const bool projection = before.projectionMode;
    const double* a = c.args;
    const float three[3] = {float(a[0]), float(a[1]), float(a[2])};
    const std::string matrix = said(projection ? frame_matrix_projection : frame_matrix_modelview);
    // The state keeps the index of the top matrix, counted from 0, and the panel counts from 1: a
    // push from index 0 leaves the top at 1, told as depth 2.
    const int depth = (projection ? after.projectionTop : after.modelviewTop) + 1;
    switch (c.name) {
    case gl11LoadIdentity:
        return addWord(out, frame_matrix_identity, {matrix});
    case gl11Translatef:
        return addWord(out, frame_matrix_move, {matrix, valuesText(three, 3)});
    case gl11Rotatef: {
        std::string angle, axis;
        addValue(angle, a[0]);
        addValues(axis, a + 1, 3);
        return addWord(out, frame_matrix_turn, {matrix, angle, axis});
    }
    case gl11Scalef:
        // The product of the factors is negative when one or three of them are, which is when the
        // scale flips space: (1, -1, 1) gives -1 and is a mirror, (-1, -1, 1) gives 1 and is a
        // plain scale.
        return addWord(out, a[0] * a[1] * a[2] < 0 ? frame_matrix_mirror : frame_matrix_scale,
                       {matrix, valuesText(three, 3)});
    case gl11Frustum:
        return addWord(out, frame_matrix_lens, {matrix});
    case gl11LookAt:
        return addWord(out, frame_matrix_camera, {matrix, valuesText(three, 3)});
    default:
        // addEffect() sends only matrix calls here, so what is left is a push or a pop.
        return addWord(out, c.name == gl11PushMatrix ? frame_matrix_push : frame_matrix_pop, {matrix, depth});
    }
}

static void addClear(std::string& out, const Gl11State& s, unsigned mask)
{
    // The buffers are gathered first, since the sentence takes the whole list as one value and a
    // mask with none of the three bits needs another sentence.
    std::string buffers;
    if (mask & GL_COLOR_BUFFER_BIT)
        addWord(buffers, frame_clear_colour, {colourText(s.drawing.clearColour)});
    // The comma goes onto `buffers` before addWord() writes there, and only when a buffer is
    // already listed, so depth alone starts without one.
    if (mask & GL_DEPTH_BUFFER_BIT)
        addWord(buffers += buffers.empty() ? "" : ", ", frame_clear_depth);
    if (mask & GL_STENCIL_BUFFER_BIT)
        addWord(buffers += buffers.empty() ? "" : ", ", frame_clear_stencil);
    if (buffers.empty())
        addWord(out, frame_clears_nothing);
    else
        addWord(out, frame_clears, {buffers});
}

// "2 of its 2 triangles drawn, 1 culled as facing away", of a quad, or of
// their triangles for a run of them.
static void addTriangles(std::string& out, const Gl11Triangles& t, bool run)
{
    static const Word fates[4] = {frame_tri_culled, frame_tri_outside, frame_tri_cut, frame_tri_edge_on};
    // In the order of `fates`, as the loop below pairs the two by index.
    const int n[4] = {t.culled, t.outside, t.cut, t.edgeOn};
    // The total is the sum of the five counts: 1 drawn and 1 culled are told as 1 of 2. Fates with
    // a count of 0 are then passed over.
    addWord(out, run ? frame_run_triangles : frame_quad_triangles,
            {t.drawn, t.drawn + t.culled + t.outside + t.cut + t.edgeOn});
    for (int k = 0; k < 4; k++)
        if (n[k] > 0)
            addWord(out += ", ", fates[k], {n[k]});
}

static void addEffect(std::string& out, const Gl11Frame& frame, int i, const Gl11State& before, const Gl11State& after)
{
    const Gl11Call& c = frame.calls[size_t(i)];
    const unsigned e = unsigned(c.args[0]);
    const Aspect a = aspectOf(c);
    // The light is taken before the other aspects because its sentence also needs the matrix it
    // was placed under. GL transforms a light's position by the model-view matrix at the moment of
    // glLightfv, so a mirroring matrix puts the light at its mirrored place.
    if (a == lightAspect) {
        std::string at, mirror, now, was;
        addAspect(at, a, after, e);
        if (mirrors(after.modelview[after.modelviewTop])) {
            addWord(mirror, frame_light_mirrored);
            // By the last glScalef made that mirrors.
            for (int k = i - 1; k >= 0; k--) {
                const Gl11Call& s = frame.calls[size_t(k)];
                if (s.name == gl11Scalef && s.args[0] * s.args[1] * s.args[2] < 0 && !heldBack(frame, k)) {
                    // Replaces the general words with ones that name the call. When the search
                    // meets no such glScalef, the general words stay.
                    mirror = said(frame_light_mirrored_by, {callText(s)});
                    break;
                }
            }
        }
        addLight(now, after);
        addLight(was, before);
        if (now == was)
            addWord(out, frame_places_light_same, {at, mirror});
        else
            addWord(out, frame_places_light, {at, mirror, was});
        return;
    }
    // Calls that set a named part end here, so the glEnable and glDisable cases below are reached
    // only for capabilities the table does not hold.
    if (a != noAspect)
        return addSets(out, a, e, before, after);
    switch (c.name) {
    case gl11Clear:
        return addClear(out, after, e);
    case gl11Enable:
    case gl11Disable:
        return addWord(out, c.name == gl11Enable ? frame_turns_on : frame_turns_off, {enumText(e)});
    case gl11LoadIdentity:
    case gl11PushMatrix:
    case gl11PopMatrix:
    case gl11Translatef:
    case gl11Rotatef:
    case gl11Scalef:
    case gl11Frustum:
    case gl11LookAt:
        return addMatrixEffect(out, c, before, after);
    case gl11Vertex3f: {
        // Each fourth corner since its glBegin closes a quad.
        int corner = 0;
        // Counts back from this call, itself included, to the glBegin: the fourth corner gives 4
        // and closes a quad, the sixth gives 6 % 4 = 2 and does not.
        for (int k = i; k >= 0 && frame.calls[size_t(k)].name != gl11Begin; k--)
            corner += frame.calls[size_t(k)].name == gl11Vertex3f;
        const std::string colour = colourText(after.colour), normal = valuesText(after.normal, 3);
        if (corner % 4 != 0)
            return addWord(out, frame_corner, {colour, normal});
        std::string triangles;
        addTriangles(triangles, trianglesOf(frame, i, i), false);
        return addWord(out, frame_corner_closes, {colour, normal, triangles});
    }
    default:
        break;
    }
    addWord(out, c.name == gl11Flush           ? frame_flush
                 : c.name == gl11ColorMaterial ? frame_colour_material
                 : c.name == gl11Begin         ? frame_begin
                 : c.name == gl11End           ? frame_end
                 : c.name == gl11SwapBuffers   ? frame_swap
                                               : frame_asks);
}

// Takes one of three ways: a single call that was left out, a single call that was made, told by
// addEffect(), or a run of several, told as a whole by its quads, colours and normal.
std::string effectLine(const Gl11Frame& frame, int first, int last, const Gl11State& before, const Gl11State& after)
{
    std::string out;
    if (first == last && heldBack(frame, first)) {
        // What it would have set stays as it was.
        const Gl11Call& c = frame.calls[size_t(first)];
        const Aspect a = aspectOf(c);
        addWord(out, frame_left_out);
        if (c.name == gl11Clear)
            addWord(out += ' ', frame_buffers_kept);
        // A call without an aspect, glClear among them, has no value to report as staying.
        if (a == noAspect)
            return out;
        std::string stays;
        addAspect(stays, a, after, unsigned(c.args[0]));
        addWord(out += ' ', frame_stays, {aspectName(a, unsigned(c.args[0])), stays});
        return out;
    }
    if (first == last) {
        addEffect(out, frame, first, before, after);
        return out;
    }
    // The colours set in the run, the first two unlike each other.
    int corners = 0, colours = 0;
    // At most two colours are kept. The second is stored only if it differs from the first, so
    // red, red, blue keeps red and blue; once both places are filled, later colours are not looked
    // at.
    float set[2][4];
    for (int i = first; i <= last; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        corners += c.name == gl11Vertex3f;
        if ((c.name == gl11Color4f || c.name == gl11Color3f) && colours < 2) {
            // glColor3f carries no alpha, and GL sets it to 1.
            const float colour[4] = {float(c.args[0]), float(c.args[1]), float(c.args[2]),
                                     c.name == gl11Color4f ? float(c.args[3]) : 1.0f};
            if (colours == 0 || std::memcmp(set[0], colour, sizeof colour) != 0)
                std::memcpy(set[colours++], colour, sizeof colour);
        }
    }
    std::string triangles;
    addTriangles(triangles, trianglesOf(frame, first, last), true);
    // A run that sets no colour draws with the one in force before it.
    const std::string colour = colourText(colours ? set[0] : before.colour), normal = valuesText(after.normal, 3);
    if (colours > 1)
        addWord(out, frame_run_drawn_two, {corners / 4, triangles, colour, colourText(set[1]), normal});
    else
        addWord(out, frame_run_drawn, {corners / 4, triangles, colour, normal});
    // The colour left in force matters beyond the run, as the calls after it draw with it until
    // another is set.
    const std::string now = colourText(after.colour), was = colourText(before.colour);
    out += ' ';
    if (now == was)
        addWord(out, frame_colour_ends_same);
    else
        addWord(out, frame_colour_ends, {now, was});
    return out;
}

// Part `k` of the state line.
static void addPart(std::string& out, int k, const Gl11State& s)
{
    // The part numbers are those of stateLine()'s loop, 0 to 5, the last being the default; a
    // further part needs a case here and a higher bound there.
    const Gl11State::Drawing& d = s.drawing;
    std::string value, more;
    switch (k) {
    case 0:
        addAspect(value, writesAspect, s, 0);
        return addWord(out, frame_state_writes, {value});
    case 1:
        return addWord(out, d.depthTest ? frame_state_depth_on : frame_state_depth_off);
    // Function and operations are passed along even with the test off, unlike the blend factors
    // below, which are told only while blending is on. A glBlendFunc made with blending off
    // therefore does not mark that part as changed.
    case 2:
        addAspect(value, stencilFuncAspect, s, 0);
        addAspect(more, stencilOpAspect, s, 0);
        return addWord(out, d.stencilTest ? frame_state_stencil_on : frame_state_stencil_off, {value, more});
    case 3:
        if (!d.blend)
            return addWord(out, frame_state_blend_off);
        addAspect(value, blendAspect, s, 0);
        return addWord(out, frame_state_blend_on, {value});
    case 4:
        return addWord(out, d.cullFace ? frame_state_cull_on : frame_state_cull_off);
    default:
        return addWord(out, s.clipPlane ? frame_state_clip_on : frame_state_clip_off);
    }
}

std::string stateLine(const Gl11State& before, const Gl11State& after)
{
    std::string out;
    // Each part is written for both states and the texts are compared, so a part counts as changed
    // exactly when its words differ.
    for (int k = 0; k < 6; k++) {
        std::string is, was;
        addPart(is, k, after);
        addPart(was, k, before);
        if (k)
            out += "; ";
        if (is != was)
            addWord(out, frame_just_changed, {is});
        else
            out += is;
    }
    return out;
}

std::string matrixCaption(bool projection, int calls, const Gl11State& before, const Gl11State& after)
{
    const int top = projection ? after.projectionTop : after.modelviewTop;
    const float* now = projection ? after.projection[top] : after.modelview[top];
    const float* was = projection ? before.projection[before.projectionTop] : before.modelview[before.modelviewTop];
    // A different place on the stack counts as a change by itself: glPushMatrix copies the top
    // matrix, so the sixteen values are equal although the top has moved.
    const bool changed = top != (projection ? before.projectionTop : before.modelviewTop) ||
                         std::memcmp(now, was, sizeof(Gl11Matrix)) != 0;
    // Asked of the model-view matrix alone. A usual glFrustum matrix negates z and so has a
    // negative determinant too, and would be called mirrored with no mirror in the scene.
    const bool mirrored = !projection && mirrors(now);
    const Word caption = changed ? mirrored ? frame_matrix_changed_mirrored : frame_matrix_changed
                         : mirrored ? frame_matrix_unchanged_mirrored
                                    : frame_matrix_unchanged;
    return said(caption, {said(projection ? frame_matrix_caption_projection : frame_matrix_caption_modelview), top + 1,
                          calls});
}

std::string matrixRows(const Gl11Matrix& m)
{
    std::string out;
    for (int row = 0; row < 4; row++) {
        // Stored by columns, so a row is gathered in steps of 4: row 0 is m[0], m[4], m[8], m[12],
        // with the translation in x last.
        const float values[4] = {m[row], m[4 + row], m[8 + row], m[12 + row]};
        out += "\n";
        addValues(out, values, 4);
    }
    return out;
}

// Replays colour and normal from the frame's start and prints only the calls from `first` on. GL
// keeps both from call to call, so a corner may use values set long before the run.
std::string runLines(const Gl11Frame& frame, int first, int last)
{
    float colour[4], normal[3];
    std::memcpy(colour, frame.start.colour, sizeof colour);
    std::memcpy(normal, frame.start.normal, sizeof normal);
    std::string out;
    for (int i = 0; i <= last; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        // A call held back still gets its line, marked as left out, but must not touch the
        // replayed colour or normal, or later corners would be listed with values they never had.
        const bool made = !heldBack(frame, i);
        if (made && (c.name == gl11Color4f || c.name == gl11Color3f))
            for (int k = 0; k < 4; k++)
                colour[k] = k < 3 || c.name == gl11Color4f ? float(c.args[k]) : 1.0f;
        if (made && c.name == gl11Normal3f)
            for (int k = 0; k < 3; k++)
                normal[k] = float(c.args[k]);
        // Stands after the tracking above, so that calls before the run still count towards what
        // its corners are drawn with.
        if (i < first)
            continue;
        addNumber(out, i);
        out += "\t";
        const std::string call = c.name == gl11Vertex3f
                                     ? said(frame_run_corner, {callText(c), colourText(colour), valuesText(normal, 3)})
                                     : callText(c);
        if (made)
            out += call;
        else
            addWord(out, frame_listed_left_out, {call});
        out += "\n";
    }
    return out;
}
