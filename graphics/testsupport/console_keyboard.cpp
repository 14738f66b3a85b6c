#include "graphics/testsupport/console_keyboard.h"

#include "graphics/input/linux_keyboard.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace grtest {

std::string compile_layouts(const std::string& table, const std::string& out_path) {
    std::string table_path = out_path + ".txt";
    // The unnamed stream is closed at the end of this statement, so the table is complete on disk
    // before qkbdc reads it.
    std::ofstream(table_path, std::ios::binary) << table;
    testsupport::command_result r =
        testsupport::run_command({testsupport::tool_path("qkbdc"), table_path, "-o", out_path}, "", true);
    if (r.status == 0) return "";
    // A failed run without output still has to return some text, because "" means success.
    return r.err.empty() ? "qkbdc failed" : r.err;
}

std::string shipped_layouts() { return testsupport::tool_path(KEYBOARD_LAYOUTS); }

keyboard_dir::keyboard_dir() {
    std::filesystem::copy_file(shipped_layouts(), dir.file("keyboard.kbd"));
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
}

keyboard_dir::keyboard_dir(const std::string& table) {
    EXPECT_EQ(compile_layouts(table, dir.file("keyboard.kbd")), "");
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
}

console_keyboard::console_keyboard(uint8_t leds) {
    console.set_leds_state(leds);
    console.install();
    opened = gr_keyboard_create();
}

console_keyboard::~console_keyboard() { gr_keyboard_destroy(); }

}  // namespace grtest
