// A kept call written out as the program wrote it.
#include "text.h"

#include "number.h"

#include <cmath>
#include <cstdio>

// Writes calls and values as text. A call's name picks its row in the table of names and kinds,
// and callText walks the kinds in step with the call's numbers, sending each to the enum, mask,
// boolean or number form. The value writers append to a string the caller owns, and unmarked
// strips the markup from finished text.
static const char* enumName(unsigned value)
{
    static const struct {
        unsigned value;
        const char* name;
    } names[] = {
        {GL_QUADS, "GL_QUADS"}, {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"}, {GL_CULL_FACE, "GL_CULL_FACE"},
        {GL_LIGHTING, "GL_LIGHTING"}, {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"}, {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
        {GL_STENCIL_TEST, "GL_STENCIL_TEST"}, {GL_BLEND, "GL_BLEND"}, {GL_STENCIL_BITS, "GL_STENCIL_BITS"},
        {GL_EQUAL, "GL_EQUAL"}, {GL_ALWAYS, "GL_ALWAYS"},
        {GL_SRC_ALPHA, "GL_SRC_ALPHA"}, {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
        {GL_KEEP, "GL_KEEP"}, {GL_REPLACE, "GL_REPLACE"}, {GL_DIFFUSE, "GL_DIFFUSE"}, {GL_POSITION, "GL_POSITION"},
        {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE"}, {GL_MODELVIEW, "GL_MODELVIEW"},
        {GL_PROJECTION, "GL_PROJECTION"}, {GL_CLIP_PLANE0, "GL_CLIP_PLANE0"}, {GL_LIGHT0, "GL_LIGHT0"},
    };
    for (const auto& n : names)
        if (n.value == value)
            return n.name;
    return nullptr;
}

// A value missing from the table comes out in hex, padded to four digits: 255 gives 0x00FF.
std::string enumText(unsigned value)
{
    const char* name = enumName(value);
    if (name)
        return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Bits other than the three listed are dropped, and a mask with none of them reads 0.
static std::string maskText(double v)
{
    static const struct {
        unsigned bit;
        const char* name;
    } bits[] = {{GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"}, {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"}};
    std::string text;
    for (const auto& b : bits)
        if (unsigned(v) & b.bit)
            text += (text.empty() ? "" : " | ") + std::string(b.name);
    return text.empty() ? "0" : text;
}

// Each name with its arguments' kinds, as calls.h lists them; h the
// window's device context.
static const char* const calls[][2] = {
#define GL11_TEXT(id, ret, fn, kinds, ...) {#fn, kinds},
    GL11_CALLS(GL11_TEXT)
#undef GL11_TEXT
    {"SwapBuffers", "h"},
};

// The enum's value is the row's index, so the table must keep the enum's order, with SwapBuffers
// last.
const char* callNameText(Gl11Name name)
{
    return calls[name][0];
}

std::string callText(const Gl11Call& call)
{
    const char* const* c = calls[call.name];
    std::string text = std::string(c[0]) + "(";
    bool inArray = false;
    int k = 0;
    for (const char* kind = c[1]; *kind; kind++) {
        // The bracket uses up no argument: it opens an array that runs to the end of the list,
        // closed after the loop. A kind of two enums, a bracket and four numbers reads as
        // (GL_LIGHT0, GL_POSITION, {0, 1, 2, 1}).
        if (*kind == '[') {
            text += ", {";
            inArray = true;
            continue;
        }
        // The test of k comes first, so kind[-1] is never read before the string's start.
        if (k > 0 && kind[-1] != '[')
            text += ", ";
        const double v = call.args[k++];
        text += *kind == 'e'   ? enumText(unsigned(v))
                : *kind == 'm' ? maskText(v)
                : *kind == 'b' ? (v != 0 ? "GL_TRUE" : "GL_FALSE")
                : *kind == 'h' ? "hDC"
                               : numberText(v);
    }
    return text + (inArray ? "})" : ")");
}

void addNumber(std::string& out, int n)
{
    out += numberText(n);
}

// Rounds to four decimals, 0.123456 to 0.1235; a tiny negative such as -0.00001 rounds to minus
// zero, which is replaced by plain 0.
void addValue(std::string& out, double v)
{
    const double rounded = std::nearbyint(v * 10000) / 10000;
    out += numberText(rounded == 0 ? 0 : rounded);
}

template <typename T>
static void addList(std::string& out, const T* values, int count)
{
    for (int k = 0; k < count; k++) {
        out += k ? ", " : "(";
        addValue(out, values[k]);
    }
    out += ")";
}

void addValues(std::string& out, const float* values, int count)
{
    addList(out, values, count);
}

void addValues(std::string& out, const double* values, int count)
{
    addList(out, values, count);
}

// Drops what stands between a bracket and its bar and keeps the words after it, so "now [x|on]"
// gives "now on"; a bar outside such an entry stays.
std::string unmarked(const std::string& text)
{
    std::string words;
    bool entry = false;
    for (char c : text) {
        if (c == '[')
            entry = true;
        else if (c == '|' && entry)
            entry = false;
        else if (c != ']' && !entry)
            words += c;
    }
    return words;
}
