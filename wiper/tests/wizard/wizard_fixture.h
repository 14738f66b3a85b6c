#pragma once
// The wiper's wizard on the stand-in screen under a disk application whose
// model sees the test's disks (loop devices or image files, the latter
// through fault disks), with the file pages rooted in the test's temp
// directory and the pictures the pages name beside the application. Texts
// are the program's own but for the file names ("wipe", "alg") and the
// texts whose arguments a test reads back ("M<n> ...").
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/tests/local_fixture.h"
#include "files/posix/posix_dir.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/tests/da_app_fixture.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserIterator.h"
#include "wiper/FXWiperWizard.h"
#include "wiper/tests/wiper_test_support.h"
#include "tools/testsupport/tool_path.h"

namespace wizard_test {

// Records what the run tells the application.
class WizardApp : public fwtest::TestDaApp, public wiper_error_listener {
public:
    using TestDaApp::TestDaApp;
    std::vector<FXuint> errors;
    void onOperationError(FXuint code) override { errors.push_back(code); }
};

// Records the finish dialog instead of showing it.
class TestWizard : public FXWiperWizard {
public:
    using FXWiperWizard::FXWiperWizard;
    int finishDialogs = 0;
    void showFinishDialog() override { ++finishDialogs; }
    using FXWiperWizard::adjustingSelection;
};

inline std::map<std::uint32_t, std::u16string> wizard_texts() {
    auto texts = fwtest::question_patterns();
    texts[292] = u"wipe";
    texts[1490] = u"alg";
    texts[1491] = u"Algorithm files (*.alg)";
    texts[439] = u"M439 {0}";
    texts[1174] = u"M1174";
    return texts;
}

inline std::string widget_text(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

class WiperWizardTest : public testing::Test {
protected:
    testsupport::temp_dir dir;
    testsupport::temp_dir files;  // the file pages' root
    std::unique_ptr<test_message_table> messages;
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<WizardApp> app;
    std::unique_ptr<posix_dir> root;
    TestWizard* wizard = nullptr;
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<testsupport::fault_disk*> faults;
    // The file the wizard's generator is seeded from, when set; the seam
    // is set just before the wizard is made, after the application drew
    // its own bytes.
    std::string seedFile;
    std::unique_ptr<wiper_test::seed_scope> seed;

    // The devfs tree the loop devices stand in, while the model runs.
    std::unique_ptr<devfs_test::devfs_tree> devfs;

    // The application over the image files, then the wizard on its first
    // page.
    void start(const std::vector<std::string>& disks, bool through_faults = false) {
        startWith(through_faults ? local_fixture::fault_setting(disks, inner, faults)
                                 : local_fixture::image_setting(disks));
    }

    // The same over block devices the test made, as a test build of a
    // disk program finds them: behind a devfs tree named by DA_DEVICES.
    void startOverDevices(const std::vector<std::string>& devices) {
        devfs = std::make_unique<devfs_test::devfs_tree>(dir.file("devfs"));
        for (unsigned i = 0; i < devices.size(); ++i)
            devfs->add({"disc" + std::to_string(i), devfs_test::link_kind::ide, 0, 0, i, 0, devices[i]});
        setenv("DA_DEVICES", ("devroot=" + devfs->root()).c_str(), 1);
        startWith(std::nullopt);
        unsetenv("DA_DEVICES");
    }

    void startWith(std::optional<device_discovery> discovery) {
        tktest::use_shipped_font();
        env.reset();
        messages.reset();
        messages = std::make_unique<test_message_table>(scourwell_messages, testsupport::beside_program(SCOURWELL_MESSAGES),
                                                        wizard_texts());
        env = std::make_unique<fwtest::app_env>("32", 800, 600);
        for (const char* name : {"welcome.png", "attention.png", "smallico.png", "stop.png", "banner.png", "quenmar.png"})
            std::filesystem::copy_file(testsupport::beside_program(WIZARD_PICTURES) + "/" + name,
                                       env->file(name));
        bios_map_testing::reset();
        set_device_discovery(std::move(discovery));
        da_init();
        app = std::make_unique<WizardApp>(u"prog");
        app->options = start_record;
        fwtest::init_and_create(*app);
        ASSERT_FALSE(app->hasModelStartFailed());
        openWizard();
    }

    void openWizard() {
        root = std::make_unique<posix_dir>(files.path());
        if (!seedFile.empty()) seed = std::make_unique<wiper_test::seed_scope>(seedFile);
        wizard = new TestWizard(app.get(), root.get());
        wizard->create();
        wizard->show(PLACEMENT_SCREEN);
        settle();
    }

    void closeWizard() {
        if (!wizard) return;
        wizard->destroy();
        delete wizard;
        wizard = nullptr;
    }

    // The wizard, the application and the model go, so that the disks
    // may be let go of.
    void stop() {
        closeWizard();
        seed.reset();
        if (!app) return;
        app->destroy();
        app.reset();
        da_stop();
        deleteAllUserOperations();
        set_device_discovery(std::nullopt);
        devfs.reset();
    }

    void TearDown() override {
        stop();
        env.reset();
        messages.reset();
    }

    void settle() {
        for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
    }

    void next() {
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
        settle();
    }

    void back() {
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_BACK), nullptr);
        settle();
    }

    void picture(const std::string& page) {
        settle();
        EXPECT_FALSE(grtest::save_screenshot(env->screen(), "." + page).empty());
    }

    FXQDaBrowser* browser() const { return wizard->data().diskBrowser; }
    FXQBrowserItemSet& selection() const { return const_cast<FXQBrowserItemSet&>(browser()->getSelection()); }

    // The disks of the computer, and the items of a disk, as copies.
    static std::vector<std::unique_ptr<FXQDaBrowserItem>> children(const FXQDaBrowserItem* parent) {
        std::vector<std::unique_ptr<FXQDaBrowserItem>> out;
        for (FXQDaBrowserIterator it(nullptr, parent); it.isValid(); it.next())
            out.emplace_back(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
        return out;
    }
    static std::unique_ptr<FXQDaBrowserItem> firstDisk() {
        FXQDaComputer top(nullptr);
        auto disks = children(&top);
        return disks.empty() ? nullptr : std::move(disks[0]);
    }
    // The item of the disk that begins at the sector.
    static std::unique_ptr<FXQDaBrowserItem> itemAt(const FXQDaBrowserItem* disk, FXuint begin) {
        for (auto& item : children(disk))
            if (auto* h = dynamic_cast<FXQDaHolder*>(item.get()); h && h->start == begin) return std::move(item);
        return nullptr;
    }
};

}  // namespace wizard_test
