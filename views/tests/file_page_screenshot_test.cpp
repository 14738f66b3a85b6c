// A file-choosing page as a person sees it: the file list with the current
// entry selected, the directory pane with its space line, the name box with
// its completion popup open and the filter box.
#include "framework/FXQList.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXPopup.h"
#include "toolkit/fox/FXList.h"
#include "views/FXQFileList.h"
#include "views/FXQFileNameField.h"
#include "views/FXQFileNameFilter.h"
#include "views/FXQFilePreviewPanel.h"
#include "views/tests/file_page_fixture.h"

#include <cstdlib>

namespace file_page_screenshot_test {

namespace {

class FilePageScreen : public FilePage {
protected:
    FilePageScreen() : FilePage(true) {}
};

bool near(uint32_t shown, FXColor want, int tolerance = 10) {
    for (int s = 0; s < 24; s += 8) {
        const int a = int((shown >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

TEST_F(FilePageScreen, ListPaneNameBoxWithPopupAndFilter) {
    browser->addFilters(u"Algorithms (*.ini)\nAll files (*)");
    shell.setBackColor(h.app().getBaseColor());
    auto* list = new FXQFileList(&shell, browser.get(), LAYOUT_EXPLICIT | FRAME_SUNKEN, 10, 10, 300, 300);
    auto* panel = new FXQFilePreviewPanel(&shell, browser.get(), LAYOUT_EXPLICIT, 320, 10, 300, 300);
    auto* name = new FXQFileNameField(&shell, browser.get(), FILENAME_COMPLETE | FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT,
                                      10, 330, 300, 22);
    auto* filter = new FXQFileNameFilter(&shell, browser.get(),
                                         COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK | LAYOUT_EXPLICIT, 320, 330, 300, 22);
    list->getList()->setBackColor(FXRGB(255, 255, 255));
    tktest::bring_up(shell);
    makeCurrent(u".", u"big");
    settle();
    for (int i = 0; i < 20; ++i) pass();
    advance(500);
    ASSERT_NE(dynamic_cast<FXQFileDirPreview*>(panel->getPreview()), nullptr);
    ASSERT_TRUE(dynamic_cast<FXQFileDirPreview*>(panel->getPreview())->getSpaceLabel()->shown());

    shell.setFocus();
    shell.handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    name->getTextField()->setFocus();
    name->getTextField()->setText(FXWString());
    type(name->getTextField(), u"big/e00");
    advance(200);
    for (int i = 0; i < 2000 && name->isListing(); ++i) pass();
    ASSERT_TRUE(name->getPane()->shown());
    shell.layout();
    h.run_until_idle();
    grtest::save_screenshot(h.screen());

    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); };
    // The selected row of "big": the selection colour across the name cell.
    const FXint row = list->findRow(browser->getCurrentItem());
    ASSERT_GE(row, 0);
    EXPECT_TRUE(list->getList()->isItemSelected(row));
    // The popup stands above the name box (no room below for ten rows), in
    // the list's colour, its last row just over the box.
    FXPopup* popup = name->getPane();
    EXPECT_EQ(popup->getY() + popup->getHeight(), 330);
    EXPECT_TRUE(near(at(popup->getX() + 250, popup->getY() + popup->getHeight() / 2), name->getList()->getBackColor()));
    EXPECT_TRUE(near(at(630, 470), h.app().getBaseColor())) << "the page";
    EXPECT_TRUE(near(at(315 + 160, 320 + 100), h.app().getBaseColor())) << "beside the pane";
    // The list's white background below its rows.
    EXPECT_TRUE(near(at(150, 290), FXRGB(255, 255, 255)));
    (void)filter;
}

}  // namespace

}  // namespace file_page_screenshot_test
