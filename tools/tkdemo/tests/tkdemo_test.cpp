// tkdemo on the stand-in screen at 16, 8 and 4 bits per pixel, photographed
// by fbshot while it holds the screen; chosen pixels of the 16-bit picture
// are checked and all three pictures stay in the output directory.
#include "graphics/testsupport/console_keyboard.h"
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::tool_path;

// Runs tkdemo on the frame-buffer file in dir, waits for its "ready",
// photographs the screen into png and lets the program end.
void shoot(const testsupport::temp_dir& dir, const std::string& fb, const std::string& png) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const std::string demo = tool_path("tkdemo");
    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=none";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        putenv(const_cast<char*>(headless.c_str()));
        execl(demo.c_str(), "tkdemo", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string said;
    char c;
    while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
    EXPECT_EQ(said, "ready\n");
    auto shot = testsupport::run_command({tool_path("fbshot"), fb, png}, "", true);
    EXPECT_EQ(shot.status, 0) << shot.err;
    close(in[1]);
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(TkDemo, DrawsFramesLabelsAndContainersAtEveryDepth) {
    testsupport::temp_dir dir;
    std::filesystem::copy_file(testsupport::beside_program(FONT_FILE), dir.file("quencode.qmf"));
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    const std::string keep = outdir ? outdir : dir.path();
    for (const char* depth : {"16", "8", "4"}) {
        SCOPED_TRACE(std::string(depth) + " bpp");
        const std::string fb = dir.file(std::string("fb") + depth);
        auto made = testsupport::run_command({tool_path("fbshot"), "--new", fb, "640x480", depth}, "", true);
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string png = keep + "/tkdemo-" + depth + "bpp.png";
        shoot(dir, fb, png);
        grtest::png_picture pic = grtest::read_png(png);
        ASSERT_EQ(pic.error, "");
        ASSERT_EQ(pic.width, 640u);
        if (std::string(depth) != "16") continue;
        // Colours as 0x00BBGGRR. The shell's base colour around the rows.
        const uint32_t base = pic.at(2, 2);
        EXPECT_NE(base, 0u) << "something was drawn";
        EXPECT_EQ(pic.at(636, 476), base);
        // Something differs from the base in each of: the frame row, the
        // labels' column, the group box.
        auto differs = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
            for (uint32_t y = y0; y < y1; ++y)
                for (uint32_t x = x0; x < x1; ++x)
                    if (pic.at(x, y) != base) return true;
            return false;
        };
        EXPECT_TRUE(differs(6, 6, 634, 30)) << "the frame styles";
        EXPECT_TRUE(differs(6, 40, 450, 240)) << "the labels";
        EXPECT_TRUE(differs(470, 40, 634, 130)) << "the group box";
        // The blue of the first label's icon.
        bool blue = false;
        for (uint32_t y = 40; y < 70 && !blue; ++y)
            for (uint32_t x = 6; x < 40 && !blue; ++x) blue = pic.at(x, y) == 0xFF8000u || pic.at(x, y) == 0xF88000u;
        EXPECT_TRUE(blue) << "the icon before the first label";
    }
}

// Runs "tkdemo dialog" with keys from a FIFO, photographs the dialog once it
// is ready, types the scan codes and answers the exit status.
int run_dialog(const testsupport::temp_dir& dir, const std::string& fb, const std::string& png,
               const std::vector<unsigned char>& codes) {
    const std::string keys = dir.file("keys");
    unlink(keys.c_str());
    EXPECT_EQ(mkfifo(keys.c_str(), 0600), 0);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    const std::string demo = tool_path("tkdemo");
    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=" + keys;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        putenv(const_cast<char*>(headless.c_str()));
        execl(demo.c_str(), "tkdemo", "dialog", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char c;
    while (said.find("ready\n") == std::string::npos && read(out[0], &c, 1) == 1) said += c;
    EXPECT_EQ(said, "ready\n");
    auto shot = testsupport::run_command({tool_path("fbshot"), fb, png}, "", true);
    EXPECT_EQ(shot.status, 0) << shot.err;
    const int writer = open(keys.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_GE(writer, 0);
    EXPECT_EQ(write(writer, codes.data(), codes.size()), ssize_t(codes.size()));
    close(writer);
    close(out[0]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TkDemo, ADialogOnTheDesktopAnswersReturnAndEscape) {
    testsupport::temp_dir dir;
    std::filesystem::copy_file(testsupport::beside_program(FONT_FILE), dir.file("quencode.qmf"));
    std::filesystem::copy_file(grtest::shipped_layouts(), dir.file("keyboard.kbd"));
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    const std::string keep = outdir ? outdir : dir.path();
    const struct {
        const char* depth;
        std::vector<unsigned char> codes;
        int status;
    } cases[] = {{"16", {0x1C, 0x9C}, 1}, {"8", {0x01, 0x81}, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.depth) + " bpp");
        const std::string fb = dir.file(std::string("dialog") + k.depth);
        auto made = testsupport::run_command({tool_path("fbshot"), "--new", fb, "640x480", k.depth}, "", true);
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string png = keep + "/tkdemo-dialog-" + k.depth + "bpp.png";
        EXPECT_EQ(k.status, run_dialog(dir, fb, png, k.codes));
        grtest::png_picture pic = grtest::read_png(png);
        ASSERT_EQ(pic.error, "");
        // The desktop's blue (red 58, green 110, blue 165) as the depth shows it.
        const uint32_t desk = pic.at(10, 10);
        EXPECT_NEAR(int(desk & 0xFF), 58, 12);
        EXPECT_NEAR(int((desk >> 8) & 0xFF), 110, 12);
        EXPECT_NEAR(int((desk >> 16) & 0xFF), 165, 12);
        // The dialog's frame ends at x = 160 + 320 + 5 and casts its shadow
        // to the right; the desktop beyond the shadow is untouched.
        EXPECT_NE(pic.at(487, 240), desk) << "the shadow";
        EXPECT_EQ(pic.at(500, 240), desk);
        EXPECT_NE(pic.at(320, 240), desk) << "the dialog";
    }
}

}  // namespace
