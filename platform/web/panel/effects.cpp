// What the calls of a kept frame did, as effects.h says. The words are
// written onto the end of one string, part by part: the page's download
// would pay for each string made and joined.
#include "effects.h"

#include "text.h"

#include <GL/gl.h>

#include <cstring>

// Whether a matrix flips space, as a mirror does: its upper 3 x 3 has a
// negative determinant.
static bool mirrors(const float* m)
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
               m[8] * (m[1] * m[6] - m[5] * m[2]) <
           0;
}

// The capabilities the panel names, and where the state keeps each.
static const struct {
    unsigned cap;
    const char* name;
} capabilities[] = {{GL_DEPTH_TEST, "the [depth|depth test]"},
                    {GL_STENCIL_TEST, "the [stencil-test|stencil test]"},
                    {GL_CULL_FACE, "[culling|culling] of back faces"},
                    {GL_BLEND, "[blending|blending]"},
                    {GL_LIGHTING, "lighting"},
                    {GL_LIGHT0, "light 0"},
                    {GL_COLOR_MATERIAL, "the colour as the material"},
                    {GL_CLIP_PLANE0, "[clip-plane|clip plane 0]"}};

static int capability(unsigned cap)
{
    for (int k = 0; k < 8; k++)
        if (capabilities[k].cap == cap)
            return k;
    return -1;
}

static bool capabilityOn(const Gl11State& s, int k)
{
    const bool on[8] = {s.drawing.depthTest, s.drawing.stencilTest, s.drawing.cullFace, s.drawing.blend,
                        s.lighting,          s.light0,              s.colourMaterial,   s.clipPlane};
    return on[k];
}

static void addLight(std::string& out, const Gl11State& s)
{
    const float* p = s.lightPosition;
    const float at[3] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    if (p[3] == 0)
        out += "the direction ";
    addValues(out, p[3] == 0 ? p : at, 3);
}

// What a call sets, one of the state's parts: its name, and its value.
enum Aspect {
    noAspect, viewportAspect, clearColourAspect, capabilityAspect, matrixModeAspect, lightDiffuseAspect,
    ambientAspect, clipPlaneAspect, writesAspect, stencilFuncAspect, stencilOpAspect, blendAspect, colourAspect,
    normalAspect, lightAspect
};

