// Every page of the wiper's wizard, its cancel question, its about box,
// its finish dialog, the disk map viewer, the sector viewer window and the
// pending-operations dialog, with the program's own texts at each
// screen size, judged by the layout check: nothing past its parent's
// edge, no text wider than its control, no overlapping siblings. Each
// page and window is written as a picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "wiper/wiper_sve_window.h"
#include "framework/tests/layout_walk.h"
#include "toolkit/FXRootWindow.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaBrowserIterator.h"
#include "wiper/Congratulation.h"
#include "wiper/algorithm_list.h"
#include "wiper/DAViewer.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/tests/program/program_fixture.h"

namespace {

class ScourwellLayout : public program_test::WiperProgramTest,
                        public testing::WithParamInterface<fwtest::screen_size> {
protected:
    fwtest::layout_walk walk;

    // A 64 MiB disk with one partition, the rest unallocated.
    std::string disk() {
        const std::string path = dir.file("disk.img");
        auto r = wipe_test::shell("set -e\ntruncate -s 64M " + wipe_test::quote(path) + "\nprintf 'label: dos\\n2048,65536,6\\n' | sfdisk -q " +
                       wipe_test::quote(path) + "\n");
        EXPECT_EQ(r.status, 0) << r.out;
        return path;
    }

    void shot(const std::string& name) { picture(walk.screen + "-" + name); }

    void dialog(FXTopWindow* window, const std::string& name) {
        walk.ownDialog(window, name, [&] { settle(); }, [&](const std::string& n) { shot(n); });
    }

    // A modal dialog the program's own call puts up.
    void modal(const std::string& name, const std::function<void()>& call) {
        walk.modalDialog(
            app.get(), name, call, [&] { settle(); }, [&](const std::string& n) { shot(n); });
    }
};

TEST_P(ScourwellLayout, EveryPageAndDialogFitsWithTheProgramsTexts) {
    screenWidth = GetParam().width;
    screenHeight = GetParam().height;
    walk.screen = fwtest::size_name(GetParam());
    start({disk()});
    FXWiperWizard* wizard = app->getWizard();
    wizard->show(PLACEMENT_SCREEN);
    settle();
    // The pass pages as a method defined pass by pass shows them: three
    // passes, the first chosen for the editor.
    wizard->data().passCount = 3;
    wizard->applyPassCount();
    walk.wizardPages(
        wizard, [&] { settle(); }, [&](const std::string& name) { shot(name); },
        [&](FXint page) {
            if (page != FXWiperWizard::PAGE_PASS_EDITOR) return;
            AlgorithmList* list = wizard->data().passList->list();
            ASSERT_NE(list, nullptr);
            list->selectItem(0);
            EXPECT_TRUE(wizard->setUpEditor());
        });
    modal("cancel-question", [&] { EXPECT_FALSE(wizard->confirmCancel()); });
    walk.aboutBox([&] { wizard->showAbout(); }, [&] { settle(); }, [&](const std::string& n) { shot(n); });
    wizard->hide();
    settle();

    FXWindow* root = app->getRootWindow();
    dialog(new Congratulation(root), "finish");
    dialog(new DAViewer(root), "viewer");
    FXQDaComputer computer(nullptr);
    FXQDaBrowserIterator it(nullptr, &computer);
    ASSERT_TRUE(it.isValid());
    const auto* first = static_cast<const FXQDaDisk*>(it.current());
    dialog(new wiper_sve_window(root, FXint(first->disk), 0, 131072, 0, 0, 0xfe0000, 0, 0, 0, 450), "sector-viewer");
    walk.pendingDialog(app.get(), [&] { settle(); }, [&](const std::string& n) { shot(n); });

    walk.report();
    EXPECT_TRUE(walk.counts.findings.empty()) << walk.counts.findings.size() << " findings, the first: "
                                              << walk.counts.findings.front();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScourwellLayout, testing::ValuesIn(fwtest::layout_sizes),
                         [](const testing::TestParamInfo<fwtest::screen_size>& info) {
                             return fwtest::size_name(info.param);
                         });

}  // namespace
