#pragma once

#include <cstdarg>
#include <cstddef>

// vsnprintf for the formats the program writes on the page: %s, %c, %d, %i,
// %u, %x, %X and %%, with the flags - and 0 and a width. Like vsnprintf it
// writes at most size bytes, the last a 0, and returns the whole length.
int formatText(char* text, std::size_t size, const char* format, std::va_list args);
