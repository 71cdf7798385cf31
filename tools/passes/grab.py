"""Grabs the program's window on the current display for a few seconds and
makes an animated GIF of it, 400 px wide and repeating.

usage: grab.py BINARY OUT.gif"""
import glob
import os
import subprocess
import sys
import tempfile
import time

FRAMES = 50
# Every 0.15 s of the 20 degree-per-second spin: 7.5 s, from 30 degrees to
# 180, so the reflection is seen to go as the camera passes under the floor.
INTERVAL = 0.15


def main(binary, out):
    program = subprocess.Popen([binary])
    try:
        window = None
        deadline = time.monotonic() + 30
        while not window and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tessavor$"],
                                   capture_output=True, text=True).stdout.split()
            window = found[0] if found else None
            time.sleep(0.05)
        if not window:
            sys.exit("grab: no window")
        with tempfile.TemporaryDirectory() as work:
            start = time.monotonic()
            for i in range(FRAMES):
                subprocess.run(["import", "-window", window, os.path.join(work, f"{i:03}.png")],
                               check=True)
                time.sleep(max(0.0, start + (i + 1) * INTERVAL - time.monotonic()))
            subprocess.run(["convert", "-delay", str(round(INTERVAL * 100)), "-loop", "0",
                            *sorted(glob.glob(os.path.join(work, "*.png"))),
                            "-resize", "400x", "-colors", "64", "-layers", "Optimize", out],
                           check=True)
    finally:
        program.terminate()
        program.wait()


if __name__ == "__main__":
    main(*sys.argv[1:3])
