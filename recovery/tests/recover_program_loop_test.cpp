// The built recovery program run as a person runs it: on the headless
// screen, with keys from a console FIFO and a mouse from a stand-in GPM
// daemon, over a loop device found through a devfs tree and reporting 255
// heads of 63 sectors. Each page it shows is photographed; the disk it
// leaves is judged by sfdisk and the volumes' own checkers.
#include "graphics/testsupport/fake_mouse.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/tests/lost_disk.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace recovery_test;
using testsupport::tool_path;

constexpr int kScreenWidth = 800, kScreenHeight = 600;
// The wizard's buttons on the 800 x 600 screen (the 600 x 440 wizard is
// centred): the inside of Back, Next and Cancel, where their labels are.
struct rect {
    int left, top, right, bottom;
    int middle_x() const { return (left + right) / 2; }
    int middle_y() const { return (top + bottom) / 2; }
};
constexpr rect kBack{474, 498, 532, 513}, kNext{544, 498, 606, 513};

// Scan codes of the console keyboard: press, then release.
const std::vector<unsigned char> kReturn{0x1C, 0x9C};

// Pixels of a label's black text inside r; a disabled button draws its
// label etched in greys, never black.
int dark_pixels(const grtest::png_picture& pic, const rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t c = pic.at(uint32_t(x), uint32_t(y));
            n += ((c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40) ? 1 : 0;
        }
    return n;
}

bool next_enabled(const grtest::png_picture& pic) { return dark_pixels(pic, kNext) > 0; }

// The program copied alone with its archive into the test's directory,
// started over the devfs tree at devroot.
class program_run {
public:
    program_run(const testsupport::temp_dir& dir, const std::string& devroot) : dir_(dir) {
        std::filesystem::copy_file(testsupport::beside_program(RECOVER_PROGRAM), dir.file("recover"));
        std::filesystem::permissions(dir.file("recover"), std::filesystem::perms::owner_all);
        std::filesystem::copy_file(testsupport::beside_program(RECOVER_ARCHIVE), dir.file("recover.dat"));
        fb_ = dir.file("fb");
        auto made = testsupport::run_command(
            {tool_path("fbshot"), "--new", fb_, std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight),
             "16"},
            "", true);
        EXPECT_EQ(made.status, 0) << made.err;
        const std::string keys = dir.file("keys");
        EXPECT_EQ(mkfifo(keys.c_str(), 0600), 0);
        // Held open for reading and writing, the FIFO never blocks the
        // program's open and never ends while the test runs.
        keys_ = open(keys.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(keys_, 0);
        const std::string headless = "GR_HEADLESS=fb=" + fb_ + ",kbd=" + keys + ",gpmctl=" + mouse_.daemon.control_path() +
                                     ",gpmdata=" + mouse_.daemon.data_path();
        const std::string devices = "DA_DEVICES=devroot=" + devroot + ",geometry=255/63";
        const std::string home = "HOME=" + dir.path();
        const std::string err = dir.file("err");
        const std::string program = dir.file("recover");
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(127);
            if (!freopen(err.c_str(), "w", stderr)) _exit(127);
            putenv(const_cast<char*>(headless.c_str()));
            putenv(const_cast<char*>(devices.c_str()));
            putenv(const_cast<char*>(home.c_str()));
            execl(program.c_str(), "recover", static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_GT(pid_, 0);
        // The pointer waits in the bottom left corner, off the wizard.
        std::string error;
        EXPECT_TRUE(mouse_.daemon.script(std::vector<std::string>(8, "move -127 -127"), error)) << error;
    }

    ~program_run() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (keys_ >= 0) close(keys_);
    }

    void type(const std::vector<unsigned char>& codes) {
        EXPECT_EQ(write(keys_, codes.data(), codes.size()), ssize_t(codes.size()));
    }

    // Moves the pointer to (x, y) and clicks the left button. The pointer
    // is first pushed into the top left corner; the daemon's stream doubles
    // any move of more than 5 pixels, so each packet asks for half of a
    // long way and the last few pixels go unaccelerated.
    void click(int x, int y) {
        std::vector<std::string> script;
        for (int i = 0; i < 8; ++i) script.push_back("move -127 127");
        pointer_x_ = x, pointer_y_ = y;
        auto way = [&](int distance, bool horizontal) {
            while (distance > 0) {
                const int step = distance >= 12 ? std::min(distance / 2, 127) : std::min(distance, 5);
                distance -= step > 5 ? 2 * step : step;
                script.push_back(horizontal ? "move " + std::to_string(step) + " 0"
                                            : "move 0 " + std::to_string(-step));
            }
        };
        way(x, true);
        way(y, false);
        script.push_back("press left");
        script.push_back("release left");
        std::string error;
        EXPECT_TRUE(mouse_.daemon.script(script, error)) << error;
    }

