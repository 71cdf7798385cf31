"""Tells pictures apart by their pixels, with a small allowance per channel."""
import subprocess

# Per-channel difference that still counts as the same colour, and how many
# pixels may differ beyond it (a few edge pixels of another CPU's rasteriser).
CHANNEL_TOLERANCE = 8
PIXELS_ALLOWED = 48


def pixels(path, channels):
    size = subprocess.run(["identify", "-format", "%wx%h", path], check=True,
                          capture_output=True, text=True).stdout
    raw = subprocess.run(["convert", path, "-depth", "8", channels + ":-"], check=True,
                         capture_output=True).stdout
    return size, raw


def differing_pixels(expected, actual, channels="rgb"):
    """None when the sizes differ, else the number of pixels that differ;
    channels "rgba" counts a pixel whose alpha differs too."""
    size_e, e = pixels(expected, channels)
    size_a, a = pixels(actual, channels)
    if size_e != size_a:
        return None, size_e, size_a
    n = len(channels)
    count = 0
    for i in range(0, len(e), n):
        if any(abs(e[i + c] - a[i + c]) > CHANNEL_TOLERANCE for c in range(n)):
            count += 1
    return count, size_e, size_a
