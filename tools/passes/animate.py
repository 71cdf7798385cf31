"""A few seconds of the running window as an animated GIF, grabbed from the
real window on a private Xvfb screen."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def record(with_xvfb, binary, path):
    env = dict(os.environ, XVFB_SCREEN="1024x768x24")
    subprocess.run([with_xvfb, sys.executable, "-B", os.path.join(HERE, "grab.py"), binary, path],
                   check=True, env=env)
