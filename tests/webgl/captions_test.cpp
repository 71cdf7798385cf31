// The panel's words for a state: a pass's caption and the state line after a
// call, from states set by hand as the renderer's passes leave them.
#include "captions.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

// The stencil mark: nothing but stencil written, back faces culled.
Gl11State mark()
{
    // Starts from the values of a new context, so only what the pass changes is set below.
    Gl11State s = Gl11State();
    Gl11State::Drawing& d = s.drawing;
    // By reference, or the loop would clear copies and leave the mask on.
    for (bool& m : d.colourMask)
        m = false;
    d.stencilTest = d.cullFace = true;
    d.stencilFunc = GL_ALWAYS;
    d.stencilRef = 1;
    d.stencilMask = 1;
    // The third operation applies where both the stencil and the depth test pass. With GL_ALWAYS
    // and the depth test off that is everywhere the pass draws, so the reference 1 is written
    // there.
    d.stencilOp[2] = GL_REPLACE;
    return s;
}

// The mirrored cube: through the mark, cut at the floor.
Gl11State mirrored()
{
    Gl11State s = Gl11State();
    Gl11State::Drawing& d = s.drawing;
    // The stencil operations stay at GL_KEEP: this pass reads the mark and leaves it as it is. The
    // colour mask stays fully on and culling off, so the caption has no words for culling.
    d.depthTest = d.stencilTest = true;
    d.stencilFunc = GL_EQUAL;
    d.stencilRef = 1;
    d.stencilMask = 1;
    s.clipPlane = true;
    return s;
}

// A caption always speaks of colour and depth, on or off. Stencil, blending, culling and the clip
// plane get a clause only when they have an effect, so a case also fails if a clause too many
// appears.
TEST(PanelWords, EachPassSaysWhatItDoesInPlainWordsWithTheGlNames)
{
    struct Case {
        const char* name;
        Gl11State (*state)();
        const char* caption;
    } cases[] = {
        {"the mark", mark,
         "paints no colour (glColorMask all GL_FALSE); ignores depth and writes none (GL_DEPTH_TEST off); marks the "
         "stencil with 1 where it draws (GL_REPLACE); skips faces turned away (GL_CULL_FACE)"},
        {"the mirrored cube", mirrored,
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); draws only where the stencil is 1 (GL_EQUAL); "
         "cuts away one side of the clip plane (GL_CLIP_PLANE0)"},
        {"the real cube",
         [] {
             Gl11State s = Gl11State();
             s.drawing.depthTest = true;
             return s;
         },
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST)"},
        {"the floor",
         [] {
             Gl11State s = Gl11State();
             s.drawing.depthTest = s.drawing.blend = true;
             return s;
         },
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); mixes with what is behind by its alpha "
         "(GL_BLEND)"},
        {"another stencil test, by its number where the program uses none",
         [] {
             // Built on the mirrored cube so that only the comparison and the clip plane differ. A
             // function without a known name is written as four hex digits and then the reference,
             // "0x0205 1", and the clip plane's clause goes.
             Gl11State s = mirrored();
             s.drawing.stencilFunc = 0x0205;  // GL_NOTEQUAL
             s.clipPlane = false;
             return s;
         },
         "paints colour; keeps only what is nearest (GL_DEPTH_TEST); draws only where the stencil passes "
         "0x0205 1"},
        {"a stencil test that replaces nothing marks nothing",
         [] {
             // The stencil test stays on, but GL_ALWAYS rejects nothing and GL_KEEP writes
             // nothing, so the stencil drops out of the caption altogether.
             Gl11State s = mark();
             s.drawing.stencilOp[2] = GL_KEEP;
             return s;
         },
         "paints no colour (glColorMask all GL_FALSE); ignores depth and writes none (GL_DEPTH_TEST off); skips faces "
         "turned away (GL_CULL_FACE)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passCaption(c.state()), c.caption) << c.name;
    // Only a phrase is looked for in these two, so the rest of their wording is free to change.
    EXPECT_NE(fromBelowCaption(1).find("seen from below"), std::string::npos);
    EXPECT_NE(fromBelowCaption(2).find("nothing marked"), std::string::npos);
}

