// The wiper program: main's course and exit status, the methods it offers
// from "algoritm.ini" (the current directory's before the archive's), the
// report of a failed run, and the built program copied alone beside its
// archive, started on the headless screen over a loop device of the test.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <ostream>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "diskeditor/fx_sve_window.h"
#include "diskmodel/diskmodel.h"
#include "diskeditor/sve_switcher.h"
#include "framework/FXQMessageBox.h"
#include "framework/tests/da_app_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaBrowserIterator.h"
#include "views/FXQBrowserView.h"
#include "views/FXQDaBrowser.h"
#include "wiper/Congratulation.h"
#include "wiper/DAViewer.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/tests/program/program_fixture.h"

namespace {

using program_test::when_modal;
using program_test::WiperProgramTest;
using testsupport::tool_path;
using wipe_test::quote;
using wipe_test::shell;

std::string image_of(const testsupport::temp_dir& dir) {
    const std::string path = dir.file("disk.img");
    EXPECT_EQ(shell("truncate -s 64M " + quote(path)).status, 0);
    return path;
}

// main's steps as a test build hears them.
struct main_trace {
    std::vector<std::string> steps;
    std::u16string name, vendor;
    FXint pageAtShow = -2;
    bool editorRegistered = false;
    std::unique_ptr<program_test::when_modal_timer> cancel, answer;
};
main_trace* trace = nullptr;

void record_step(const char* step, WiperApplication* app) {
    trace->steps.push_back(step);
    const std::string s(step);
    if (s == "construct") {
        trace->name = std::u16string(app->getAppName().getBuffer(), std::size_t(app->getAppName().length()));
        trace->vendor = std::u16string(app->getVendorName().getBuffer(), std::size_t(app->getVendorName().length()));
    }
    if (s == "sve_init") {
        const sve_editor* editor = sve_running_editor();
        trace->editorRegistered = editor && editor->app == app && editor->permissions != nullptr;
    }
    if (s == "show") {
        trace->pageAtShow = app->getWizard()->getCurrentPage();
        // The user cancels the wizard and confirms.
        trace->cancel = when_modal<FXWiperWizard>(app, [app](FXWiperWizard* w) {
            trace->answer = when_modal<FXQMessageBox>(app, [](FXQMessageBox* box) {
                fwtest::press_box_button(box, MBOX_BUTTON_0004);
            });
            w->handle(w, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_CANCEL), nullptr);
        });
    }
}

class ScourwellMain : public WiperProgramTest {};

int run_main(scourwell_trace trace) {
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    return scourwell_main(argc, argv, trace);
}

TEST_F(ScourwellMain, RunsItsStepsInOrderAndEndsWithZeroAfterACancel) {
    tktest::use_shipped_font();
    messages = std::make_unique<program_test::shipped_messages>();
    env = std::make_unique<fwtest::app_env>("32", 800, 600);
    close_resource_archive();
    bios_map_testing::reset();
    set_device_discovery(local_fixture::image_setting({image_of(dir)}));
    main_trace t;
    trace = &t;
    EXPECT_EQ(run_main(record_step), 0);
    trace = nullptr;
    da_stop();
    deleteAllUserOperations();
    set_device_discovery(std::nullopt);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"construct", "da_init", "sve_init", "tooltip", "init", "create",
                                                  "show", "run", "destroy", "destruct"}));
    EXPECT_EQ(t.name, messages->text(1104));
    EXPECT_EQ(t.vendor, messages->text(45));
    EXPECT_TRUE(t.editorRegistered);
    EXPECT_EQ(t.pageAtShow, FXWiperWizard::PAGE_WELCOME);
    ASSERT_NE(t.cancel, nullptr);
    EXPECT_TRUE(t.cancel->ran);
    EXPECT_TRUE(t.answer && t.answer->ran) << "the cancel question was asked";
}

// A whole run through main: the disk chosen, "Zeros", Next to the schedule,
// Finish. A run that goes well shows the finish dialog; one whose writes
// fail (the model's question answered "stop") shows the run's report and
// the wiper's box of the failed run (title 157), and no finish dialog.
// main ends with 0 after either.
struct run_row {
    const char* situation;
    bool writesFail;
};

const run_row run_rows[] = {{"finished", false}, {"failed", true}};

void PrintTo(const run_row& r, std::ostream* out) { *out << r.situation; }