static Aspect aspectOf(const Gl11Call& c)
{
    switch (c.name) {
    case gl11Viewport:
        return viewportAspect;
    case gl11ClearColor:
        return clearColourAspect;
    case gl11Enable:
    case gl11Disable:
        return capability(unsigned(c.args[0])) >= 0 ? capabilityAspect : noAspect;
    case gl11MatrixMode:
        return matrixModeAspect;
    case gl11Lightfv:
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

static const char* aspectName(Aspect a, unsigned cap)
{
    static const char* const names[] = {
        "", "the viewport", "the clear colour", "", "the matrix the matrix calls change", "the light's diffuse colour",
        "the ambient light",
        ("[clip-plane|clip plane 0], as (a, b, c, d) in [matrices|eye coordinates] keeping where a x + b y + c z + d "
         "is 0 or more,"),
        "the [mask|colour writes]", "the [stencil-test|stencil test]", "the [stencil-test|stencil operations]",
        "[blending|blending]", "the colour", "the normal", "the light"};
    return a == capabilityAspect ? capabilities[capability(cap)].name : names[a];
}

static void addAspect(std::string& out, Aspect a, const Gl11State& s, unsigned cap)
{
    static const char* const channels[4] = {"red", "green", "blue", "alpha"};
    const Gl11State::Drawing& d = s.drawing;
    const size_t from = out.size();
    switch (a) {
    case viewportAspect:
        addNumber(out, d.viewport[2]);
        out += " by ";
        addNumber(out, d.viewport[3]);
        out += " pixels from ";
        addNumber(out, d.viewport[0]);
        out += ", ";
        addNumber(out, d.viewport[1]);
        break;
    case clearColourAspect:
        addColour(out, d.clearColour);
        break;
    case capabilityAspect:
        out += capabilityOn(s, capability(cap)) ? "on" : "off";
        break;
    case matrixModeAspect:
        out += s.projectionMode ? "the projection" : "the [matrices|model-view]";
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
                out += channels[k];
            }
        if (out.size() == from)
            out += "none";
        break;
    case stencilFuncAspect:
        out += "function ";
        out += enumText(d.stencilFunc);
        out += ", reference ";
        addNumber(out, d.stencilRef);
        out += ", mask ";
        if (d.stencilMask == ~0u)
            out += "all bits";
        else
            addNumber(out, int(d.stencilMask));
        break;
    case stencilOpAspect:
        out += enumText(d.stencilOp[0]);
        out += " on stencil fail, ";
        out += enumText(d.stencilOp[1]);
        out += " on depth fail, ";
        out += enumText(d.stencilOp[2]);
        out += " on pass";
        break;
    case blendAspect:
        out += "the new colour by ";
        out += enumText(d.blendFactors[0]);
        out += ", what is there by ";
        out += enumText(d.blendFactors[1]);
        break;
    case colourAspect:
        addColour(out, s.colour);
        break;
    case normalAspect:
        addValues(out, s.normal, 3);
        break;
    case lightAspect:
        out += "at ";
        addLight(out, s);
        out += " in [matrices|eye coordinates]";
        break;
    case noAspect:
        break;
    }
}

// "Sets the colour to (1, 1, 0), alpha 0.3, as it already was: unchanged."
static void addSets(std::string& out, Aspect a, unsigned cap, const Gl11State& before, const Gl11State& after)
{
    std::string now, was;
    addAspect(now, a, after, cap);
    addAspect(was, a, before, cap);
    out += "Sets ";
    out += aspectName(a, cap);
    out += " to ";
    out += now;
    if (now == was) {
        out += ", as it already was: unchanged.";
        return;
    }
    out += "; it was ";
    out += was;
    out += ".";
}

static void addMatrixEffect(std::string& out, const Gl11Call& c, const Gl11State& before, const Gl11State& after)
{
    const bool projection = before.projectionMode;
    const double* a = c.args;
    const float three[3] = {float(a[0]), float(a[1]), float(a[2])};
    out += c.name == gl11LoadIdentity ? "Sets " : c.name == gl11PushMatrix ? "Keeps a copy of "
           : c.name == gl11PopMatrix  ? "Takes "
                                      : "Multiplies ";
    out += projection ? "the projection matrix" : "the [matrices|model-view matrix]";
    switch (c.name) {
    case gl11LoadIdentity:
        out += " to the identity";
        break;
    case gl11Translatef:
        out += " by a move of ";
        addValues(out, three, 3);
        break;
    case gl11Rotatef:
        out += " by a turn of ";
        addValue(out, a[0]);
        out += " degrees about ";
        addValues(out, a + 1, 3);
        break;
    case gl11Scalef:
        out += " by a scale of ";
        addValues(out, three, 3);
        if (a[0] * a[1] * a[2] < 0)
            out += ": a [mirrored|mirror], which also turns each face's [winding|winding] the other way";
        break;
    case gl11Frustum:
        out += " by the lens's perspective";
        break;
    case gl11LookAt:
        out += " by the view of a camera at ";
        addValues(out, three, 3);
        break;
    default:
        out += c.name == gl11PushMatrix ? " on its stack, now " : " back from its stack, now ";
        addNumber(out, (projection ? after.projectionTop : after.modelviewTop) + 1);
        out += " deep";
    }
    out += ". Its values are below.";
}

static void addClear(std::string& out, const Gl11State& s, unsigned mask)
{
    out += "Clears";
    const char* part = " ";
    if (mask & GL_COLOR_BUFFER_BIT) {
        out += " the colour buffer to the clear colour ";
        addColour(out, s.drawing.clearColour);
        part = ", ";
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        out += part;
        out += "the depth buffer to the farthest depth, 1";
        part = ", ";
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        out += part;
        out += "the [stencil|stencil buffer] to 0";
    }
    out += ". It sets no state.";
}

// "2 of its 2 triangles drawn, 1 culled as facing away".
static void addTriangles(std::string& out, const Gl11Triangles& t, const char* whose)
{
    static const char* const fates[4] = {" [culling|culled] as facing away", " outside the view",
                                         " cut away by the [clip-plane|clip plane]", " seen edge on"};
    const int n[4] = {t.culled, t.outside, t.cut, t.edgeOn};
    addNumber(out, t.drawn);
    out += whose;
    addNumber(out, t.drawn + t.culled + t.outside + t.cut + t.edgeOn);
    out += " triangles drawn";
    for (int k = 0; k < 4; k++)
        if (n[k] > 0) {
            out += ", ";
            addNumber(out, n[k]);
            out += fates[k];
        }
}

static void addEffect(std::string& out, const Gl11Frame& frame, int i, const Gl11State& before, const Gl11State& after)
{
    const Gl11Call& c = frame.calls[size_t(i)];
    const unsigned e = unsigned(c.args[0]);
    const Aspect a = aspectOf(c);
    if (a == lightAspect) {
        out += "Places the light ";
        addAspect(out, a, after, e);
        out += ", through the model-view matrix now";
        if (mirrors(after.modelview[after.modelviewTop])) {
            out += ", which is [mirrored|mirrored]";
            // By the last glScalef made that mirrors.
            for (int k = i - 1; k >= 0; k--) {
                const Gl11Call& s = frame.calls[size_t(k)];
                if (s.name == gl11Scalef && s.args[0] * s.args[1] * s.args[2] < 0 && !heldBack(frame, k)) {
                    out += " by ";
                    out += callText(s);
                    break;
                }
            }
            out += ": the light is mirrored through the floor with the image";
        }
        std::string now, was;
        addLight(now, after);
        addLight(was, before);
        out += now == was ? ", where it already was." : "; it was at " + was + ".";
        return;
    }
    if (a != noAspect)
        return addSets(out, a, e, before, after);
    switch (c.name) {
    case gl11Clear:
        return addClear(out, after, e);
    case gl11Enable:
    case gl11Disable:
        out += "Turns ";
        out += enumText(e);
        out += c.name == gl11Enable ? " on." : " off.";
        return;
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
        out += "A corner, with the colour ";
        addColour(out, after.colour);
        out += " and the normal ";
        addValues(out, after.normal, 3);
        out += " in force";
        // Each fourth corner since its glBegin closes a quad.
        int corner = 0;
        for (int k = i; k >= 0 && frame.calls[size_t(k)].name != gl11Begin; k--)
            corner += frame.calls[size_t(k)].name == gl11Vertex3f;
        if (corner % 4 == 0) {
            out += "; it closes a quad: ";
            addTriangles(out, trianglesOf(frame, i, i), " of its ");
        }
        out += ".";
        return;
    }
    default:
        break;
    }
    out += c.name == gl11Flush           ? "Draws what is batched. It sets no state."
           : c.name == gl11ColorMaterial ? "Makes the colour the material's, as GL does from the start: unchanged."
           : c.name == gl11Begin         ? "Begins a run of quads: each four glVertex3f make one, drawn as two "
                                           "triangles."
           : c.name == gl11End           ? "Ends the run of quads. It sets no state."
           : c.name == gl11SwapBuffers   ? "Shows the frame. It sets no state."
                                         : "Asks GL a question. It sets no state.";
}

