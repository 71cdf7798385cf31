#pragma once

#include <windows.h>

extern HGLRC hRC;

bool setupPixelFormat(HDC deviceContext);
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
