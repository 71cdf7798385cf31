#pragma once

#include <windows.h>

// Gives a window's device context the format the renderer needs:
// double-buffered RGBA with depth and a stencil buffer. False when no format
// was chosen or it could not be set.
bool setupPixelFormat(HDC deviceContext);
