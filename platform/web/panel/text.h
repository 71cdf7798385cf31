#pragma once

#include "calls.h"

#include <string>

// The call as the program wrote it: glStencilFunc(GL_ALWAYS, 1, 1).
std::string callText(const Gl11Call& call);
// An enum the program passes, by its name: GL_ALWAYS; any other in hex.
std::string enumText(unsigned value);
// The name a call has in calls.h: glStencilFunc, gluLookAt, SwapBuffers.
const char* callNameText(Gl11Name name);

// Writing onto the end of `out`: a whole number; a value as the panel
// shows it, to four decimals and -0 as 0 (0.3, -0.5); values in brackets,
// (0, 1, 0).
void addNumber(std::string& out, int n);
void addValue(std::string& out, double v);
void addValues(std::string& out, const float* values, int count);
void addValues(std::string& out, const double* values, int count);

// The panel's words mark a glossary entry's words as [entry|words], which
// the page makes a link to the entry; the words alone, as they read.
std::string unmarked(const std::string& text);