std::string effectLine(const Gl11Frame& frame, int first, int last, const Gl11State& before, const Gl11State& after)
{
    std::string out;
    if (first == last && heldBack(frame, first)) {
        // What it would have set stays as it was.
        const Gl11Call& c = frame.calls[size_t(first)];
        const Aspect a = aspectOf(c);
        out = "Left out by a switch: this call was not made, so it set nothing and drew nothing.";
        if (c.name == gl11Clear)
            out += " So the buffers keep what they held before.";
        if (a == noAspect)
            return out;
        out += " So ";
        out += aspectName(a, unsigned(c.args[0]));
        out += " stays ";
        addAspect(out, a, after, unsigned(c.args[0]));
        out += ".";
        return out;
    }
    if (first == last) {
        addEffect(out, frame, first, before, after);
        return out;
    }
    // The colours set in the run, the first two unlike each other.
    int corners = 0, colours = 0;
    float set[2][4];
    for (int i = first; i <= last; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        corners += c.name == gl11Vertex3f;
        if ((c.name == gl11Color4f || c.name == gl11Color3f) && colours < 2) {
            const float colour[4] = {float(c.args[0]), float(c.args[1]), float(c.args[2]),
                                     c.name == gl11Color4f ? float(c.args[3]) : 1.0f};
            if (colours == 0 || std::memcmp(set[0], colour, sizeof colour) != 0)
                std::memcpy(set[colours++], colour, sizeof colour);
        }
    }
    out += "Draws ";
    addNumber(out, corners / 4);
    out += " quads: ";
    addTriangles(out, trianglesOf(frame, first, last), " of their ");
    out += ", in the colour ";
    addColour(out, colours ? set[0] : before.colour);
    if (colours > 1) {
        out += " and ";
        addColour(out, set[1]);
    }
    out += " with the normal ";
    addValues(out, after.normal, 3);
    std::string now, was;
    addColour(now, after.colour);
    addColour(was, before.colour);
    out += now == was ? ". The colour in force ends as it was."
                      : ". The colour in force ends at " + now + "; it was " + was + ".";
    return out;
}

