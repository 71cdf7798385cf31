// The panel's numbers, written without printf: the page links the C
// library's printf that has no floating point (platform/web/CMakeLists.txt),
// as the rest of what the program writes has none.
#include "number.h"

#include <cmath>

// Exact up to 1e22, as every power of ten is; beyond, near enough for six
// digits.
static double tenTo(int n)
{
    double p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The six digits of v whose first is worth 10^exponent, a tie to the even
// one as printf rounds; the smallest doubles need more than 1e308.
static long long digitsAt(double v, int exponent)
{
    const int shift = 5 - exponent;
    const double scaled = shift > 300  ? v * tenTo(300) * tenTo(shift - 300)
                          : shift >= 0 ? v * tenTo(shift)
                                       : v / tenTo(-shift);
    return (long long)std::nearbyint(scaled);
}

std::string numberText(double v)
{
    if (std::isnan(v))
        return std::signbit(v) ? "-nan" : "nan";
    std::string text = std::signbit(v) ? "-" : "";
    v = std::fabs(v);
    if (std::isinf(v))
        return text + "inf";
    if (v == 0)
        return text + "0";

    int exponent = 0;
    for (double p = 10; p <= v; p *= 10)
        exponent++;
    for (double p = 1; v * p < 1; p *= 10)
        exponent--;
    long long digits = digitsAt(v, exponent);
    while (digits < 100000)
        digits = digitsAt(v, --exponent);
    if (digits >= 1000000)
        digits = digitsAt(v, ++exponent);
    std::string figures(6, '0');
    for (int k = 5; k >= 0; k--, digits /= 10)
        figures[k] = char('0' + digits % 10);

    const bool scientific = exponent < -4 || exponent >= 6;
    const int point = scientific ? 1 : exponent + 1;
    std::string body = point <= 0 ? "0." + std::string(-point, '0') + figures
                                  : figures.substr(0, point) + "." + figures.substr(point);
    while (body.back() == '0')
        body.pop_back();
    if (body.back() == '.')
        body.pop_back();
    text += body;
    if (scientific) {
        const int e = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (e >= 100)
            text += char('0' + e / 100);
        text += char('0' + e / 10 % 10);
        text += char('0' + e % 10);
    }
    return text;
}
