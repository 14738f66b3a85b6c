#include "framework/tests/quenmar_fixture.h"

#include "files/posix/current_dir.h"
#include "framework/FXQRegistry.h"
#include "graphics/screen/screen_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fwtest {

namespace {

std::u16string& program_path_text() {
    static std::u16string path;
    return path;
}

const char16_t* test_program_path() { return program_path_text().c_str(); }

}  // namespace

void set_program_path(const std::u16string& path) {
    program_path_text() = path;
    FXQRegistry::programPath = test_program_path;
}

app_env::app_env(const std::string& layout, uint32_t width, uint32_t height) {
    old_cwd_ = std::filesystem::current_path().string();
    EXPECT_EQ(chdir(work_.path().c_str()), 0);
    // Kept for the process from its first call: every test runs in a
    // process of its own, so this is the first.
    current_dir();
    std::u16string program;
    for (char c : work_.file("prog.bin")) program.push_back(char16_t(static_cast<unsigned char>(c)));
    set_program_path(program);
    setenv("GR_HEADLESS", "kbd=none", 1);
    screen_ = std::make_unique<grtest::standin_screen>(grtest::standard_config(layout, width, height));
}

app_env::~app_env() {
    unsetenv("GR_HEADLESS");
    screen_.reset();
    gr_screen_reset_for_tests();
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
}

}  // namespace fwtest
