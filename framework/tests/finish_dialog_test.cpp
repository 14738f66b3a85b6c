// The finish dialog: the banner, logo and picture by name (missing ones
// leave their labels empty), OK as the default button answering 1, Escape
// answering 0, a derived dialog's button right of OK, the side panel's
// colour, and what a person sees of it on a 16-bit screen.
#include "framework/FXQFinishDialog.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <string>

namespace finish_dialog_test {

namespace {

using fwtest::text_of;

// copy_file throws when the source is missing or the target already exists, so a setup problem
// shows here and not as an empty label later.
void copy_picture(const std::string& name, const std::string& to) {
    std::filesystem::copy_file(testsupport::beside_program(ARTWORK_DIR) + "/" + name, to);
}

// The cast is unchecked: the caller must pass a window that is a label.
FXIcon* icon_of(FXWindow* label) { return static_cast<FXLabel*>(label)->getIcon(); }

// A wiper-like dialog with a button of its own.
class WithMore : public FXQFinishDialog {
public:
    static constexpr FXSelector ID_MORE = 70;
    WithMore(FXWindow* owner) : FXQFinishDialog(owner, u"Done", u"All <b>done</b>.") {
        // The base constructor has already filled the button row, so a button added here comes
        // after OK. As a child window it belongs to the row and is not deleted by hand.
        new FXButton(buttonRow, u"More", NULL, this, ID_MORE, 0x106000, 0, 0, 0, 0, 20, 20, 2, 2);
    }
};

TEST(FinishDialog, PicturesByNameOkEscapeAndADerivedButton) {
    fwtest::WithTestFont font;
    fwtest::app_env env;
    for (const char* name : {"banner.png", "quenmar.png", "congratulation.png"}) copy_picture(name, env.file(name));
    test_message_table messages;
    auto app = env.start<fwtest::DialogApp>(u"prog");

    auto* dialog = new FXQFinishDialog(app->getRootWindow(), u"Done", u"All done.");
    FXVerticalFrame* panel = dialog->getSidePanel();
    // Compares pointers, which relies on the application giving out the same icon when name and id
    // are asked for again. The second label and the picture are checked in the same way.
    EXPECT_EQ(icon_of(panel->getFirst()), app->createIcon("banner.png", 10, 0, 0, TRUE)) << "a null banner";
    EXPECT_EQ(icon_of(panel->getFirst()->getNext()), app->createIcon("quenmar.png", 11, 0, 0, TRUE));
    // The picture has no getter, so it is reached as the first child of the window that holds the
    // button row.
    FXWindow* picture = dialog->getButtonRow()->getParent()->getFirst();
    EXPECT_EQ(icon_of(picture), app->createIcon("congratulation.png", 18, 0, 0, TRUE));
    auto* ok = static_cast<FXButton*>(dialog->getButtonRow()->getFirst());
    EXPECT_EQ(text_of(ok->getText()), u"M91");

    // OK becomes the default, takes Return and answers 1; Escape answers 0.
    ModalScript returnKey(app.get(), [](FXWindow* w) { fwtest::press_key(w, 0xFF0D); });
    // Armed before execute(), which does not return until the dialog is answered.
    returnKey.arm();
    EXPECT_EQ(dialog->execute(PLACEMENT_SCREEN), 1u);
    EXPECT_TRUE(ok->isDefault());
    // The same dialog is executed a second time, so the answer 0 also shows that the earlier 1 was
    // not kept.
    ModalScript escape(app.get(), [](FXWindow* w) { fwtest::press_key(w, 0xFF1B); });
    escape.arm();
    EXPECT_EQ(dialog->execute(PLACEMENT_SCREEN), 0u);
    delete dialog;

    // A banner given is shown in place of "banner.png".
    FXIcon* own = app->createIcon("quenmar.png", 11, 0, 0, TRUE);
    // The logo's icon serves as the given banner, because it differs from what "banner.png" would
    // give.
    dialog = new FXQFinishDialog(app->getRootWindow(), u"Done", u"", own);
    EXPECT_EQ(icon_of(dialog->getSidePanel()->getFirst()), own);
    delete dialog;

    WithMore* more = new WithMore(app->getRootWindow());
    FXWindow* first = more->getButtonRow()->getFirst();
    // An assertion, because the lines below go through the second button.
    ASSERT_NE(first->getNext(), nullptr);
    EXPECT_EQ(text_of(static_cast<FXButton*>(first)->getText()), u"M91");
    EXPECT_EQ(text_of(static_cast<FXButton*>(first->getNext())->getText()), u"More");
    more->create();
    more->show(PLACEMENT_SCREEN);
    // The positions compared next are valid only after a layout.
    more->layout();
    // x + width - 1 is the last pixel column of OK, and "More" has to start to the right of it.
    EXPECT_GT(first->getNext()->getX(), first->getX() + first->getWidth() - 1);
    more->destroy();
    delete more;
    app->destroy();
}

// The same dialog, but no picture is copied into the environment. The labels are still there,
// without icons, and the dialog can still be answered.
TEST(FinishDialog, WithoutThePicturesTheLabelsStayEmpty) {
    fwtest::WithTestFont font;
    fwtest::app_env env;
    test_message_table messages;
    auto app = env.start<fwtest::DialogApp>(u"prog");
    auto* dialog = new FXQFinishDialog(app->getRootWindow(), u"Done", u"All done.");
    EXPECT_EQ(icon_of(dialog->getSidePanel()->getFirst()), nullptr);
    EXPECT_EQ(icon_of(dialog->getSidePanel()->getFirst()->getNext()), nullptr);
    EXPECT_EQ(icon_of(dialog->getButtonRow()->getParent()->getFirst()), nullptr);
    // Sends the accept command straight to the dialog, without going through a key or the default
    // button.
    ModalScript ok(app.get(), [](FXWindow* w) { w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); });
    ok.arm();
    EXPECT_EQ(dialog->execute(PLACEMENT_SCREEN), 1u);
    delete dialog;
    app->destroy();
}

// The colour as a 16-bit screen shows it, within a step of each channel.
bool near_colour(uint32_t shown, FXColor wanted) {
    // Takes one byte of the colour. The top byte is never compared, so the 0xFF in front of the
    // wanted colour does not matter.
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    // A channel of 5 bits moves in steps of 8. The 0x33 of the panel colour is 51, and cut to 5
    // bits it is 48, off by 3 and accepted.
    for (int shift : {0, 8, 16})
        if (std::abs(channel(shown, shift) - channel(wanted, shift)) > 8) return false;
    return true;
}

TEST(FinishDialogScreenshot, PanelColouredBesideTheTextAndButtons) {
    tktest::use_shipped_font();
    fwtest::app_env env("16", 640, 480);
    for (const char* name : {"banner.png", "quenmar.png", "congratulation.png"}) copy_picture(name, env.file(name));
    // Message 91 gets its real wording, so that the saved picture shows "OK" and not "M91".
    test_message_table messages(scourwell_messages, {{91, u"OK"}});
    auto app = env.start<fwtest::DialogApp>(u"prog");
    WithMore* dialog = new WithMore(app->getRootWindow());
    dialog->setPanelColor(0xFFCC6633);
    FXVerticalFrame* panel = dialog->getSidePanel();
    EXPECT_EQ(panel->getBackColor(), 0xFFCC6633u);
    // The labels are windows with a background of their own. If setPanelColor left them out, they
    // would stand out as patches on the panel.
    for (FXWindow* w = panel->getFirst(); w; w = w->getNext()) EXPECT_EQ(w->getBackColor(), 0xFFCC6633u);
    dialog->create();
    dialog->show(PLACEMENT_SCREEN);
    // Works off the waiting events, painting among them, before the screen is read. The limit ends
    // the loop if events keep arriving.
    for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
    fbdev_standin* screen = &env.screen();
    grtest::save_screenshot(*screen);
    // The panel's pads and the gap between its two labels show the colour.
    FXint px = 0, py = 0;
    // Turns the panel's corner into screen coordinates, which reading pixels needs.
    app->getRootWindow()->translateCoordinatesFrom(px, py, panel, 0, 0);
    FXWindow* logo = panel->getFirst()->getNext();
    // Two pixels above the logo's top edge, in the gap below the banner.
    const FXint gapY = py + logo->getY() - 2;
    // Three points clear of both labels: the top left pad, the right edge level with the gap, and
    // the bottom left pad.
    for (const auto& [x, y] : {std::pair{px + 1, py + 1}, std::pair{px + panel->getWidth() - 2, gapY},
                               std::pair{px + 1, py + panel->getHeight() - 2}}) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        EXPECT_TRUE(near_colour(grtest::screen_pixel(*screen, uint32_t(x), uint32_t(y)), 0xFFCC6633));
    }
    dialog->destroy();
    delete dialog;
    app->destroy();
}

}  // namespace

}  // namespace finish_dialog_test