// Part `k` of the state line.
static void addPart(std::string& out, int k, const Gl11State& s)
{
    const Gl11State::Drawing& d = s.drawing;
    switch (k) {
    case 0:
        out += "[mask|colour writes] ";
        addAspect(out, writesAspect, s, 0);
        break;
    case 1:
        out += d.depthTest ? "[depth|depth test] on" : "[depth|depth test] off";
        out += ", function GL_LESS";
        break;
    case 2:
        out += d.stencilTest ? "[stencil-test|stencil test] on, " : "[stencil-test|stencil test] off, ";
        addAspect(out, stencilFuncAspect, s, 0);
        out += ", ";
        addAspect(out, stencilOpAspect, s, 0);
        break;
    case 3:
        out += d.blend ? "[blending|blending] on, " : "[blending|blending] off";
        if (d.blend)
            addAspect(out, blendAspect, s, 0);
        break;
    case 4:
        out += d.cullFace ? "[culling|culling] of back faces on" : "[culling|culling] of back faces off";
        break;
    default:
        out += s.clipPlane ? "[clip-plane|clip plane 0] on" : "[clip-plane|clip plane 0] off";
    }
}

std::string stateLine(const Gl11State& before, const Gl11State& after)
{
    std::string out;
    for (int k = 0; k < 6; k++) {
        std::string is, was;
        addPart(is, k, after);
        addPart(was, k, before);
        if (k)
            out += "; ";
        out += is;
        if (is != was)
            out += " (just changed)";
    }
    return out;
}

std::string matrixCaption(bool projection, bool oneCall, const Gl11State& before, const Gl11State& after)
{
    const int top = projection ? after.projectionTop : after.modelviewTop;
    const float* now = projection ? after.projection[top] : after.modelview[top];
    const float* was = projection ? before.projection[before.projectionTop] : before.modelview[before.modelviewTop];
    const bool changed = top != (projection ? before.projectionTop : before.modelviewTop) ||
                         std::memcmp(now, was, sizeof(Gl11Matrix)) != 0;
    std::string out = projection ? "The projection matrix" : "The [matrices|model-view matrix]";
    out += ", stack depth ";
    addNumber(out, top + 1);
    out += changed ? ", changed by " : ", unchanged by ";
    out += oneCall ? "this call" : "these calls";
    if (!projection && mirrors(now))
        out += "; [mirrored|mirrored]";
    out += ":";
    return out;
}

std::string matrixRows(const Gl11Matrix& m)
{
    std::string out;
    for (int row = 0; row < 4; row++) {
        const float values[4] = {m[row], m[4 + row], m[8 + row], m[12 + row]};
        out += "\n";
        addValues(out, values, 4);
    }
    return out;
}

std::string runLines(const Gl11Frame& frame, int first, int last)
{
    float colour[4], normal[3];
    std::memcpy(colour, frame.start.colour, sizeof colour);
    std::memcpy(normal, frame.start.normal, sizeof normal);
    std::string out;
    for (int i = 0; i <= last; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        const bool made = !heldBack(frame, i);
        if (made && (c.name == gl11Color4f || c.name == gl11Color3f))
            for (int k = 0; k < 4; k++)
                colour[k] = k < 3 || c.name == gl11Color4f ? float(c.args[k]) : 1.0f;
        if (made && c.name == gl11Normal3f)
            for (int k = 0; k < 3; k++)
                normal[k] = float(c.args[k]);
        if (i < first)
            continue;
        addNumber(out, i);
        out += "\t";
        out += callText(c);
        if (c.name == gl11Vertex3f) {
            out += ": colour ";
            addColour(out, colour);
            out += ", normal ";
            addValues(out, normal, 3);
        }
        out += made ? "\n" : "  — left out\n";
    }
    return out;
}
