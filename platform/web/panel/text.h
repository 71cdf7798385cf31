#pragma once

#include "calls.h"

#include <string>

// The call as the program wrote it: glStencilFunc(GL_ALWAYS, 1, 1).
std::string callText(const Gl11Call& call);
// An enum the program passes, by its name: GL_ALWAYS; any other in hex.
std::string enumText(unsigned value);
// The name a call has in calls.h: glStencilFunc, gluLookAt, SwapBuffers.
const char* callNameText(Gl11Name name);
