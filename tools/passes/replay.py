"""Replays a trace up to one call, with or without some of the calls before
it, and keeps one buffer of the state there: the colour buffer, or the
stencil buffer as white where it holds the mark."""
import base64
import json
import subprocess


def buffer_at(with_xvfb, trace, call, buffer, left_out=()):
    """The PNG bytes of GL_BACK or GL_STENCIL_INDEX just after the given call,
    the trace replayed without the calls left out."""
    skip = ["--ignore-calls=" + ",".join(map(str, left_out))] if left_out else []
    out = subprocess.run([with_xvfb, "glretrace", *skip, "-D", str(call), trace],
                         capture_output=True, check=True).stdout
    # The dump carries shader sources with raw control characters.
    state = json.loads(out, strict=False)
    return base64.b64decode(state["framebuffer"][buffer]["__data__"])


def write_picture(png, path, stencil):
    # Any set stencil value is the mark. No dates in the file: the same
    # picture gives the same bytes.
    args = ["convert", "png:-"]
    if stencil:
        args += ["-threshold", "0", "-type", "Grayscale"]
    args += ["-strip", "-define", "png:exclude-chunks=date,time", path]
    subprocess.run(args, input=png, check=True)
