// The page's printf against the host's, on the formats the program writes
// and the edges of each: widths, flags, the extremes of an int, a buffer
// too short, and a conversion it does not know.
#include "print.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string formatted(std::size_t size, const char* format, ...)
{
    char text[64] = "untouched";
    std::va_list args;
    va_start(args, format);
    const int length = formatText(text, size, format, args);
    va_end(args);
    return std::to_string(length) + ":" + text;
}

template <typename... Args> std::string host(std::size_t size, const char* format, Args... args)
{
    char text[64] = "untouched";
    // Short buffers are the point here, which the compiler would warn of.
    const volatile std::size_t room = size;
    const int length = std::snprintf(text, room, format, args...);
    return std::to_string(length) + ":" + text;
}

TEST(FormatText, WritesWhatPrintfWrites)
{
    EXPECT_EQ(formatted(64, "0x%04X", 0xB71u), host(64, "0x%04X", 0xB71u));
    EXPECT_EQ(formatted(64, "0x%04X", 0x12345u), host(64, "0x%04X", 0x12345u));
    EXPECT_EQ(formatted(64, "%x %X %u", 0xBEEFu, UINT_MAX, UINT_MAX), host(64, "%x %X %u", 0xBEEFu, UINT_MAX, UINT_MAX));
    EXPECT_EQ(formatted(64, "%d %i %d %d", 0, -7, INT_MIN, INT_MAX), host(64, "%d %i %d %d", 0, -7, INT_MIN, INT_MAX));
    EXPECT_EQ(formatted(64, "[%5d|%-5d|%05d|%05d]", 42, 42, 42, -42), host(64, "[%5d|%-5d|%05d|%05d]", 42, 42, 42, -42));
    EXPECT_EQ(formatted(64, "%s: %s %c%%", "wglMakeCurrent", "", 'x'), host(64, "%s: %s %c%%", "wglMakeCurrent", "", 'x'));
    EXPECT_EQ(formatted(64, "[%8s|%-8s]", "ab", "ab"), host(64, "[%8s|%-8s]", "ab", "ab"));
    EXPECT_EQ(formatted(64, "colour mask %s · mask %u", "RGB-", 255u), host(64, "colour mask %s · mask %u", "RGB-", 255u));
}

TEST(FormatText, CutsAtTheBufferAndCountsTheWhole)
{
    EXPECT_EQ(formatted(6, "%s %d", "SetPixelFormat", 12), host(6, "%s %d", "SetPixelFormat", 12));
    EXPECT_EQ(formatted(1, "%d", 12345), host(1, "%d", 12345));
    EXPECT_EQ(formatted(0, "%d", 12345), host(0, "%d", 12345));
}

TEST(FormatText, WritesAnUnknownConversionAsItStands)
{
    EXPECT_EQ(formatted(64, "at %g now", 0.5), "9:at %g now");
    EXPECT_EQ(formatted(64, "100%"), "4:100%");
}

} // namespace
