// What the calls of a kept frame did, as effects.h says.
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

static const float* modelview(const Gl11State& s)
{
    return s.modelview[s.modelviewTop];
}

// "Sets the colour to (1, 1, 0), alpha 0.3, as it already was: unchanged."
static std::string sets(const std::string& what, const std::string& now, const std::string& was)
{
    return "Sets " + what + " to " + now + (now == was ? ", as it already was: unchanged." : "; it was " + was + ".");
}

static const char* capabilityName(unsigned cap)
{
    switch (cap) {
    case GL_DEPTH_TEST:
        return "the [depth|depth test]";
    case GL_STENCIL_TEST:
        return "the [stencil-test|stencil test]";
    case GL_CULL_FACE:
        return "[culling|culling] of back faces";
    case GL_BLEND:
        return "[blending|blending]";
    case GL_LIGHTING:
        return "lighting";
    case GL_LIGHT0:
        return "light 0";
    case GL_COLOR_MATERIAL:
        return "the colour as the material";
    case GL_CLIP_PLANE0:
        return "[clip-plane|clip plane 0]";
    }
    return nullptr;
}

static bool capabilityOn(const Gl11State& s, unsigned cap)
{
    switch (cap) {
    case GL_DEPTH_TEST:
        return s.drawing.depthTest;
    case GL_STENCIL_TEST:
        return s.drawing.stencilTest;
    case GL_CULL_FACE:
        return s.drawing.cullFace;
    case GL_BLEND:
        return s.drawing.blend;
    case GL_LIGHTING:
        return s.lighting;
    case GL_LIGHT0:
        return s.light0;
    case GL_COLOR_MATERIAL:
        return s.colourMaterial;
    }
    return s.clipPlane;
}

static std::string writesText(const Gl11State& s)
{
    static const char* const channels[4] = {"red", "green", "blue", "alpha"};
    std::string text;
    for (int k = 0; k < 4; k++)
        if (s.drawing.colourMask[k])
            text += (text.empty() ? "" : ", ") + std::string(channels[k]);
    return text.empty() ? "none" : text;
}

static std::string stencilFuncText(const Gl11State& s)
{
    const Gl11State::Drawing& d = s.drawing;
    return "function " + enumText(d.stencilFunc) + ", reference " + std::to_string(d.stencilRef) + ", mask " +
           (d.stencilMask == ~0u ? "all bits" : std::to_string(d.stencilMask));
}

static std::string stencilOpText(const Gl11State& s)
{
    const unsigned* op = s.drawing.stencilOp;
    return "on stencil fail " + enumText(op[0]) + ", on depth fail " + enumText(op[1]) + ", on pass " + enumText(op[2]);
}

static std::string lightText(const Gl11State& s)
{
    const float* p = s.lightPosition;
    if (p[3] == 0)
        return "the direction " + valuesText(p, 3);
    const float at[3] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    return valuesText(at, 3);
}

static std::string planeText(const Gl11State& s)
{
    return valuesText(s.clipEquation, 4);
}

// The last made glScalef before call `i` that mirrors.
static int mirroringScale(const Gl11Frame& frame, int i)
{
    for (int k = i - 1; k >= 0; k--) {
        const Gl11Call& c = frame.calls[size_t(k)];
        if (c.name == gl11Scalef && c.args[0] * c.args[1] * c.args[2] < 0 && !heldBack(frame, k))
            return k;
    }
    return -1;
}

