// The page's printf. The C library's would be a seventh of the page's code,
// floating point and all, for the few formats the program writes; the link
// sends vsnprintf and snprintf here (platform/web/CMakeLists.txt). The
// panel writes its numbers itself (panel/number.cpp).
#include "print.h"

int formatText(char* text, std::size_t size, const char* format, std::va_list args)
{
    std::size_t length = 0;
    const auto put = [&](char c) {
        // Comparing length + 1 with size keeps the last byte for the 0 and fails for size 0, where
        // size - 1 would wrap round. Characters that do not fit are still counted.
        if (length + 1 < size)
            text[length] = c;
        length++;
    };
    for (const char* f = format; *f; f++) {
        if (*f != '%') {
            put(*f);
            continue;
        }
        bool left = false, zeros = false;
        // The flags may come in either order and repeat; with both, as in %-05d, left wins below
        // and no zeros are written.
        for (f++; *f == '-' || *f == '0'; f++)
            (*f == '-' ? left : zeros) = true;
        int width = 0;
        for (; *f >= '0' && *f <= '9'; f++)
            width = width * 10 + (*f - '0');

        // A 32-bit value needs ten digits at most, as 4294967295 does; the sign is never stored
        // here.
        char digits[12];
        const char* field = digits;
        int count = 0;
        bool negative = false;
        switch (*f) {
        case 's':
            field = va_arg(args, const char*);
            while (field[count])
                count++;
            break;
        case 'c':
            digits[count++] = char(va_arg(args, int));
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X': {
            const int value = va_arg(args, int);
            negative = (*f == 'd' || *f == 'i') && value < 0;
            // Negating as unsigned gives the lowest int its magnitude, 2147483648, which an int
            // cannot hold.
            unsigned n = negative ? 0u - unsigned(value) : unsigned(value);
            const unsigned base = *f == 'x' || *f == 'X' ? 16 : 10;
            const char* figures = *f == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
            // Digits come out lowest first, so they fill the buffer from its end; the do loop runs
            // once even for 0.
            char* end = digits + sizeof digits;
            do
                *--end = figures[n % base];
            while (n /= base);
            field = end;
            count = int(digits + sizeof digits - end);
            break;
        }
        case '%':
            digits[count++] = '%';
            break;
        default:
            // Any other is written as it stands, so that the line still reads.
            digits[count++] = '%';
            // When the format ends inside a conversion, stepping back lets the outer loop's f++
            // land on the closing 0 instead of passing it.
            if (*f)
                digits[count++] = *f;
            else
                f--;
        }
        // For %05d and -42, count is 2 and the sign takes one, so pad is 2 and the result -0042:
        // spaces go before the sign, zeros after it.
        const int pad = width - count - (negative ? 1 : 0);
        for (int k = 0; !left && !zeros && k < pad; k++)
            put(' ');
        if (negative)
            put('-');
        for (int k = 0; !left && zeros && k < pad; k++)
            put('0');
        for (int k = 0; k < count; k++)
            put(field[k]);
        for (int k = 0; left && k < pad; k++)
            put(' ');
    }
    if (size > 0)
        text[length < size ? length : size - 1] = 0;
    return int(length);
}

extern "C" int __wrap_vsnprintf(char* text, std::size_t size, const char* format, std::va_list args)
{
    return formatText(text, size, format, args);
}

extern "C" int __wrap_snprintf(char* text, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int length = formatText(text, size, format, args);
    va_end(args);
    return length;
}
