#pragma once

#include <string>

// A call's argument as C's %g writes it: six significant digits, trailing
// zeros dropped, an exponent below 1e-4 and from 1e6 up: 0.5, -45, 1e-05.
std::string numberText(double v);
