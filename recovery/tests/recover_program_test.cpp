// The built recovery program, copied alone with its archive into an empty
// directory, starts on the headless screen and shows its welcome page: the
// wizard centred on the screen with its purple banner panel. Without the
// archive it stops at once, saying which file it missed.
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::tool_path;

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// Starts the program in dir with the headless screen on the frame-buffer
// file fb and no keyboard; its standard error goes to dir/err.
pid_t start_program(const testsupport::temp_dir& dir, const std::string& fb) {
    const std::string program = dir.file("recover");
    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=none";
    const std::string home = "HOME=" + dir.path();
    const std::string err = dir.file("err");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        if (!freopen(err.c_str(), "w", stderr)) _exit(127);
        putenv(const_cast<char*>(headless.c_str()));
        putenv(const_cast<char*>(home.c_str()));
        execl(program.c_str(), "recover", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The bounds of the pixels near the banner panel's purple (0xFF660066; the
// 16-bit screen rounds it).
struct bounds {
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
    bool found() const { return right >= 0; }
};

bounds purple_bounds(const grtest::png_picture& pic) {
    bounds b;
    for (uint32_t y = 0; y < pic.height; ++y)
        for (uint32_t x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), bl = int((c >> 16) & 0xFF);
            if (std::abs(r - 0x66) <= 8 && g <= 8 && std::abs(bl - 0x66) <= 8) {
                b.left = std::min(b.left, int(x));
                b.right = std::max(b.right, int(x));
                b.top = std::min(b.top, int(y));
                b.bottom = std::max(b.bottom, int(y));
            }
        }
    return b;
}

std::string output_png(const std::string& fallback_dir, const std::string& name) {
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    return (outdir ? std::string(outdir) : fallback_dir) + "/" + name;
}

TEST(RecoverProgram, StartsAloneWithItsArchiveOnTheWelcomePage) {
    testsupport::temp_dir dir;
    std::filesystem::copy_file(testsupport::beside_program(RECOVER_PROGRAM), dir.file("recover"));
    std::filesystem::permissions(dir.file("recover"), std::filesystem::perms::owner_all);
    std::filesystem::copy_file(testsupport::beside_program(RECOVER_ARCHIVE), dir.file("recover.dat"));
    const std::string fb = dir.file("fb");
    auto made = testsupport::run_command(
        {tool_path("fbshot"), "--new", fb, std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight), "16"},
        "", true);
    ASSERT_EQ(made.status, 0) << made.err;

    const pid_t pid = start_program(dir, fb);
    ASSERT_GT(pid, 0);
    // The welcome page is up once the banner's purple shows and two shots
    // in a row agree.
    const std::string png = output_png(dir.path(), "RecoverProgram.welcome.png");
    std::vector<uint32_t> previous;
    bounds banner;
    bool exited = false;
    const bool shown = testsupport::wait_until([&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            return true;
        }
        if (testsupport::run_command({tool_path("fbshot"), fb, png}, "", true).status != 0) return false;
        grtest::png_picture pic = grtest::read_png(png);
        if (!pic.error.empty()) return false;
        banner = purple_bounds(pic);
        const bool steady = banner.found() && pic.colours == previous;
        previous = pic.colours;
        return steady;
    });
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_FALSE(exited) << "the program ended before showing a page: "
                         << testsupport::run_command({"cat", dir.file("err")}, "", true).out;
    ASSERT_TRUE(shown) << testsupport::missed_event("the welcome page");
    // The banner panel lies in the left part of a 600 x 440 wizard centred
    // on the screen: it starts about 100 pixels in from the left and spans
    // most of the wizard's height.
    EXPECT_GE(banner.left, (kScreenWidth - 600) / 2);
    EXPECT_LT(banner.right, kScreenWidth / 2);
    EXPECT_GE(banner.top, (kScreenHeight - 440) / 2);
    EXPECT_LT(banner.bottom, (kScreenHeight + 440) / 2);
    EXPECT_GT(banner.bottom - banner.top, 300);
}

TEST(RecoverProgram, StopsWithOneLineWithoutItsMessageFile) {
    testsupport::temp_dir dir;
    std::filesystem::copy_file(testsupport::beside_program(RECOVER_PROGRAM), dir.file("recover"));
    std::filesystem::permissions(dir.file("recover"), std::filesystem::perms::owner_all);
    auto run = testsupport::run_command({"sh", "-c", "cd '" + dir.path() + "' && GR_HEADLESS=kbd=none ./recover"}, "",
                                        true);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("recover.msg: message file not found\n"), std::string::npos) << run.err;
}

}  // namespace
