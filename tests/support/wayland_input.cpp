// The tests' hands on a Wayland compositor: one long-lived client with a
// virtual pointer and a virtual keyboard. It reads a line of xdotool's words
// at a time from standard input (mousemove X Y, mousedown N, mouseup N,
// keydown K, keyup K, key [--delay MS] K..., sleep S; a key may be a
// combination such as alt+F4) and, once the compositor has answered a round
// trip after the last of them, writes "ok" or what it refused. One keyboard
// for the whole run: a new one would make the compositor send the focused
// client a new keymap, and the first key after it is lost.
//
// Usage: tessavor_wayland_input WIDTH HEIGHT, the layout's size, which
// absolute positions are given in.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
zwlr_virtual_pointer_v1* pointer = nullptr;
zwp_virtual_keyboard_v1* keyboard = nullptr;
wl_display* display = nullptr;
xkb_keymap* keymap = nullptr;
xkb_state* state = nullptr;
unsigned width = 0, height = 0;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void globalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemoved};

uint32_t now()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The keymap goes to the compositor as a file, the way wl_keyboard hands
// one to clients.
bool sendKeymap()
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (keymap == nullptr)
        return false;
    state = xkb_state_new(keymap);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    std::free(text);
    if (written)
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    if (fd >= 0)
        close(fd);
    return written;
}

// xdotool's short names for the modifiers, then X's keysym names.
xkb_keycode_t keycodeOf(const std::string& name)
{
    const struct {
        const char *alias, *keysym;
    } aliases[] = {{"shift", "Shift_L"}, {"ctrl", "Control_L"}, {"alt", "Alt_L"}, {"super", "Super_L"}};
    std::string wanted = name;
    for (const auto& a : aliases)
        if (name == a.alias)
            wanted = a.keysym;
    xkb_keysym_t sym = xkb_keysym_from_name(wanted.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol)
        sym = xkb_keysym_from_name(wanted.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (sym == XKB_KEY_NoSymbol)
        return XKB_KEYCODE_INVALID;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); code++)
        for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, code, 0); level++) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            for (int i = 0; i < count; i++)
                if (syms[i] == sym)
                    return code;
        }
    return XKB_KEYCODE_INVALID;
}

// A virtual keyboard's modifiers are the client's to state: the compositor
// passes them on as they are told.
void key(xkb_keycode_t code, bool down)
{
    zwp_virtual_keyboard_v1_key(keyboard, now(), code - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

void pause(double seconds)
{
    wl_display_flush(display);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool isCommand(const std::string& word)
{
    for (const char* c : {"mousemove", "mousedown", "mouseup", "keydown", "keyup", "key", "sleep"})
        if (word == c)
            return true;
    return false;
}

// Linux's codes of the left, middle and right buttons, by X's numbers.
uint32_t buttonCode(const std::string& number)
{
    return number == "1" ? 0x110 : number == "2" ? 0x112 : number == "3" ? 0x111 : 0;
}

// Carries out one line; empty when all of it was done, else what was not.
std::string perform(const std::vector<std::string>& words)
{
    for (size_t i = 0; i < words.size();) {
        const std::string& command = words[i++];
        const auto argument = [&]() { return i < words.size() ? words[i++] : std::string(); };
        if (command == "mousemove") {
            const long x = std::strtol(argument().c_str(), nullptr, 10), y = std::strtol(argument().c_str(), nullptr, 10);
            if (x < 0 || y < 0 || x >= long(width) || y >= long(height))
                return "position off the layout";
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), uint32_t(x), uint32_t(y), width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "mousedown" || command == "mouseup") {
            const uint32_t code = buttonCode(argument());
            if (code == 0)
                return "no such button";
            zwlr_virtual_pointer_v1_button(pointer, now(), code,
                                           command == "mousedown" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                                  : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (command == "keydown" || command == "keyup") {
            const std::string name = argument();
            const xkb_keycode_t code = keycodeOf(name);
            if (code == XKB_KEYCODE_INVALID)
                return "no key " + name;
            key(code, command == "keydown");
        } else if (command == "key") {
            double delay = 0.012;  // xdotool's own
            if (i < words.size() && words[i] == "--delay") {
                i++;
                delay = std::atof(argument().c_str()) / 1000;
            }
            while (i < words.size() && !isCommand(words[i])) {
                // A combination: each part pressed in order, released in reverse.
                std::vector<xkb_keycode_t> codes;
                std::stringstream parts(words[i++]);
                for (std::string part; std::getline(parts, part, '+');) {
                    codes.push_back(keycodeOf(part));
                    if (codes.back() == XKB_KEYCODE_INVALID)
                        return "no key " + part;
                }
                for (xkb_keycode_t code : codes)
                    key(code, true);
                for (auto code = codes.rbegin(); code != codes.rend(); ++code)
                    key(*code, false);
                pause(delay);
            }
        } else if (command == "sleep") {
            pause(std::atof(argument().c_str()));
        } else {
            return "unknown command " + command;
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (width = unsigned(std::atoi(argv[1]))) == 0 || (height = unsigned(std::atoi(argv[2]))) == 0) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot connect to the Wayland display\n", argv[0]);
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (seat == nullptr || pointerManager == nullptr || keyboardManager == nullptr) {
        std::fprintf(stderr, "%s: the compositor offers no seat, virtual pointer or virtual keyboard\n", argv[0]);
        return 1;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager, seat);
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager, seat);
    if (!sendKeymap()) {
        std::fprintf(stderr, "%s: cannot make the keymap\n", argv[0]);
        return 1;
    }
    // A first key, while no window has the focus, makes this keyboard the
    // seat's own before any client hears of it.
    const xkb_keycode_t shift = keycodeOf("Shift_L");
    key(shift, true);
    key(shift, false);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        std::vector<std::string> words;
        std::stringstream split(line);
        for (std::string w; split >> w;)
            words.push_back(w);
        const std::string refused = perform(words);
        if (wl_display_roundtrip(display) < 0) {
            std::printf("error: lost the compositor\n");
            return 1;
        }
        std::printf("%s\n", refused.empty() ? "ok" : ("error: " + refused).c_str());
        std::fflush(stdout);
    }
    return 0;
}
