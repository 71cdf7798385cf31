// The frame in a framebuffer of the page's own, as live.h says. The
// textured quad is drawn with WebGL calls of this file's own, which the
// subset is told of, so that it sets its own again.
#include "live.h"

#include "state.h"
#include "targets.h"
#include "webgl11.h"

#include <GL/gl.h>
#include <emscripten/em_js.h>
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <initializer_list>

static struct {
    FrameTarget target;
    GLuint program = 0, corners = 0;  // the quad's shader and its one triangle's corners
    bool drawing = false;             // the frame under way is drawn into the target
} live;

// The framebuffer the frames are drawn into is named on its WebGL object,
// for tools that watch the page's calls to tell it from the panel's others;
// quoted, so that the Closure Compiler leaves the name as it is.
EM_JS(void, nameLiveFramebuffer, (GLuint framebuffer), { GL.framebuffers[framebuffer]['tessavorLive'] = true; });

static GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// One triangle over the viewport, its middle the quad, textured texel for
// texel when the viewport is the texture's size; high precision where there
// is any, so that texels are hit exactly on large canvases.
static bool makeQuad()
{
    if (live.program != 0 && emscripten_glIsProgram(live.program))
        return true;
    static const char* vertexSource =
        "attribute vec2 corner;\n"
        "varying vec2 at;\n"
        "void main() {\n"
        "  at = corner * 0.5 + 0.5;\n"
        "  gl_Position = vec4(corner, 0.0, 1.0);\n"
        "}\n";
    static const char* fragmentSource =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "precision highp float;\n"
        "#else\n"
        "precision mediump float;\n"
        "#endif\n"
        "uniform sampler2D picture;\n"
        "varying vec2 at;\n"
        "void main() {\n"
        "  gl_FragColor = texture2D(picture, at);\n"
        "}\n";
    live.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(live.program, compile(GL_VERTEX_SHADER, vertexSource));
    emscripten_glAttachShader(live.program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    emscripten_glBindAttribLocation(live.program, 0, "corner");
    emscripten_glLinkProgram(live.program);
    GLint linked = 0;
    emscripten_glGetProgramiv(live.program, GL_LINK_STATUS, &linked);
    static const float corners[] = {-1, -1, 3, -1, -1, 3};
    emscripten_glGenBuffers(1, &live.corners);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, live.corners);
    emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    // The subset's vertex buffer is the one it fills.
    gl11Resume();
    if (!linked)
        live.program = 0;
    return linked != 0;
}

// `texture` over the whole of the canvas; the subset's own WebGL state is
// set again afterwards.
static void drawQuad(GLuint texture, int width, int height)
{
    emscripten_glViewport(0, 0, width, height);
    for (GLenum cap : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_BLEND})
        emscripten_glDisable(cap);
    emscripten_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    emscripten_glUseProgram(live.program);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, live.corners);
    emscripten_glDisableVertexAttribArray(1);
    emscripten_glDisableVertexAttribArray(2);
    emscripten_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, 3);
    emscripten_glBindTexture(GL_TEXTURE_2D, 0);
    gl11Resume();
}

bool liveFrameBegun()
{
    int width = 0, height = 0;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &width, &height);
    live.drawing = width > 0 && height > 0 && makeTarget(live.target, width, height) && makeQuad();
    if (live.drawing) {
        emscripten_glBindFramebuffer(GL_FRAMEBUFFER, live.target.frame);
        nameLiveFramebuffer(live.target.frame);
    }
    return live.drawing;
}

void livePresent()
{
    if (!live.drawing)
        return;
    // What was batched is drawn into the frame first.
    gl11Snapshot();
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawQuad(live.target.colour, live.target.width, live.target.height);
    live.drawing = false;
}
