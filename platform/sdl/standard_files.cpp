// Standard input, output and error that the program was started without.
// Every descriptor opened later takes the lowest free number, so the display
// connection would become descriptor 2, and hiding the GL library's lines
// (gl_context.cpp), which puts /dev/null over descriptor 2, would cut it.
// Each missing one is opened on /dev/null, as daemons and shells do.
#include "sdl_backend.h"

#include <fcntl.h>
#include <unistd.h>

void openMissingStandardFiles()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0)
            continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
