// What a person sees of a message box on 16- and 8-bit screens: the error
// picture, two paragraphs with a bold word and a link, and the buttons.
#include "framework/FXQMessageBox.h"
#include "framework/tests/framework_test_messages.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <string>

using tktest::headless_app;

namespace {

class MessageBoxScreenshot : public testing::TestWithParam<const char*> {};

TEST_P(MessageBoxScreenshot, ErrorWithTwoParagraphsBoldAndALink) {
    tktest::use_shipped_font();
    const std::string depth = GetParam();
    test_message_table messages(scourwell_messages, {{106, u"OK"}, {80, u"Cancel"}, {900, u"Error"}});
    headless_app h({depth, 480, 320});
    FXQMessageBox* box = createMessageBox(h.app().getRootWindow(), 0,
                                          u"<bold>Disk 2</bold> cannot be read at sector 81920.\n"
                                          u"Check the cable, or see <link url=help:io>what read errors mean</link>.",
                                          FXWString(), 0x3, FXWString());
    box->create();
    box->show(PLACEMENT_SCREEN);
    h.run_until_idle();
    // Centred on the screen at its default size: the text wraps to the
    // width the box offers it, so two paragraphs take a few lines.
    const FXint w = box->getDefaultWidth(), ht = box->getDefaultHeight(w);
    EXPECT_EQ(box->getWidth(), w);
    EXPECT_EQ(box->getHeight(), ht);
    EXPECT_LT(ht, 160);
    EXPECT_EQ(box->getX(), (480 - w) / 2);
    EXPECT_EQ(box->getY(), (320 - ht) / 2);
    grtest::save_screenshot(h.screen(), "-" + depth);
    // The plain application's icon factory leaves its icons to the caller.
    FXIcon* icon = static_cast<FXLabel*>(box->getButtonRow()->getParent()->getFirst()->getFirst())->getIcon();
    box->destroy();
    delete box;
    delete icon;
}

INSTANTIATE_TEST_SUITE_P(Depths, MessageBoxScreenshot, testing::Values("16", "8"));

}  // namespace