static std::string matrixEffect(const Gl11Call& c, const Gl11State& before, const Gl11State& after)
{
    const bool projection = before.projectionMode;
    const std::string name = projection ? "the projection matrix" : "the [matrices|model-view matrix]";
    const double* a = c.args;
    const float three[3] = {float(a[0]), float(a[1]), float(a[2])};
    std::string text;
    switch (c.name) {
    case gl11LoadIdentity:
        text = "Sets " + name + " to the identity, which changes nothing it multiplies";
        break;
    case gl11Translatef:
        text = "Multiplies " + name + " by a move of " + valuesText(three, 3);
        break;
    case gl11Rotatef: {
        const float axis[3] = {float(a[1]), float(a[2]), float(a[3])};
        text = "Multiplies " + name + " by a turn of " + valueText(a[0]) + " degrees about " + valuesText(axis, 3);
        break;
    }
    case gl11Scalef:
        text = "Multiplies " + name + " by a scale of " + valuesText(three, 3);
        if (a[0] * a[1] * a[2] < 0)
            text += ": a [mirrored|mirror], which also turns each face's [winding|winding] the other way";
        break;
    case gl11Frustum:
        text = "Multiplies " + name + " by a perspective: the near plane at " + valueText(a[4]) +
               ", the far plane at " + valueText(a[5]) + ", the near plane from " + valueText(a[0]) + " to " +
               valueText(a[1]) + " across and " + valueText(a[2]) + " to " + valueText(a[3]) + " up";
        break;
    case gl11LookAt: {
        const float centre[3] = {float(a[3]), float(a[4]), float(a[5])};
        text = "Multiplies " + name + " by the view of a camera at " + valuesText(three, 3) + " looking at " +
               valuesText(centre, 3);
        break;
    }
    case gl11PushMatrix:
        text = "Keeps a copy of " + name + " on its stack, now " +
               std::to_string((projection ? after.projectionTop : after.modelviewTop) + 1) + " deep";
        break;
    default:
        text = "Takes " + name + " back from its stack, the copy the last glPushMatrix kept; the stack is now " +
               std::to_string((projection ? after.projectionTop : after.modelviewTop) + 1) + " deep";
    }
    return text + ". Its values are below.";
}

static std::string clearText(const Gl11State& s, unsigned mask)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (mask & GL_COLOR_BUFFER_BIT)
        add("the colour buffer to the clear colour " + colourText(s.drawing.clearColour));
    if (mask & GL_DEPTH_BUFFER_BIT)
        add("the depth buffer to the farthest depth, 1");
    if (mask & GL_STENCIL_BUFFER_BIT)
        add("the [stencil|stencil buffer] to 0");
    return "Clears " + text + ". It sets no state.";
}

// Which of its run's corners call `i` is, from 1, or 0 outside a run.
static int cornerOf(const Gl11Frame& frame, int i)
{
    int corner = 0;
    for (int k = i; k >= 0 && frame.calls[size_t(k)].name != gl11Begin; k--)
        if (frame.calls[size_t(k)].name == gl11Vertex3f)
            corner++;
    return corner;
}

static std::string trianglesText(const Gl11Triangles& t, const char* whose)
{
    const int all = t.drawn + t.culled + t.outside + t.cut + t.edgeOn;
    std::string text = std::to_string(t.drawn) + " of " + whose + " " + std::to_string(all) + " triangles drawn";
    const struct {
        int n;
        const char* what;
    } fates[] = {{t.culled, " [culling|culled] as facing away"},
                 {t.outside, " outside the view"},
                 {t.cut, " cut away by the [clip-plane|clip plane]"},
                 {t.edgeOn, " seen edge on"}};
    for (const auto& f : fates)
        if (f.n > 0)
            text += ", " + std::to_string(f.n) + f.what;
    return text;
}

