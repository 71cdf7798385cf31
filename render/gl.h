#pragma once

// Windows' GL headers need the Win32 declarations first.
#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>
