#pragma once

#include <windows.h>

extern HGLRC hRC;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
