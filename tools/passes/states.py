"""The states the pictures show, each as the record its frame must be drawn
from and the keys that lead there; the view angle is set by a left drag."""

INITIAL = {"sceneOffsetX": -0.2, "sceneOffsetY": 0.0, "angleY": 30.0, "angleX": 30.0,
           "cubeX": 0.0, "cubeY": 0.9}

STATES = {
    # The record the program starts from, drawn again once a drag has taken
    # back the ticks so far: the replay draws a trace's very first frame into
    # a window not yet sized, so that frame reads back black.
    "initial": {"keys": [], "record": dict(INITIAL)},
    # Half a turn on, the camera is under the floor: nothing is marked.
    "below": {"keys": [], "record": dict(INITIAL, angleY=180.0)},
    # One Down key: the lowest corner dips 0.05 under the floor.
    "lowered": {"keys": ["Down"], "record": dict(INITIAL, cubeY=0.8)},
    # Two states for the pictures of steps left out, not of the passes.
    # Left to spin from the start, at 30 degrees, to 180, below the floor,
    # every frame on the way drawn.
    "spun": {"keys": [], "spin": True, "record": dict(INITIAL, angleY=180.0)},
    # Eighteen Down keys: the cube is under the floor, its image above it.
    "sunk": {"keys": ["Down"] * 18, "record": dict(INITIAL, cubeY=-0.9)},
}

# The states whose passes are pictured.
PASS_STATES = ["initial", "below", "lowered"]

PASSES = ["stencil", "reflection", "cube", "floor"]


def picture_name(state, index, pass_name):
    return f"{state}-{index + 1}-{pass_name}.png"


def picture_names():
    return [picture_name(s, i, p) for s in PASS_STATES for i, p in enumerate(PASSES)]
