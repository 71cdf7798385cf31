"""The running window as an animated GIF, 400 px wide and repeating: frames
the program drew as it spun on its own, replayed from a trace at fixed
angles, so that the same program gives the same file."""
import glob
import os
import subprocess
import sys
import tempfile

import trace_frames

HERE = os.path.dirname(os.path.abspath(__file__))

START = 30.0     # the turn the program starts from
STEP = 3.0       # six ticks of 0.5 degrees: 0.15 s of the spin
FRAMES = 50      # 7.5 s, until the camera is under the floor and the image is gone
DELAY_CS = 15


def record(with_xvfb, binary, path):
    angles = [START + STEP * (i + 1) for i in range(FRAMES)]
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "spin.trace")
        subprocess.run([with_xvfb, sys.executable, "-B", os.path.join(HERE, "spin.py"),
                        binary, trace, str(angles[-1])], check=True)
        frames = trace_frames.frames(trace)
        calls = []
        for angle in angles:
            frame = next((f for f in frames
                          if trace_frames.matches(f.record(), {"angleY": angle})), None)
            if frame is None:
                sys.exit(f"animate: the trace has no frame at {angle} degrees")
            calls.append(frame.pass_ends()["floor"])
        # Each picture is the back buffer once the blended floor is down: the
        # finished frame, before its swap.
        subprocess.run([with_xvfb, "glretrace", "--snapshot=" + ",".join(map(str, calls)),
                        "--snapshot-prefix=" + os.path.join(work, "frame-"), trace],
                       check=True, stdout=subprocess.DEVNULL)
        pictures = sorted(glob.glob(os.path.join(work, "frame-*.png")))
        if len(pictures) != FRAMES:
            sys.exit(f"animate: expected {FRAMES} replayed frames, got {len(pictures)}")
        subprocess.run(["convert", "-delay", str(DELAY_CS), "-loop", "0", *pictures,
                        "-resize", "400x", "-colors", "64", "-layers", "Optimize", path],
                       check=True)