    // Waits until the screen holds still, differs from the last page waited
    // for and satisfies ready; writes it as RecoverProgramRun.NAME.png.
    // False (with a failure) when the program ends or the wait gives up.
    bool wait_page(const std::string& name, const std::function<bool(const grtest::png_picture&)>& ready) {
        const std::string scratch = dir_.file("shot.png");
        std::vector<uint32_t> previous;
        grtest::png_picture pic;
        const bool shown = testsupport::wait_until([&] {
            if (has_exited()) return true;
            if (testsupport::run_command({tool_path("fbshot"), fb_, scratch}, "", true).status != 0) return false;
            pic = grtest::read_png(scratch);
            if (!pic.error.empty()) return false;
            const bool steady = pic.colours == previous;
            previous = pic.colours;
            return steady && differs_from_page(pic) && ready(pic);
        });
        if (exited_) {
            ADD_FAILURE() << "the program ended before " << name << ": " << errors();
            return false;
        }
        const char* outdir = std::getenv("TEST_OUTPUT_DIR");
        const std::string kept = std::string(outdir ? outdir : dir_.path().c_str()) + "/RecoverProgramRun." + name;
        if (!shown) {
            // The last shot, to show where the program stood.
            std::filesystem::copy_file(scratch, kept + ".missed.png",
                                       std::filesystem::copy_options::overwrite_existing);
            ADD_FAILURE() << testsupport::missed_event(name);
            return false;
        }
        page_ = pic;
        std::filesystem::copy_file(scratch, kept + ".png", std::filesystem::copy_options::overwrite_existing);
        return true;
    }

    // The exit status once the program ends by itself; -1 when it was
    // killed by a signal or the wait gave up.
    int wait_exit() {
        if (!testsupport::wait_until([&] { return has_exited(); })) {
            ADD_FAILURE() << testsupport::missed_event("the program's end");
            return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    std::string errors() const { return testsupport::run_command({"cat", dir_.file("err")}, "", true).out; }
    const grtest::png_picture& page() const { return page_; }

private:
    // Whether pic differs from the last page waited for anywhere but under
    // the pointer, whose picture comes and goes and changes with what is
    // under it.
    bool differs_from_page(const grtest::png_picture& pic) const {
        if (page_.colours.size() != pic.colours.size()) return true;
        for (uint32_t y = 0; y < pic.height; ++y)
            for (uint32_t x = 0; x < pic.width; ++x) {
                const bool under_pointer = int(x) >= pointer_x_ - 4 && int(x) < pointer_x_ + 36 &&
                                           int(y) >= pointer_y_ - 4 && int(y) < pointer_y_ + 36;
                if (!under_pointer && pic.at(x, y) != page_.at(x, y)) return true;
            }
        return false;
    }

    bool has_exited() {
        if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }

    const testsupport::temp_dir& dir_;
    grtest::fake_mouse mouse_;  // the stand-in daemon in a directory of its own
    std::string fb_;
    int keys_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    grtest::png_picture page_;
    int pointer_x_ = 0, pointer_y_ = kScreenHeight - 1;
};

// The left edge of the dialogs' purple banner panel (0xFF660066 as the
// 16-bit screen rounds it); -1 when none is shown. The wizard's lies at
// x = 104, the narrower finish dialog's further right.
int purple_left(const grtest::png_picture& pic) {
    for (uint32_t x = 0; x < pic.width; ++x)
        for (uint32_t y = 0; y < pic.height; ++y) {
            const uint32_t c = pic.at(x, y);
            if (std::abs(int(c & 0xFF) - 0x66) <= 8 && ((c >> 8) & 0xFF) <= 8 &&
                std::abs(int((c >> 16) & 0xFF) - 0x66) <= 8)
                return int(x);
        }
    return -1;
}

constexpr int kWizardPanelLeft = 104;

// The finish dialog: its panel right of the wizard's place and the green
// of its congratulation picture.
bool finish_shown(const grtest::png_picture& pic) {
    if (purple_left(pic) <= kWizardPanelLeft + 8) return false;
    int green = 0;
    for (uint32_t c : pic.colours) {
        const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
        green += (g > r + 40 && g > b + 40) ? 1 : 0;
    }
    return green > 500;
}

TEST(RecoverProgramRun, AutomaticRoadPutsTheFiveVolumesBackByKeysAndMouse) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    std::string kept;
    const std::string image = make_lost_disk(dir, kept);
    int status = -1;
    {
        testsupport::loop_device loop(image);
        devfs_test::devfs_tree tree(dir.file("T"));
        tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, loop.path()});
        program_run run(dir, tree.root());

        ASSERT_TRUE(run.wait_page("page0", [](const grtest::png_picture& pic) {
            return purple_left(pic) >= 0 && next_enabled(pic);
        }));
        EXPECT_EQ(dark_pixels(run.page(), kBack), 0) << "Back is disabled on the first page";
        run.type(kReturn);
        // Page 2 with the automatic restore chosen; its Next by the mouse.
        ASSERT_TRUE(run.wait_page("page2", next_enabled));
        run.click(kNext.middle_x(), kNext.middle_y());
        // Page 3: the fast search runs; Next comes back when it is over.
        ASSERT_TRUE(run.wait_page("page3", next_enabled));
        run.type(kReturn);
        ASSERT_TRUE(run.wait_page("page4", next_enabled));
        run.type(kReturn);
        ASSERT_TRUE(run.wait_page("page5", next_enabled));
        run.type(kReturn);
        // The run, then the finish dialog on its own.
        ASSERT_TRUE(run.wait_page("finish", finish_shown));
        // No corner of the wizard is left on the desktop.
        for (uint32_t y = 0; y < 60; y += 4)
            for (uint32_t x = 0; x < 60; x += 4) ASSERT_EQ(run.page().at(x, y), run.page().at(60, 300)) << x << "," << y;
        run.type(kReturn);
        status = run.wait_exit();
        EXPECT_EQ(status, 0) << run.errors();
    }
    expect_restored_and_clean(dir, image, kept);
}

}  // namespace
