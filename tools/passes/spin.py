"""Runs the program under apitrace on the current X display and leaves it to
spin, untouched, until it has drawn the frame at the given turn. The trace
stays for the replay.

usage: spin.py BINARY TRACE ANGLE"""
import subprocess
import sys
import time

import trace_frames


def main(binary, trace, angle):
    log = open(trace + ".log", "w")
    program = subprocess.Popen(["apitrace", "trace", "--api", "gl", "-o", trace, binary],
                               stdout=log, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if any(trace_frames.matches(f.record(), {"angleY": angle})
                   for f in trace_frames.frames(trace)):
                return
            if program.poll() is not None:
                sys.exit(f"spin: the program ended with code {program.returncode}")
            time.sleep(0.5)
        sys.exit(f"spin: no frame drawn at {angle} degrees within 120 s")
    finally:
        program.terminate()
        program.wait()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__.split("\n\n")[-1], file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2], float(sys.argv[3]))
