// Every page of the recovery wizard, its cancel and halt questions, its
// about box, its finish dialog, its wait box, the pending-operations dialog
// and the colour dialog of its colour wells, with the program's own texts
// at each screen size, judged by the layout
// check: nothing past its parent's edge, no text wider than its control,
// no overlapping siblings. Each page and dialog is written as a picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/tests/local_fixture.h"
#include "framework/FXQFinishDialog.h"
#include "framework/FXQMessageBox.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/layout_walk.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/recover_app.h"
#include "recovery/recover_wizard.h"
#include "recovery/recover_wizard_texts.h"
#include "recovery/recovery_texts.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

class RecoverLayout : public testing::TestWithParam<fwtest::screen_size> {
protected:
    testsupport::temp_dir dir;
    std::unique_ptr<test_message_table> messages;
    std::unique_ptr<fwtest::app_env> env;
    std::unique_ptr<recover_app> app;
    recover_wizard* wizard = nullptr;
    fwtest::layout_walk walk;

    void TearDown() override {
        delete wizard;
        if (app) app->destroy();
        app.reset();
        da_stop();
        set_device_discovery(std::nullopt);
        env.reset();
        messages.reset();
    }

    void settle() {
        for (int pass = 0; pass < 2000000 && (app->peekEvent() || wizard->stepScheduled()); ++pass)
            app->runOneEvent();
    }

    void shot(const std::string& name) {
        EXPECT_FALSE(grtest::save_screenshot(env->screen(), "." + walk.screen + "-" + name).empty());
    }

    // A modal dialog the program's own call puts up.
    void modal(const std::string& name, const std::function<void()>& call) {
        walk.modalDialog(
            app.get(), name, call, [&] { settle(); }, [&](const std::string& n) { shot(n); });
    }

    // The first colour well the window shows.
    static FXColorWell* shownWell(FXWindow* w) {
        if (!w->shown()) return nullptr;
        if (auto* well = dynamic_cast<FXColorWell*>(w)) return well;
        for (FXWindow* c = w->getFirst(); c; c = c->getNext())
            if (FXColorWell* well = shownWell(c)) return well;
        return nullptr;
    }

    // A 64 MiB disk with one partition, the rest unallocated.
    std::string disk() {
        const std::string path = dir.file("disk.img");
        auto r = testsupport::run_command(
            {"sh", "-c", "truncate -s 64M '" + path + "' && printf 'label: dos\\n2048,65536,6\\n' | sfdisk -q '" +
                             path + "'"},
            "", true);
        EXPECT_EQ(r.status, 0) << r.err;
        return path;
    }
};

TEST_P(RecoverLayout, EveryPageAndDialogFitsWithTheProgramsTexts) {
    walk.screen = fwtest::size_name(GetParam());
    const std::string image = disk();
    tktest::use_shipped_font();
    messages = std::make_unique<test_message_table>(recover_messages, testsupport::beside_program(RECOVER_MESSAGES));
    env = std::make_unique<fwtest::app_env>("32", GetParam().width, GetParam().height);
    bios_map_testing::reset();
    set_device_discovery(local_fixture::image_setting({image}));
    da_init();
    app = env->start<recover_app>();
    wizard = new recover_wizard(app.get());
    wizard->create();
    wizard->show(PLACEMENT_SCREEN);
    settle();
    // Leaving the welcome page opens the computer and adds the pages of
    // disk rows.
    wizard->handle(wizard, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
    settle();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    FXColorWell* well = nullptr;
    walk.wizardPages(wizard, [&] { settle(); }, [&](const std::string& name) {
        shot(name);
        // The colour dialog over the page that shows the colour wells.
        if (!well && (well = shownWell(wizard)))
            modal("colour", [&] { well->handle(well, FXSEL(SEL_DOUBLECLICKED, 0), nullptr); });
    });
    EXPECT_NE(well, nullptr) << "no page showed a colour well";
    modal("cancel-question", [&] { EXPECT_FALSE(wizard->confirmCancel()); });
    walk.aboutBox([&] { wizard->showAbout(); }, [&] { settle(); }, [&](const std::string& name) { shot(name); });
    // The question after the finish dialog when the computer must restart.
    walk.ownDialog(createMessageBox(wizard, MBOX_QUESTION, recoveryText(recover_text::halt_question),
                                    recover_wizard::buildTitleText(), 0xc, FXWString()),
                   "halt-question", [&] { settle(); }, [&](const std::string& name) { shot(name); });

    walk.ownDialog(new FXQFinishDialog(wizard, recover_wizard::buildTitleText(),
                                       recoveryText(recover_text::finish_text)),
                   "finish", [&] { settle(); }, [&](const std::string& name) { shot(name); });

    wizard->showWaitBox(recoveryText(recover_text::applying_ticks));
    walk.dialog(wizard->waitBox, "wait");
    shot("wait");
    wizard->hideWaitBox();
    settle();
    walk.pendingDialog(app.get(), [&] { settle(); }, [&](const std::string& name) { shot(name); });

    walk.report();
    EXPECT_TRUE(walk.counts.findings.empty()) << walk.counts.findings.size() << " findings, the first: "
                                              << walk.counts.findings.front();
}

INSTANTIATE_TEST_SUITE_P(Screens, RecoverLayout, testing::ValuesIn(fwtest::layout_sizes),
                         [](const testing::TestParamInfo<fwtest::screen_size>& info) {
                             return fwtest::size_name(info.param);
                         });

}  // namespace
