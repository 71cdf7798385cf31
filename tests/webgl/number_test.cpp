// The panel's numbers as C's %g writes them, which the panel wrote them
// with before: the values its calls carry, the edges where the form
// changes, and a sweep checked against the host's own printf.
#include "number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

std::string printed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

TEST(NumberText, WritesWhatPercentGWrites)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"}, {-0.0, "-0"}, {1, "1"}, {-45, "-45"}, {0.5, "0.5"}, {0.1f, "0.1"}, {0.8f, "0.8"},
        {1.0 / 3, "0.333333"}, {2.0 / 3, "0.666667"}, {9.9999999, "10"}, {123456, "123456"},
        {999999.4, "999999"}, {999999.5, "1e+06"}, {1e6, "1e+06"}, {1234567, "1.23457e+06"},
        {1234565, "1.23456e+06"}, {0.0001, "0.0001"}, {0.00009999995, "0.0001"}, {0.00001, "1e-05"},
        {-2.5e-7, "-2.5e-07"}, {1e100, "1e+100"}, {4.9e-324, "4.94066e-324"},
        {1.7976931348623157e308, "1.79769e+308"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"}, {std::nan(""), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << "for " << printed(c.value);
}

TEST(NumberText, AgreesWithPrintfAcrossMagnitudes)
{
    std::mt19937_64 random(28);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> power(-12, 12);
    for (int k = 0; k < 200000; k++) {
        const double v = k % 2 ? mantissa(random) * std::pow(10.0, power(random))
                               : float(mantissa(random)) * float(std::pow(10.0, power(random) / 4));
        ASSERT_EQ(numberText(v), printed(v)) << "for " << printed(v);
    }
}

} // namespace
