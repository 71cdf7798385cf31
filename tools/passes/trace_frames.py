"""Frames of a GL trace as `apitrace dump` prints them: the record each frame
was drawn from, read back from its transform calls, the parts of the frame
the four passes of the mirror make and the last call of each."""
import os
import re
import subprocess

CALL = re.compile(r"^(\d+) (\w+)\((.*)\)")
NUMBER = re.compile(r"= (-?[0-9.eE+-]+|GL_\w+)")


class Frame:
    def __init__(self, number):
        self.number = number      # index among the frames of the trace, from 0
        self.calls = []           # (call number, name, argument values)
        self.swap = None

    def record(self):
        """The drawn record, or None for a frame that is not a scene frame."""
        offset = angle_y = angle_x = cube = None
        for _, name, args in self._scene_calls():
            if name == "glTranslatef" and offset is None:
                offset = args[:2]
            elif name == "glRotatef" and args[1:] == [0, 1, 0] and angle_y is None:
                angle_y = args[0]
            elif name == "glRotatef" and args[1:] == [1, 0, 0] and angle_x is None:
                angle_x = args[0]
        # The real cube's own move is the last translation before the blended floor.
        for _, name, args in self._calls_before("glEnable", "GL_BLEND"):
            if name == "glTranslatef":
                cube = args[:2]
        if None in (offset, angle_y, angle_x, cube):
            return None
        return {"sceneOffsetX": offset[0], "sceneOffsetY": offset[1],
                "angleY": angle_y, "angleX": angle_x, "cubeX": cube[0], "cubeY": cube[1]}

    def pass_ends(self):
        """Call numbers after which each pass has done its drawing: the last
        call of each, the one before the next part starts."""
        spans = self.parts()
        return None if spans is None else {
            name: self.calls[last][0] for name, (_, last) in spans.items() if name not in ("setup", "after")}

    def parts(self):
        """The parts of the frame by the rule of pass_starts, as indices into
        the calls, first and last included: "setup", each pass and "after";
        None unless every part is found and every pass holds a call."""
        names, firsts = ["setup"], [0]
        met = -1  # the call by which the last part found started
        for name, starts, call, arg in pass_marks():
            met = self._find(met + 1, call, arg)
            if met is None:
                return None
            names.append(name)
            firsts.append(met if starts == "at" else met + 1)
        firsts.append(len(self.calls))
        spans = {name: (first, after - 1) for name, first, after in zip(names, firsts, firsts[1:])}
        passes = [span for name, span in spans.items() if name not in ("setup", "after")]
        return None if any(first > last for first, last in passes) else spans

    def call_in(self, part, name, arg, occurrence):
        """The number of the occurrence-th call of that name with that text
        in its arguments, counted within the part of the frame, or None."""
        spans = self.parts()
        if spans is None:
            return None
        first, last = spans[part]
        for number, call, args in self.calls[first:last + 1]:
            if call == name and arg in args:
                occurrence -= 1
                if occurrence == 0:
                    return number
        return None

    def _find(self, start, name, arg):
        for i in range(start, len(self.calls)):
            if self.calls[i][1] == name and arg in self.calls[i][2]:
                return i
        return None

    def _scene_calls(self):
        start = self._find(0, "glClear", "GL_COLOR_BUFFER_BIT")
        end = self._find(start or 0, "glClear", "GL_STENCIL_BUFFER_BIT")
        return [] if start is None or end is None else self.calls[start:end]

    def _calls_before(self, name, arg):
        end = self._find(0, name, arg)
        return [] if end is None else self.calls[:end]


def pass_marks():
    """The rule of pass_starts, one tuple a part after the set-up: its name,
    "at" or "after", and the call and argument it starts by."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pass_starts")) as f:
        return [tuple(line.split()) for line in f if line.strip() and not line.startswith("#")]


def _values(text):
    values = []
    for token in NUMBER.findall(text):
        if token.startswith("GL_"):
            values.append(token)
        else:
            values.append(float(token))
    return values


def frames(trace, since=0):
    """The complete frames (those that reached their buffer swap) of a trace,
    which may still be being written."""
    out = subprocess.run(["apitrace", "dump", "--color=never", trace],
                         capture_output=True, text=True).stdout
    result = [Frame(0)]
    for line in out.splitlines():
        m = CALL.match(line)
        if not m:
            continue
        number, name, args = int(m.group(1)), m.group(2), m.group(3)
        if name.endswith("SwapBuffers"):
            result[-1].swap = number
            result.append(Frame(len(result)))
        else:
            # GL_ names stay as text so that enables and clears can be told apart.
            values = _values(args) if name.startswith(("glRotate", "glTranslate")) else args
            result[-1].calls.append((number, name, values))
    return [f for f in result if f.swap is not None and f.swap >= since]


def matches(record, expected, tolerance=1e-4):
    """Whether a drawn record is the expected one; angles compare modulo 360."""
    if record is None:
        return False
    for key, want in expected.items():
        have = record[key]
        if key.startswith("angle"):
            d = (have - want) % 360.0
            if min(d, 360.0 - d) > tolerance:
                return False
        elif abs(have - want) > tolerance:
            return False
    return True
