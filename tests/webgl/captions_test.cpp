// The panel's words for a state: a pass's caption and the state line after a
// call, from states set by hand as the renderer's passes leave them.
#include "captions.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

// The stencil mark: nothing but stencil written, back faces culled.
Gl11State mark()
{
    Gl11State s;
    Gl11State::Drawing& d = s.drawing;
    for (bool& m : d.colourMask)
        m = false;
    d.stencilTest = d.cullFace = true;
    d.stencilFunc = GL_ALWAYS;
    d.stencilRef = 1;
    d.stencilMask = 1;
    d.stencilOp[2] = GL_REPLACE;
    return s;
}

// The mirrored cube: through the mark, cut at the floor.
Gl11State mirrored()
{
    Gl11State s;
    Gl11State::Drawing& d = s.drawing;
    d.depthTest = d.stencilTest = true;
    d.stencilFunc = GL_EQUAL;
    d.stencilRef = 1;
    d.stencilMask = 1;
    s.clipPlane = true;
    return s;
}

TEST(PanelWords, EachPassSaysWhatItWritesTestsBlendsAndCuts)
{
    struct Case {
        const char* name;
        Gl11State (*state)();
        const char* caption;
    } cases[] = {
        {"the mark", mark, "writes stencil 1; tests nothing; blends nothing; cuts back faces"},
        {"the mirrored cube", mirrored,
         "writes colour, depth; tests depth, stencil EQUAL 1; blends nothing; cuts below clip plane 0"},
        {"the real cube",
         [] {
             Gl11State s;
             s.drawing.depthTest = true;
             return s;
         },
         "writes colour, depth; tests depth; blends nothing; cuts nothing"},
        {"the floor",
         [] {
             Gl11State s;
             s.drawing.depthTest = s.drawing.blend = true;
             return s;
         },
         "writes colour, depth; tests depth; blends at source alpha; cuts nothing"},
        {"nothing on, nothing written",
         [] {
             Gl11State s;
             for (bool& m : s.drawing.colourMask)
                 m = false;
             return s;
         },
         "writes nothing; tests nothing; blends nothing; cuts nothing"},
        {"every part at once, one colour channel written",
         [] {
             Gl11State s = mirrored();
             s.drawing.colourMask[0] = s.drawing.colourMask[1] = s.drawing.colourMask[3] = false;
             s.drawing.stencilOp[2] = GL_REPLACE;
             s.drawing.stencilRef = 2;
             s.drawing.cullFace = s.drawing.blend = true;
             return s;
         },
         "writes colour, depth, stencil 2; tests depth, stencil EQUAL 2; blends at source alpha; cuts back faces, "
         "below clip plane 0"},
        {"a stencil test that replaces nothing marks nothing",
         [] {
             Gl11State s = mark();
             s.drawing.stencilOp[2] = GL_KEEP;
             return s;
         },
         "writes nothing; tests nothing; blends nothing; cuts back faces"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passCaption(c.state()), c.caption) << c.name;
}

TEST(PanelWords, TheStateLineSaysEachPartInTurn)
{
    struct Case {
        const char* name;
        Gl11State (*state)();
        const char* line;
    } cases[] = {
        {"a new context", [] { return Gl11State(); },
         "colour mask RGBA · depth test off · stencil test off, GL_ALWAYS 0 mask 4294967295, ops GL_KEEP GL_KEEP "
         "GL_KEEP · blending off · culling off · clip plane 0 off"},
        {"the mark", mark,
         "colour mask ---- · depth test off · stencil test on, GL_ALWAYS 1 mask 1, ops GL_KEEP GL_KEEP GL_REPLACE · "
         "blending off · culling on · clip plane 0 off"},
        {"every part unlike the others",
         [] {
             Gl11State s = mirrored();
             s.drawing.colourMask[1] = s.drawing.colourMask[3] = false;
             s.drawing.stencilRef = 3;
             s.drawing.stencilMask = 5;
             s.drawing.stencilOp[0] = GL_REPLACE;
             s.drawing.stencilOp[1] = 0x1E02;
             s.drawing.blend = true;
             s.drawing.blendFactors[0] = GL_SRC_ALPHA;
             s.drawing.blendFactors[1] = GL_ONE_MINUS_SRC_ALPHA;
             return s;
         },
         "colour mask R-B- · depth test on · stencil test on, GL_EQUAL 3 mask 5, ops GL_REPLACE 0x1E02 GL_KEEP · "
         "blending on GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA · culling off · clip plane 0 on"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stateLine(c.state()), c.line) << c.name;
}

}  // namespace