static std::string callEffect(const Gl11Frame& frame, int i, const Gl11State& before, const Gl11State& after)
{
    const Gl11Call& c = frame.calls[size_t(i)];
    const unsigned e = unsigned(c.args[0]);
    switch (c.name) {
    case gl11Viewport: {
        const auto box = [](const Gl11State& s) {
            const int* v = s.drawing.viewport;
            return std::to_string(v[2]) + " by " + std::to_string(v[3]) + " pixels from " + std::to_string(v[0]) +
                   ", " + std::to_string(v[1]);
        };
        return sets("the viewport", box(after), box(before));
    }
    case gl11ClearColor:
        return sets("the clear colour", colourText(after.drawing.clearColour), colourText(before.drawing.clearColour));
    case gl11Clear:
        return clearText(after, e);
    case gl11Flush:
        return "Sends what is batched on to be drawn. It sets no state.";
    case gl11Enable:
    case gl11Disable: {
        const char* name = capabilityName(e);
        if (!name)
            return "Turns " + enumText(e) + (c.name == gl11Enable ? " on." : " off.");
        const auto onOff = [e](const Gl11State& s) { return std::string(capabilityOn(s, e) ? "on" : "off"); };
        return sets(name, onOff(after), onOff(before));
    }
    case gl11GetError:
    case gl11GetIntegerv:
        return "Asks GL a question. It sets no state.";
    case gl11MatrixMode: {
        const auto mode = [](const Gl11State& s) {
            return std::string(s.projectionMode ? "the projection" : "the [matrices|model-view]");
        };
        return sets("the matrix the matrix calls change", mode(after), mode(before));
    }
    case gl11LoadIdentity:
    case gl11PushMatrix:
    case gl11PopMatrix:
    case gl11Translatef:
    case gl11Rotatef:
    case gl11Scalef:
    case gl11Frustum:
    case gl11LookAt:
        return matrixEffect(c, before, after);
    case gl11Lightfv: {
        if (unsigned(c.args[1]) != GL_POSITION)
            return sets("the light's diffuse colour", colourText(after.lightDiffuse), colourText(before.lightDiffuse));
        std::string text = "Places the light at " + lightText(after) + " in [eye|eye coordinates], through the " +
                           "model-view matrix now";
        if (mirrors(modelview(after))) {
            const int scale = mirroringScale(frame, i);
            text += ", which is [mirrored|mirrored]" +
                    (scale >= 0 ? " by " + callText(frame.calls[size_t(scale)]) : std::string()) +
                    ": the light is mirrored through the floor with the image";
        }
        const std::string was = lightText(before);
        return text + (was == lightText(after) ? ", where it already was." : "; it was at " + was + ".");
    }
    case gl11LightModelfv:
        return sets("the ambient light", colourText(after.modelAmbient), colourText(before.modelAmbient));
    case gl11ColorMaterial:
        return "Makes the colour the material's ambient and diffuse colour, on both faces, GL's own first choice: "
               "unchanged.";
    case gl11ClipPlane:
        return sets("[clip-plane|clip plane 0], in [eye|eye coordinates], keeping where a x + b y + c z + d is 0 or "
                    "more, (a, b, c, d)",
                    planeText(after), planeText(before));
    case gl11ColorMask:
        return sets("the [mask|colour writes]", writesText(after), writesText(before));
    case gl11StencilFunc:
        return sets("the [stencil-test|stencil test]", stencilFuncText(after), stencilFuncText(before));
    case gl11StencilOp:
        return sets("the [stencil-ops|stencil operations]", stencilOpText(after), stencilOpText(before));
    case gl11BlendFunc: {
        const auto factors = [](const Gl11State& s) {
            return "the new colour by " + enumText(s.drawing.blendFactors[0]) + ", what is there by " +
                   enumText(s.drawing.blendFactors[1]);
        };
        return sets("[blending|blending]", factors(after), factors(before));
    }
    case gl11Color4f:
    case gl11Color3f:
        return sets("the colour", colourText(after.colour), colourText(before.colour));
    case gl11Normal3f:
        return sets("the normal", valuesText(after.normal, 3), valuesText(before.normal, 3));
    case gl11Begin:
        return "Begins a run of quads: each four glVertex3f make one, drawn as two triangles.";
    case gl11End:
        return "Ends the run of quads. It sets no state.";
    case gl11Vertex3f: {
        const float at[3] = {float(c.args[0]), float(c.args[1]), float(c.args[2])};
        std::string text = "A corner at " + valuesText(at, 3) + ", with the colour " + colourText(after.colour) +
                           " and the normal " + valuesText(after.normal, 3) + " in force";
        if (cornerOf(frame, i) % 4 == 0)
            text += "; it closes a quad: " + trianglesText(trianglesOf(frame, i, i), "its");
        return text + ".";
    }
    case gl11SwapBuffers:
        break;
    }
    return "Shows the frame. It sets no state.";
}

