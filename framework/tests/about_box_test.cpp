// The about box: the names with the registered sign and the edition words,
// the version text, the build and the extra text given to the title and
// body patterns, and the box it is shown in; under both programs' numbers.
#include "framework/FXQMessageBox.h"
#include "framework/FXQTextView.h"
#include "framework/about_box.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fwtest::text_of;

// What record saw of the latest box, kept so that the tests can compare it after showAboutBox has
// returned. The count in runs starts again with each fixture.
struct Shown {
    std::u16string title, text;
    std::vector<FXuint> buttons;
    FXIcon* icon = nullptr;
    FXuint options = 0;
    FXuint placement = 0;
    int runs = 0;
};
Shown shown;

// Takes the place of the modal run: it reads the box and returns at once. It relies on the layout,
// with the icon label as first child of the top row and the text view right after it, and the
// casts are wrong if that order changes.
FXuint record(FXQMessageBox* box, FXuint placement) {
    FXWindow* top = box->getButtonRow()->getParent()->getFirst();
    shown.title = text_of(box->getTitle());
    shown.text = text_of(static_cast<FXQTextView*>(top->getFirst()->getNext())->getText());
    shown.buttons.clear();
    for (FXWindow* w = box->getButtonRow()->getFirst(); w; w = w->getNext()) shown.buttons.push_back(FXSELID(w->getSelector()));
    shown.icon = static_cast<FXLabel*>(top->getFirst())->getIcon();
    shown.options = box->getOptions();
    shown.placement = placement;
    ++shown.runs;
    return 1;
}

// The member saved is initialised before the constructor body replaces the global runner, so it
// holds the real one, and the destructor puts that back for later tests.
class AboutBox : public fwtest::DialogTest {
protected:
    FXQAboutBoxRun saved = aboutBoxRun;
    AboutBox() {
        aboutBoxRun = record;
        shown = Shown();
    }
    ~AboutBox() override { aboutBoxRun = saved; }
    // Patterns that show their arguments.
    void usePatterns(const message_profile& profile, std::uint32_t title, std::uint32_t body) {
        // The old table is released before the new one is built; a plain assignment would
        // construct the second while the first still exists.
        messages.reset();
        messages = std::make_unique<test_message_table>(
            profile, std::map<std::uint32_t, std::u16string>{{title, u"T:{0}"}, {body, u"{0}|{1}|{2}|{3}|{4}"}});
    }
};

TEST_F(AboutBox, NamesVersionBuildAndExtraByFlags) {
    usePatterns(scourwell_messages, 181, 180);
    struct Case {
        FXuint flags;
        const char16_t* extra;
        std::u16string title, text;
    };
    // Flag 1 adds the registered sign to the body but not to the title, 2 gives the version as "M1
    // 2.5 " and 4 as "2 ", so 6 gives both. The fourth body argument is 1 when there is extra text
    // and 0 otherwise. Texts without a pattern show as M and their number.
    const Case cases[] = {
        {3, u"", u"T:Prod", u"Prod\u00AE|M1 2.5 |77|0|"},
        {4, u"", u"T:Prod", u"Prod|2 |77|0|"},
        {6, u"Beta", u"T:Prod", u"Prod|M1 2.5 2 |77|1|Beta"},
        {0x48, u"", u"T:Prod M391 M395", u"Prod M391 M395||77|0|"},
        // The edition words in the order 8, 0x10, 0x20, 0x40 of their flags.
        {0x79, u"", u"T:Prod M391 M394 M392 M395", u"Prod\u00AE M391 M394 M392 M395||77|0|"},
    };
    FXIcon* icon = app->createIcon("none.png", 8, 0, 0, TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
        showAboutBox(root(), u"Prod", c.flags, 2, 5, 77, icon, c.extra);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.text);
    }
    // One run per case; the checks below look at the last box only.
    EXPECT_EQ(shown.runs, 5);
    EXPECT_EQ(shown.buttons, std::vector<FXuint>{0x1 + FXQMessageBox::BUTTON_ID_BASE});
    EXPECT_EQ(shown.icon, icon);
    EXPECT_EQ(shown.options & 0x320000, 0x320000u);
    EXPECT_EQ(shown.placement, FXuint(PLACEMENT_SCREEN));
}

// 0x7A is 2 + 8 + 0x10 + 0x20 + 0x40: the long version and all four edition words, but no
// registered sign. The words keep their flag order although the numbers do not ascend, and the
// version prefix is M0 here instead of M1.
TEST_F(AboutBox, RecoverNumbersItsTexts) {
    usePatterns(recover_messages, 183, 182);
    showAboutBox(root(), u"Prod", 0x7A, 3, 1, 9, nullptr, u"");
    EXPECT_EQ(shown.title, u"T:Prod M368 M371 M369 M372");
    EXPECT_EQ(shown.text, u"Prod M368 M371 M369 M372|M0 3.1 |9|0|");
}

TEST_F(AboutBox, TheRealBoxRunsCentredAndCloses) {
    // Undoes the fixture's replacement, so this test goes through a real modal loop.
    aboutBoxRun = saved;
    FXint x = -1, y = -1, w = 0, h = 0;
    ModalScript ok(app.get(), [&](FXWindow* box) {
        x = box->getX();
        y = box->getY();
        w = box->getWidth();
        h = box->getHeight();
        box->handle(box, FXSEL(SEL_COMMAND, 0x1 + FXQMessageBox::BUTTON_ID_BASE), nullptr);
    });
    // The script must be armed before the call, which returns only once the script's button
    // command has closed the box.
    ok.arm();
    showAboutBox(root(), u"Prod", 2, 1, 0, 5, nullptr, u"");
    EXPECT_FALSE(ok.missed);
    EXPECT_EQ(x, (root()->getWidth() - w) / 2);
    EXPECT_EQ(y, (root()->getHeight() - h) / 2);
    EXPECT_EQ(app->getModalWindow(), nullptr);
}

}  // namespace
