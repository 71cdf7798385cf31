"""The steps of the mirror a "without it" switch leaves out, as the table in
without gives them, and the calls of a trace that leave one out."""
import os

import states

FIELDS = ["id", "pass", "call", "argument", "occurrence", "state", "name", "why"]
PARTS = ["setup", "stencil", "reflection", "cube", "floor"]


def steps():
    """The table's rows as dicts of its fields, in its order."""
    rows = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "without")) as f:
        for n, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            values = [v.strip() for v in line.split("|")]
            # The page's build makes each field a C string through CMake's lists.
            if len(values) != len(FIELDS) or values[1] not in PARTS or not values[4].isdigit() \
                    or values[5] not in states.STATES \
                    or any(c in line for c in ';"\\'):
                raise ValueError(f"without, line {n}: not a row of {len(FIELDS)} fields "
                                 f"({' | '.join(FIELDS)}) free of ; \" and \\, its state one of states.py")
            row = dict(zip(FIELDS, values))
            row["occurrence"] = int(row["occurrence"])
            rows.append(row)
    return rows


def picture_name(step):
    return f"without-{step['id']}.png"


def calls_left_out(frames, step, last_frame):
    """The step's call in every frame up to and including the given one,
    each frame drawn as the program drew it but for that call."""
    calls = []
    for frame in frames:
        if frame.number > last_frame:
            break
        call = frame.call_in(step["pass"], step["call"], step["argument"], step["occurrence"])
        if call is None and frame.number == last_frame:
            raise RuntimeError(f"{step['id']}: no {step['call']} with {step['argument']} "
                               f"in the {step['pass']} part of frame {last_frame}")
        if call is not None:
            calls.append(call)
    return calls