// Unlike the caption, this line names every part in the same order even when it is off. The
// stencil settings are written out while the test is off, but the blend factors appear only with
// blending on. The default mask 4294967295 is all 32 bits set.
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
             // Worked through: clearing entries 1 and 3 of the colour mask turns RGBA into "R-B-",
             // and the three operations come out as GL_REPLACE, 0x1E02 and GL_KEEP, the middle one
             // by number for want of a name.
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

namespace {

// Compares two states. The change line gives each changed part with its new value and, for the
// parts the state line shows, the old one after "was"; the two-state form of the state line puts
// the same parts in square brackets.
TEST(PanelWords, WhatACallChangedIsSaidAndMarkedInTheStateLine)
{
    struct Case {
        const char* name;
        Gl11State (*before)();
        Gl11State (*after)();
        const char* change;
        // Null where the state line is not checked: matrices, the light and the clear colour have
        // no place in it, so nothing would be marked.
        const char* line;
    } cases[] = {
        {"the depth test turned off", [] {
             // Only the state before is altered; the state after is a new context, which tests the
             // way from on to off.
             Gl11State s = Gl11State();
             s.drawing.depthTest = true;
             return s;
         },
         [] { return Gl11State(); }, "Changed: depth test off (was on).",
         "colour mask RGBA · [depth test off] · stencil test off, GL_ALWAYS 0 mask 4294967295, ops GL_KEEP GL_KEEP "
         "GL_KEEP · blending off · culling off · clip plane 0 off"},
        {"the mark's colour mask and stencil", [] { return Gl11State(); }, mark,
         "Changed: colour mask ---- (was RGBA); stencil test on, GL_ALWAYS 1 mask 1, ops GL_KEEP GL_KEEP GL_REPLACE "
         "(was off, GL_ALWAYS 0 mask 4294967295, ops GL_KEEP GL_KEEP GL_KEEP); culling on (was off).",
         "[colour mask ----] · depth test off · [stencil test on, GL_ALWAYS 1 mask 1, ops GL_KEEP GL_KEEP GL_REPLACE] "
         "· blending off · [culling on] · clip plane 0 off"},
        {"a turn of the scene", [] { return Gl11State(); },
         [] {
             Gl11State s = Gl11State();
             // Element 12 is the x translation in OpenGL's column order. Any changed element gives
             // the same words, without numbers.
             s.modelview[0][12] = 1;
             return s;
         },
         "Changed: the model-view matrix: where the scene is drawn.", nullptr},
        {"a push", [] { return Gl11State(); },
         [] {
             Gl11State s = Gl11State();
             // Only the index of the top moves while the matrices are alike in both states, so the
             // words must come from the index and speak of a push, not of a moved scene.
             s.modelviewTop = 1;
             return s;
         },
         "Changed: the model-view matrix kept (pushed).", nullptr},
        {"the light and the clear colour", [] { return Gl11State(); },
         [] {
             Gl11State s = Gl11State();
             // Two changes at once: they are joined by a semicolon, in a fixed order, with one
             // full stop at the end.
             s.lightPosition[1] = -10;
             s.drawing.clearColour[3] = 1;
             return s;
         },
         "Changed: the light's place (GL_POSITION); the clear colour.", nullptr},
        {"a draw", [] { return Gl11State(); }, [] { return Gl11State(); },
         "Changed no state: what it did shows in the pictures.", nullptr},
    };
    for (const Case& c : cases) {
        // Equal states still get a sentence, as the last case shows, so the panel is never left
        // blank after a draw.
        EXPECT_EQ(changeLine(c.before(), c.after()), c.change) << c.name;
        if (c.line) {
            EXPECT_EQ(stateLine(c.before(), c.after()), c.line) << c.name;
        }
    }
}

}  // namespace
