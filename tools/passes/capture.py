"""Runs the program under apitrace on the current X display, drives it with
real X input into one state and prints, as JSON, the pass ends of the first
frame drawn from that state. The trace stays for the replay.

usage: capture.py BINARY TRACE STATE"""
import json
import math
import subprocess
import sys
import time

import states
import trace_frames

# How far behind the target the first drag aims, in degrees: 60 ticks, 1.5 s
# at the timer's pace. The trace is written in blocks and so read some ticks
# late, and the drag must land before the spin passes the target; a loaded
# machine reads it later still, so each new attempt aims twice as far behind.
LEAD = 30.0
# Degrees one drag may turn: 750 px of the 800 px wide client.
MOST_PER_DRAG = 150


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True,
                          capture_output=True, text=True).stdout


def wait_for(what, probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = probe()
        if result:
            return result
        time.sleep(0.1)
    sys.exit(f"capture: timed out waiting for {what}")


def visible_window():
    # SetPixelFormat remakes the hidden window, so only the shown one counts.
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tessavor$"],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def drag(window, degrees):
    """Left-drag sideways: 5 px of pointer motion turn the scene by 1 degree."""
    while degrees:
        step = max(-MOST_PER_DRAG, min(MOST_PER_DRAG, degrees))
        dx = step * 5
        x0 = 400 - dx // 2
        xdotool("mousemove", "--sync", "--window", window, x0, 300)
        xdotool("mousedown", 1)
        xdotool("mousemove", "--sync", "--window", window, x0 + dx, 300)
        xdotool("mouseup", 1)
        degrees -= step


def latest(trace, since=0):
    fs = trace_frames.frames(trace, since)
    return fs[-1] if fs else None


def report(state, frame):
    print(json.dumps({"state": state, "frame": frame.number,
                      "record": frame.record(), "passes": frame.pass_ends()}))


def main(binary, trace, state):
    want = states.STATES[state]
    log = open(trace + ".log", "w")
    program = subprocess.Popen(["apitrace", "trace", "--api", "gl", "-o", trace, binary],
                               stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait_for("the window", visible_window, 60)
        # Two swaps: the program is drawing and its trace can be read.
        wait_for("the first frames", lambda: len(trace_frames.frames(trace)) >= 2, 60)

        for key in want["keys"]:
            xdotool("windowfocus", "--sync", window)
            xdotool("key", key)
        # The keys show on the next tick; wait for a frame drawn with them.
        wait_for("the keys to show", lambda: trace_frames.matches(
            (latest(trace) or trace_frames.Frame(0)).record(),
            {k: v for k, v in want["record"].items() if k.startswith("cube")}), 60)

        if want.get("spin"):
            # Every frame from the start is wanted, so nothing may hurry the spin.
            frame = wait_for("the spin to reach the state", lambda: next(
                (f for f in trace_frames.frames(trace) if trace_frames.matches(f.record(), want["record"])),
                None), 120)
            report(state, frame)
            return

        for attempt in range(4):
            now = latest(trace)
            since = now.swap + 1
            angle = now.record()["angleY"]
            # Aim a little behind the target, so that the spin itself reaches it.
            lead = LEAD * 2 ** attempt
            ahead = (want["record"]["angleY"] - angle - lead) % 360.0
            degrees = math.floor(ahead if ahead <= 180 else ahead - 360.0)
            drag(window, degrees)

            # Wait in frames, not seconds: a loaded machine draws the ticks
            # late, but every tick still turns by 0.5 degrees, so the target
            # comes within lead / 0.5 ticks of the drag or has been passed.
            enough = int(2 * lead / 0.5) + 100
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                frames = trace_frames.frames(trace, since)
                for frame in frames:
                    if trace_frames.matches(frame.record(), want["record"]):
                        report(state, frame)
                        return
                if len(frames) > enough:
                    break
                time.sleep(0.2)
            print(f"capture: {state}: the aimed-at frame did not come, again", file=sys.stderr)
        sys.exit(f"capture: {state}: no frame drawn from the state")
    finally:
        program.terminate()
        program.wait()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[-1], file=sys.stderr)
        sys.exit(2)
    main(*sys.argv[1:4])
