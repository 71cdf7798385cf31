"""Tells pictures apart by their pixels, with a small allowance per channel."""
import subprocess

# Per-channel difference that still counts as the same colour, and how many
# pixels may differ beyond it (a few edge pixels of another CPU's rasteriser).
CHANNEL_TOLERANCE = 8
PIXELS_ALLOWED = 48


def pixels(path):
    size = subprocess.run(["identify", "-format", "%wx%h", path], check=True,
                          capture_output=True, text=True).stdout
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return size, raw


def differing_pixels(expected, actual):
    """None when the sizes differ, else the number of pixels that differ."""
    size_e, e = pixels(expected)
    size_a, a = pixels(actual)
    if size_e != size_a:
        return None, size_e, size_a
    count = 0
    for i in range(0, len(e), 3):
        if (abs(e[i] - a[i]) > CHANNEL_TOLERANCE or abs(e[i + 1] - a[i + 1]) > CHANNEL_TOLERANCE
                or abs(e[i + 2] - a[i + 2]) > CHANNEL_TOLERANCE):
            count += 1
    return count, size_e, size_a
