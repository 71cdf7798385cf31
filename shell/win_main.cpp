#include <windows.h>

#include "shell/window_proc.h"

static const char className[] = "Tessavor";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = NULL;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = NULL;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = className;

    // A window that cannot be made is a failed start, whatever the cause.
    if (!RegisterClassA(&wc))
        return 1;
    HWND window = CreateWindowExA(0, className, className,
                                  WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                  100, 100, 800, 600, NULL, NULL, instance, NULL);
    if (window == NULL)
        return 1;

    // SW_SHOW whatever the start-up asked for.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    // GetMessageA answers -1 when it fails; that ends the loop as a failure
    // instead of spinning on it.
    MSG msg;
    BOOL got;
    while ((got = GetMessageA(&msg, NULL, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got < 0 ? 1 : int(msg.wParam);
}