std::function<void(const char*, WiperApplication*)>* step_script = nullptr;
void scripted_step(const char* step, WiperApplication* app) { (*step_script)(step, app); }

class ScourwellMainRuns : public WiperProgramTest, public testing::WithParamInterface<run_row> {};

TEST_P(ScourwellMainRuns, EndsWithZeroAfterTheRun) {
    const run_row& r = GetParam();
    const std::string image = dir.file("disk.img");
    ASSERT_EQ(shell("perl -e 'print \"\\x33\" x (4*1024*1024)' > " + quote(image)).status, 0);
    tktest::use_shipped_font();
    messages = std::make_unique<program_test::shipped_messages>();
    env = std::make_unique<fwtest::app_env>("32", 800, 600);
    close_resource_archive();
    bios_map_testing::reset();
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<testsupport::fault_disk*> faults;
    set_device_discovery(local_fixture::fault_setting({image}, inner, faults));

    int finishes = 0;
    std::vector<std::u16string> titles;
    std::vector<std::string> steps;
    std::unique_ptr<program_test::when_modal_timer> onWizard, onFinish;
    std::vector<std::unique_ptr<program_test::when_modal_timer>> onBoxes;
    std::function<void()> armBox;
    const io_error_fn question = io_error_hook_get();
    std::function<void(const char*, WiperApplication*)> script = [&](const char* step, WiperApplication* app) {
        steps.push_back(step);
        if (std::string(step) != "show") return;
        onWizard = when_modal<FXWiperWizard>(app, [&, app](FXWiperWizard* wizard) {
            auto next = [&] {
                wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
                for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
            };
            next();
            ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_TARGETS);
            FXQDaComputer computer(nullptr);
            FXQDaBrowserIterator it(nullptr, &computer);
            ASSERT_TRUE(it.isValid());
            std::unique_ptr<FXQDaBrowserItem> disk(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
            const_cast<FXQBrowserItemSet&>(wizard->data().diskBrowser->getSelection()).add(disk.get(), TRUE);
            next();
            ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_METHOD);
            wizard->data().methodIndex = 0;
            next();
            ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_SCHEDULE);
            ASSERT_EQ(faults.size(), 1u);
            if (r.writesFail) {
                faults[0]->fail(disk_write, 4096, testsupport::fault_disk::always);
                io_error_hook_set([](std::uint32_t, std::uint32_t, std::uint32_t) -> std::uint32_t { return io_abort; });
            }
            onFinish = when_modal<Congratulation>(app, [&](Congratulation* finish) {
                ++finishes;
                finish->handle(finish, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
            armBox = [&, app] {
                onBoxes.push_back(when_modal<FXQMessageBox>(app, [&](FXQMessageBox* box) {
                    titles.emplace_back(box->getTitle().getBuffer(), std::size_t(box->getTitle().length()));
                    for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
                    EXPECT_FALSE(picture("box" + std::to_string(titles.size())).empty());
                    fwtest::press_box_button(box, MBOX_BUTTON_0001);
                    if (titles.size() < 5) armBox();
                }));
            };
            armBox();
            next();  // Finish: the run
        });
    };
    step_script = &script;
    EXPECT_EQ(run_main(scripted_step), 0);
    step_script = nullptr;
    io_error_hook_set(question);
    da_stop();
    deleteAllUserOperations();
    set_device_discovery(std::nullopt);
    ASSERT_TRUE(onWizard && onWizard->ran);
    EXPECT_EQ(steps, (std::vector<std::string>{"construct", "da_init", "sve_init", "tooltip", "init", "create",
                                                "show", "run", "destroy", "destruct"}));
    EXPECT_EQ(finishes, r.writesFail ? 0 : 1);
    if (r.writesFail) {
        // The run's own report, then the wiper's box with the code.
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[1], messages->text(157));
    } else {
        EXPECT_TRUE(titles.empty());
    }
    // Zeros before the failing sector in either case; after it only when
    // the run went through.
    const std::string bytes = program_test::file_text(image);
    ASSERT_EQ(bytes.size(), 4u << 20);
    EXPECT_EQ(bytes.find_first_not_of('\0'), r.writesFail ? 4096u * 512 : std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, ScourwellMainRuns, testing::ValuesIn(run_rows),
                         [](const testing::TestParamInfo<run_row>& info) { return std::string(info.param.situation); });

// The method box offers the methods of "algoritm.ini" before its own two
// entries: the current directory's file before the archive's; a file
// without methods leaves the two, and a file that breaks in its third
// method the two before it.
struct methods_row {
    const char* situation;
    std::string local;
    std::vector<std::string> names;  // as read
    FXint offered;                   // the valid ones, before the two entries
};

const methods_row methods_rows[] = {
    {"the archive's", "",
     {"Zeros", "Zeros, verified", "One random pass", "Ones", "Three passes, verified", "Alternating bits",
      "Seven passes"},
     7},
    {"the current directory's first",
     "[COMMON]\r\nCP = windows-1252\r\n\r\n[Local]\r\n;Only here.\r\nwrite  =0x11\r\n", {"Local"}, 1},
    {"a file without methods", "[COMMON]\r\nCP = windows-1252\r\n", {}, 0},
    {"broken in its third method",
     "[common]\r\ncp=windows-1252\r\n[One]\r\nwrite=0x01\r\n[Two]\r\nwrite=0x02\r\n[Three]\r\nbad\r\nwrite=0x03\r\n",
     {"One", "Two", "Three"}, 2},
};

void PrintTo(const methods_row& r, std::ostream* out) { *out << r.situation; }

class ScourwellMethods : public WiperProgramTest, public testing::WithParamInterface<methods_row> {};

TEST_P(ScourwellMethods, OffersTheMethodsOfTheFileItFinds) {
    const methods_row& r = GetParam();
    SCOPED_TRACE(r.situation);
    start({image_of(dir)}, r.local);
    FXWiperWizard* wizard = app->getWizard();
    ASSERT_NE(wizard, nullptr);
    std::vector<std::string> names;
    const WContainer& methods = wizard->data().fileAlgorithms;
    for (std::size_t i = 0; i < methods.algorithmCount(); ++i) names.push_back(methods.algorithmAt(i)->name());
    EXPECT_EQ(names, r.names);
    EXPECT_EQ(wizard->offeredCount(), r.offered);
    if (r.offered == 0) {
        // The first entry then defines a new method.
        wizard->data().methodIndex = 0;
        EXPECT_EQ(wizard->nextPage(FXWiperWizard::PAGE_METHOD), FXWiperWizard::PAGE_PASS_COUNT);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ScourwellMethods, testing::ValuesIn(methods_rows),
                         [](const testing::TestParamInfo<methods_row>& info) {
                             std::string name;
                             for (const char* c = info.param.situation; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A failed run told while the wizard shows no page: every wait cursor
// ends, a box of kind 0 says message 156 with the code and the engine's
// text under title 157; the code lands in operationError in any case.
TEST_F(ScourwellMain, FailedRunIsToldWhenNoPageShows) {
    start({image_of(dir)});
    FXWiperWizard* wizard = app->getWizard();
    // With a page shown nothing is said; the code is kept all the same.
    ASSERT_NE(wizard->getCurrentPage(), -1);
    app->setWaits(1);
    app->onOperationError(0, 9, nullptr);
    EXPECT_EQ(app->waits(), 1u);
    EXPECT_EQ(wizard->data().operationError.load(), 9);

    // Finish has left the last page.
    wizard->showPage(-1);
    ASSERT_EQ(wizard->getCurrentPage(), -1);
    app->setWaits(3);
    std::u16string boxText, boxTitle;
    auto script = when_modal<FXQMessageBox>(app.get(), [&](FXQMessageBox* box) {
        boxText = fwtest::view_text(box);
        boxTitle = std::u16string(box->getTitle().getBuffer(), std::size_t(box->getTitle().length()));
        EXPECT_FALSE(picture("error").empty());
        fwtest::press_box_button(box, MBOX_BUTTON_0001);
    });
    app->onOperationError(0, 21, "disk went away");
    EXPECT_TRUE(script->ran);
    EXPECT_EQ(app->waits(), 0u);
    EXPECT_NE(boxText.find(u"21"), std::u16string::npos);
    EXPECT_NE(boxText.find(u"disk went away"), std::u16string::npos);
    EXPECT_EQ(boxTitle, messages->text(157));
    EXPECT_EQ(wizard->data().operationError.load(), 21);
}

// The blue of the banner panel (0xFFCC6633; the 16-bit screen rounds it),
// left of the desktop's logo in the screen's bottom right corner.
struct bounds {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool found() const { return right >= 0; }
};

bounds blue_bounds(const grtest::png_picture& pic) {
    bounds b;
    for (uint32_t y = 0; y < pic.height; ++y)
        for (uint32_t x = 0; x < pic.width * 4 / 5; ++x) {
            const uint32_t c = pic.at(x, y);
            const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), bl = int((c >> 16) & 0xFF);
            if (std::abs(r - 0x33) <= 8 && std::abs(g - 0x66) <= 8 && std::abs(bl - 0xCC) <= 8) {
                b.left = std::min(b.left, int(x));
                b.right = std::max(b.right, int(x));
                b.top = std::min(b.top, int(y));
                b.bottom = std::max(b.bottom, int(y));
            }
        }
    return b;
}

TEST(ScourwellProgram, StartsAloneWithItsArchiveOnTheWelcomePage) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    std::filesystem::copy_file(testsupport::beside_program(SCOURWELL_PROGRAM), dir.file("scourwell"));
    std::filesystem::permissions(dir.file("scourwell"), std::filesystem::perms::owner_all);
    std::filesystem::copy_file(testsupport::beside_program(SCOURWELL_ARCHIVE), dir.file("scourwell.dat"));
    const std::string image = dir.file("disk.img");
    ASSERT_EQ(shell("truncate -s 64M " + quote(image)).status, 0);
    testsupport::loop_device loop(image);
    // The model sees the loop device alone, through a devfs tree of the
    // test's own.
    std::filesystem::create_directories(dir.file("dev/discs/disc0"));
    std::filesystem::create_symlink(loop.path(), dir.file("dev/discs/disc0/disc"));
    const std::string fb = dir.file("fb");
    ASSERT_EQ(testsupport::run_command({tool_path("fbshot"), "--new", fb, "800x600", "16"}, "", true).status, 0);

    const std::string headless = "GR_HEADLESS=fb=" + fb + ",kbd=none";
    const std::string home = "HOME=" + dir.path();
    const std::string devices = "DA_DEVICES=devroot=" + dir.file("dev");
    const std::string program = dir.file("scourwell");
    const std::string err = dir.file("err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        if (!freopen(err.c_str(), "w", stderr)) _exit(127);
        putenv(const_cast<char*>(headless.c_str()));
        putenv(const_cast<char*>(home.c_str()));
        putenv(const_cast<char*>(devices.c_str()));
        execl(program.c_str(), "scourwell", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    const std::string png = (outdir ? std::string(outdir) : dir.path()) + "/ScourwellProgram.welcome.png";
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
        banner = blue_bounds(pic);
        const bool steady = banner.found() && banner.bottom - banner.top > 300 && pic.colours == previous;
        previous = pic.colours;
        return steady;
    });
    if (!exited) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_FALSE(exited) << "the program ended before showing a page: "
                         << testsupport::run_command({"cat", err}, "", true).out;
    ASSERT_TRUE(shown) << testsupport::missed_event("the welcome page");
    // The banner panel lies in the left part of a 600 x 440 wizard centred
    // on the screen.
    EXPECT_GE(banner.left, (800 - 600) / 2);
    EXPECT_LT(banner.right, 800 / 2);
    EXPECT_GE(banner.top, (600 - 440) / 2);
    EXPECT_LT(banner.bottom, (600 + 440) / 2);
}

}  // namespace

namespace {

// The road a person takes on a 64 MiB loop device full of 0x33: the disk
// chosen on the map, "Zeros, verified", Next to the schedule, Finish. The
// device then equals /dev/zero; the finish dialog's View shows the map, and
// a click on the disk opens the viewer on its first sector, in Hex.
TEST_F(ScourwellMain, ZerosVerifiedOnALoopDeviceThenTheViewerShowsThem) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    const std::string image = dir.file("disk.img");
    ASSERT_EQ(shell("perl -e 'print \"\\x33\" x (64*1024*1024)' > " + quote(image)).status, 0);
    testsupport::loop_device loop(image);
    start({loop.path()});
    FXWiperWizard* wizard = app->getWizard();
    wizard->show(PLACEMENT_SCREEN);
    settle();
    auto next = [&] {
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
        settle();
    };
    next();
    ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_TARGETS);
    FXQDaComputer computer(nullptr);
    std::unique_ptr<FXQDaBrowserItem> disk;
    for (FXQDaBrowserIterator it(nullptr, &computer); it.isValid(); it.next())
        if (!disk) disk.reset(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
    ASSERT_NE(disk, nullptr);
    const_cast<FXQBrowserItemSet&>(wizard->data().diskBrowser->getSelection()).add(disk.get(), TRUE);
    settle();
    EXPECT_FALSE(picture("targets").empty());
    next();
    ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_METHOD);
    ASSERT_EQ(std::string(wizard->data().fileAlgorithms.algorithmAt(1)->name()), "Zeros, verified");
    wizard->data().methodIndex = 1;
    EXPECT_FALSE(picture("method").empty());
    next();
    ASSERT_EQ(wizard->getCurrentPage(), FXWiperWizard::PAGE_SCHEDULE);
    EXPECT_FALSE(picture("schedule").empty());

    int finishes = 0, editors = 0;
    std::unique_ptr<program_test::when_modal_timer> onFinish, onMap, onEditor, onMapAgain;
    onFinish = when_modal<Congratulation>(app.get(), [&](Congratulation* finish) {
        ++finishes;
        // The wipe is over by now: the device holds zeros only.
        auto cmp = shell("cmp -n " + std::to_string(64ull << 20) + " " + loop.path() + " /dev/zero");
        EXPECT_EQ(cmp.status, 0) << cmp.out;
        settle();
        EXPECT_FALSE(picture("finish").empty());
        onMap = when_modal<DAViewer>(app.get(), [&](DAViewer* map) {
            settle();
            onEditor = when_modal<fx_sve_window>(app.get(), [&](fx_sve_window* editor) {
                ++editors;
                EXPECT_EQ(editor->getSwitcher()->currentViewIndex(), 0) << "Hex";
                settle();
                EXPECT_FALSE(picture("zeros").empty());
                onMapAgain = when_modal<DAViewer>(app.get(), [](DAViewer* again) {
                    again->handle(again, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                });
                editor->handle(nullptr, FXSEL(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW), nullptr);
            });
            FXQBrowserViewItem shown(nullptr, disk->clone());
            map->handle(nullptr, FXSEL(SEL_CLICKED, DAViewer::ID_MAP), &shown);
        });
        finish->handle(finish, FXSEL(SEL_COMMAND, Congratulation::ID_VIEW), nullptr);
    });
    // Finish.
    next();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(wizard->isFinished());
    EXPECT_EQ(wizard->data().operationError.load(), 0);
    stop();
    auto cmp = shell("cmp " + quote(image) + " /dev/zero");
    EXPECT_NE(cmp.out.find("EOF on " + image), std::string::npos) << "equal up to the image's end: " << cmp.out;
}

}  // namespace

namespace {

// The built program driven from outside as a person drives it, by the
// script that `make demo` runs (tools/scourwell-road): its window trace
// says where the buttons and disk items are, the stand-in mouse daemon
// clicks them, and cmp judges the loop device afterwards. "view": "Zeros,
// verified", then the finish dialog's View and the disk's Hex view;
// "new-method": with no "algoritm.ini" anywhere the method box offers its
// two own rows, and a method defined on the spot does the wipe.
struct road_row {
    const char* road;
    const char* mebibytes;
    const char* lastPicture;
};

const road_row road_rows[] = {
    {"view", "16", "scourwell-08-hex.png"},
    {"new-method", "8", "scourwell-09-finish.png"},
};

void PrintTo(const road_row& r, std::ostream* out) { *out << r.road; }

class ScourwellRoad : public testing::TestWithParam<road_row> {};

TEST_P(ScourwellRoad, DrivenByItsWindowTraceOverALoopDevice) {
    const road_row& r = GetParam();
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const char* outdir = std::getenv("TEST_OUTPUT_DIR");
    const std::string out = (outdir ? std::string(outdir) : dir.path()) + "/ScourwellRoad." + r.road;
    const std::string tools = std::filesystem::absolute(tool_path("fbshot")).parent_path().string();
    auto run = testsupport::run_command(
        {"python3", testsupport::beside_program(SOURCE_DIR) + "/tools/scourwell-road", "--road", r.road,
         "--size", r.mebibytes, "--program", testsupport::beside_program(SCOURWELL_PROGRAM), "--archive",
         testsupport::beside_program(SCOURWELL_ARCHIVE), "--tools", tools, "--out", out},
        "", true);
    if (run.status == 77) GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string("cmp: the ") + r.mebibytes + " MiB of /dev/loop"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(out + "/" + r.lastPicture), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Roads, ScourwellRoad, testing::ValuesIn(road_rows),
                         [](const testing::TestParamInfo<road_row>& info) {
                             std::string name = info.param.road;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
