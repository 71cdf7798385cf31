/*
 * Declares a window procedure for other sources; its signature must match WNDPROC.
 */
#pragma once

#include <windows.h>

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
