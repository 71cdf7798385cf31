/*
 * Picks the pixel format nearest to a fixed request and sets it on the device context, which must
 * happen before wglCreateContext.
 */
#include "shell/pixel_format.h"

bool setupPixelFormat(HDC deviceContext)
{
    PIXELFORMATDESCRIPTOR opisFormatuPikseli = {};
    opisFormatuPikseli.nSize = sizeof(opisFormatuPikseli);
    opisFormatuPikseli.nVersion = 1;
    opisFormatuPikseli.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    opisFormatuPikseli.iPixelType = PFD_TYPE_RGBA;
    opisFormatuPikseli.cColorBits = 32;
    opisFormatuPikseli.cDepthBits = 16;
    opisFormatuPikseli.cStencilBits = 1;  // the mirror's mark needs one bit
    opisFormatuPikseli.iLayerType = PFD_MAIN_PLANE;

    // A nonzero result is only the closest match, so onCreate still checks the stencil bits once
    // the context is current.
    const int format = ChoosePixelFormat(deviceContext, &opisFormatuPikseli);
    if (format == 0)
        return false;
    return SetPixelFormat(deviceContext, format, &opisFormatuPikseli) == TRUE;
}