// What a left-out call would have set stays as it was.
static std::string stays(const Gl11Call& c, const Gl11State& s)
{
    const unsigned e = unsigned(c.args[0]);
    switch (c.name) {
    case gl11Enable:
    case gl11Disable:
        if (capabilityName(e))
            return std::string(" So ") + capabilityName(e) + " stays " + (capabilityOn(s, e) ? "on." : "off.");
        break;
    case gl11Clear:
        return " So the buffers keep what they held before.";
    case gl11Lightfv:
        if (unsigned(c.args[1]) == GL_POSITION)
            return " So the light stays at " + lightText(s) + " in [eye|eye coordinates].";
        break;
    case gl11ColorMask:
        return " So the [mask|colour writes] stay " + writesText(s) + ".";
    case gl11StencilFunc:
        return " So the [stencil-test|stencil test] stays " + stencilFuncText(s) + ".";
    default:
        break;
    }
    return "";
}

std::string effectLine(const Gl11Frame& frame, int first, int last, const Gl11State& before, const Gl11State& after)
{
    if (first == last && heldBack(frame, first))
        return "Left out by a switch: this call was not made, so it set nothing and drew nothing." +
               stays(frame.calls[size_t(first)], after);
    if (first == last)
        return callEffect(frame, first, before, after);
    int corners = 0;
    std::string colours;
    for (int i = first; i <= last; i++) {
        const Gl11Call& c = frame.calls[size_t(i)];
        corners += c.name == gl11Vertex3f;
        if (c.name == gl11Color4f || c.name == gl11Color3f) {
            const float colour[4] = {float(c.args[0]), float(c.args[1]), float(c.args[2]),
                                     c.name == gl11Color4f ? float(c.args[3]) : 1.0f};
            const std::string text = colourText(colour);
            if (colours.find(text) == std::string::npos)
                colours += (colours.empty() ? "" : " and ") + text;
        }
    }
    std::string text = "Draws " + std::to_string(corners / 4) + " quads: " +
                       trianglesText(trianglesOf(frame, first, last), "their") +
                       ", in the colour " + (colours.empty() ? colourText(before.colour) : colours) +
                       " with the normal " + valuesText(after.normal, 3) + ".";
    const std::string was = colourText(before.colour), now = colourText(after.colour);
    text += now == was ? " The colour in force ends as it was." : " The colour in force ends at " + now + "; it was " + was + ".";
    return text;
}

std::string matrixCaption(bool projection, bool oneCall, const Gl11State& before, const Gl11State& after)
{
    const int top = projection ? after.projectionTop : after.modelviewTop;
    const float* now = projection ? after.projection[top] : after.modelview[top];
    const float* was = projection ? before.projection[before.projectionTop] : before.modelview[before.modelviewTop];
    const bool changed = top != (projection ? before.projectionTop : before.modelviewTop) ||
                         std::memcmp(now, was, sizeof(Gl11Matrix)) != 0;
    std::string text = projection ? "The projection matrix" : "The [matrices|model-view matrix]";
    text += ", stack depth " + std::to_string(top + 1) + ", ";
    if (!changed)
        text += "unchanged by ";
    else
        text += "changed by ";
    text += oneCall ? "this call" : "these calls";
    if (!projection && mirrors(now))
        text += "; [mirrored|mirrored]";
    return text + ":";
}

std::string matrixValues(const Gl11Matrix& m)
{
    std::string text;
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++)
            text += (row || col ? " " : "") + valueText(m[col * 4 + row]);
    return text;
}

std::string runLines(const Gl11Frame& frame, int first, int last)
{
    float colour[4], normal[3];
    std::memcpy(colour, frame.start.colour, sizeof colour);
    std::memcpy(normal, frame.start.normal, sizeof normal);
    std::string lines;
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
        lines += std::to_string(i) + "\t" + callText(c);
        if (c.name == gl11Vertex3f)
            lines += ": colour " + colourText(colour) + ", normal " + valuesText(normal, 3);
        lines += made ? "\n" : "  — left out\n";
    }
    return lines;
}
