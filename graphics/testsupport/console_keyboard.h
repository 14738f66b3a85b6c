#pragma once
// The console keyboard in tests: a console stand-in in place of the
// machine's console, and layout files compiled from tables by qkbdc.
//
// The keyboard reads "keyboard.kbd" through the resource opener, which
// looks in the current directory fixed at its first use in the process:
// a test changes into its temporary directory (keyboard_dir) before
// anything opens a resource.
#include "platform/console/console_standin.h"
#include "tools/testsupport/temp_dir.h"

#include <string>
#include <vector>

namespace grtest {

// Compiles a layout table into a layout file; "" on success, else what
// qkbdc wrote to the error stream.
std::string compile_layouts(const std::string& table, const std::string& out_path);
// The layout file the build made from the shipped table.
std::string shipped_layouts();

// A temporary directory that is the process's current directory, holding
// "keyboard.kbd": the shipped layouts, or those of a table given here.
struct keyboard_dir {
    keyboard_dir();
    explicit keyboard_dir(const std::string& table);
    testsupport::temp_dir dir;
};

// A console stand-in installed for one test, and the process-wide keyboard
// opened on it (gr_keyboard_create); the destructor closes the keyboard and
// takes the stand-in away. opened tells whether the keyboard opened.
struct console_keyboard {
    explicit console_keyboard(uint8_t leds = 0);
    ~console_keyboard();
    console_keyboard(const console_keyboard&) = delete;
    console_keyboard& operator=(const console_keyboard&) = delete;

    console_standin console;
    bool opened = false;
};

}  // namespace grtest
