// The C run-time start-up of a Windows program: call WinMain with the
// instance handle and end the process with what it returns.
#include "core.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 0 && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        core.programName = slash ? slash + 1 : argv[0];
    }
    static char instance;
    static char commandLine[] = "";
    const int code = WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, commandLine, 10 /* SW_SHOWDEFAULT */);
    shutdownCore();
    return code;
}
