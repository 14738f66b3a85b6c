// Wizard items and subitems built on a test frame the way a page builds
// them: containers and their hints, titles, the choose item's spacing, the
// items packer, and each subitem reading and showing its value.
#include "framework/FXQFollowBox.h"
#include "framework/FXQSizer.h"
#include "framework/FXQTextView.h"
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardComboBox.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardSpinner.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXSlider.h"
#include "toolkit/FXSpinner.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXScrollWindow.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxkeys.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wizard_items_test {

using namespace wiztest;

namespace {

// Copies by length because getBuffer on a const string does not promise a terminating zero.
// Comparing std::u16string values lets the tests use plain u"" literals.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Identifiers that setIntOf and intOf send with SEL_COMMAND. Going through messages lets one test
// drive a check button, a spinner and a progress bar without casting to each class.
constexpr FXuint kSetIntValue = 18, kGetIntValue = 23;

// The fixture gives each test a fresh shell. A test normally builds an item, calls showAll to move
// the variable into the control, changes the control, then calls readValue to move it back.
class WizardItems : public tktest::shell_test {
protected:
    // No text for a group box is supplied by the tests here, yet
    // DescriptionFollowsTheChosenSubitem expects the title M295 while this table is in place.
    test_message_table messages;
    WizardItems() : tktest::shell_test(400, 300) {}
    // Makes the frame on first use and returns the same one afterwards, so two items built in one
    // test become siblings. The shell is its parent and deletes it, so it must not be deleted
    // here.
    FXVerticalFrame* frame() {
        if (!frame_) frame_ = new FXVerticalFrame(&shell, 0xC00);
        return frame_;
    }
    // Builds the item into the test frame and creates the windows.
    FXWindow* build(FXQWizardBaseItem& item, FXint index = 0) {
        // The controls get no target, so changing one notifies no page. That is why the tests call
        // readValue themselves where a page would do it on a message.
        FXWindow* box = buildItem(&item, index, frame(), NULL);
        // Create comes after the controls exist, and is repeated on each build because controls
        // added by a later build have no windows yet. Layout then gives them their places.
        shell.create();
        shell.layout();
        return box;
    }
    static FXint intOf(FXWindow* control) {
        // A value no test expects. If the control ignores the message, v keeps -12345 and the
        // comparison fails, where a start of 0 could pass by accident.
        FXint v = -12345;
        control->handle(NULL, FXSEL(SEL_COMMAND, kGetIntValue), &v);
        return v;
    }
    static void setIntOf(FXWindow* control, FXint v) { control->handle(NULL, FXSEL(SEL_COMMAND, kSetIntValue), &v); }

private:
    // Not owned: the shell deletes it along with its other children.
    FXVerticalFrame* frame_ = nullptr;
};

// An item whose subitems log refresh and show calls.
struct call_log {
    std::vector<std::string> calls;
};
// Passes empty texts and a null value to the base, so the log is the sole effect of a call.
// readValue answers TRUE, which means a FALSE from the item shows that no subitem was asked.
class LoggingSubitem : public FXQWizardBaseSubitem {
public:
    // Borrowed, and shared by several subitems so that one vector holds the order of calls across
    // them. The log has to outlive the item.
    call_log* log;
    LoggingSubitem(FXint id, call_log* l) : FXQWizardBaseSubitem(id, FXWString(), FXWString(), 0, NULL), log(l) {}
    void refresh() override { log->calls.push_back("refresh " + std::to_string(id)); }
    void showValue() override { log->calls.push_back("show " + std::to_string(id)); }
    FXbool readValue(void*) override {
        log->calls.push_back("read " + std::to_string(id));
        return TRUE;
    }
};

// Checks three things per item kind: the hints the item holds, the class of window createContainer
// makes, and that the hints arrive in that window's options.
TEST_F(WizardItems, ContainersCarryTheirHints) {
    FXint value = 0;
    struct {
        const char* name;
        std::function<FXQWizardBaseItem*()> make;
        // Compared in full with layoutHints, but only in the low 20 bits with the window's
        // options. The largest value here, 0x20C29, fits in those bits, so no hint is lost to the
        // mask.
        FXuint hints;
        std::function<bool(FXWindow*)> isKind;
    } cases[] = {
        {"horizontal", [&] { return new FXQWizardHorizontalItem(NULL, &value, FXWString()); }, 0x8C29,
         [](FXWindow* w) { return dynamic_cast<FXHorizontalFrame*>(w) != nullptr; }},
        {"vertical", [&] { return new FXQWizardVerticalItem(NULL, &value, FXWString()); }, 0xC2B,
         [](FXWindow* w) { return dynamic_cast<FXVerticalFrame*>(w) != nullptr; }},
        {"switcher", [&] { return new FXQWizardSwitcher(NULL, &value, FXWString()); }, 0xC2B,
         [](FXWindow* w) { return dynamic_cast<FXSwitcher*>(w) != nullptr; }},
        {"scroll", [&] { return new FXQWizardScrollItem(NULL, &value, FXWString()); }, 0x18C2B,
         [](FXWindow* w) { return dynamic_cast<FXScrollWindow*>(w) != nullptr; }},
        {"matrix", [&] { return new FXQWizardMatrixItem(NULL, &value, FXWString(), 3); }, 0x20C29,
         [](FXWindow* w) { return dynamic_cast<FXMatrix*>(w) != nullptr; }},
        {"choose", [&] { return new FXQWizardChooseItem(NULL, &value, FXWString()); }, 0x401,
         [](FXWindow* w) { return dynamic_cast<FXVerticalFrame*>(w) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table makes items with new, so each needs an owner here. The container goes into the
        // fixture's frame.
        std::unique_ptr<FXQWizardBaseItem> item(c.make());
        EXPECT_EQ(item->layoutHints, c.hints);
        FXWindow* box = item->createContainer(frame());
        EXPECT_TRUE(c.isKind(box));
        EXPECT_EQ(box->getOptions() & 0xFFFFF, c.hints & 0xFFFFF);
    }
    // The scroll item's window sits in a column and steps by a text line.
    FXQWizardScrollItem scroll(NULL, &value, FXWString());
    // createContainer returns the inner scroll window and not the column around it, so the column
    // is reached through getParent below.
    auto* window = static_cast<FXScrollWindow*>(scroll.createContainer(frame()));
    EXPECT_EQ(window->getParent()->getOptions() & 0xFFFF, 0x3C03u);
    EXPECT_EQ(window->verticalScrollbar()->getLine(), shell.getApp()->getNormalFont()->getFontHeight());
    FXQWizardMatrixItem matrix(NULL, &value, FXWString(), 3);
    EXPECT_EQ(static_cast<FXMatrix*>(matrix.createContainer(frame()))->getNumColumns(), 3);
}

// Pins two points: 4 choices give a spacing of 9 and 8 choices give 5, with a left padding of 30
// in both. Where between 4 and 8 the spacing changes is not tested.
TEST_F(WizardItems, ChooseItemSpacesFewerChoicesWider) {
    for (auto [n, spacing] : {std::pair{4, 9}, std::pair{8, 5}}) {
        SCOPED_TRACE(n);
        FXint value = 0;
        FXQWizardChooseItem item(NULL, &value, FXWString());
        // Ids run from 1 to n. The radios are made with new and handed to the item, so the test
        // does not delete them.
        for (FXint i = 1; i <= n; ++i) item.addItem(new FXQWizardRadio(i, u"choice", FXWString(), 0));
        auto* box = static_cast<FXVerticalFrame*>(build(item));
        EXPECT_EQ(box->getVSpacing(), spacing);
        EXPECT_EQ(box->getPadLeft(), 30);
    }
}

// Covers three kinds of packer: one that makes a plain container, one that wraps its container in
// a scroll window, and the end marker, which makes none.
TEST_F(WizardItems, ItemsPackerMakesItsOwnContainer) {
    FXQWizardItemsPacker column(NULL, WIZARD_NEST_VERTICAL, 0xC00);
    // A fresh parent with no children, so a count of exactly 1 afterwards shows that the packer
    // added a single window directly to it.
    FXHorizontalFrame parent(frame());
    FXWindow* box = column.createContainer(&parent);
    EXPECT_EQ(parent.numChildren(), 1);
    EXPECT_NE(dynamic_cast<FXVerticalFrame*>(box), nullptr);
    EXPECT_EQ(box->getParent(), &parent);

    FXQWizardItemsPacker scrolled(NULL, WIZARD_NEST_SCROLL, 0xC00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXWindow* inner = scrolled.createContainer(frame());
    ASSERT_NE(scrolled.scrollWindow, nullptr);
    // Two windows are made: controls go into the returned inner container, whose parent is the
    // scroll window kept in the packer.
    EXPECT_EQ(inner->getParent(), scrolled.scrollWindow);
    // Both labels hold one line in the same font, so only the padding sets their heights apart: 20
    // + 20 above and below here, against 1 + 1 for the next one.
    auto* tall = new FXLabel(static_cast<FXComposite*>(inner), u"tall", NULL, 0, 0, 0, 0, 0, 10, 10, 20, 20);
    // The lower label is added second, so a line step taken from the first child would not pass.
    auto* low = new FXLabel(static_cast<FXComposite*>(inner), u"low", NULL, 0, 0, 0, 0, 0, 1, 1, 1, 1);
    // Must run after the controls are added, since the scroll step is taken from their heights.
    scrolled.afterControls(inner);
    // Makes sure the two heights differ, without which the next check could not tell which label
    // was used.
    EXPECT_LT(low->getDefaultHeight(), tall->getDefaultHeight());
    EXPECT_EQ(scrolled.scrollWindow->verticalScrollbar()->getLine(), low->getDefaultHeight());

    // An end marker has no window of its own. Callers have to expect null here and must not use
    // the result as a parent.
    FXQWizardItemsPacker end(NULL, WIZARD_NEST_END, 0);
    EXPECT_EQ(end.createContainer(frame()), nullptr);
}

// Sets up its own application and shell in place of the fixture. Declaration order matters: the
// shell is destroyed before the application it belongs to, and the message table goes last.
TEST(WizardItemTitles, ATitleWithAHotKeyIsALabelElseAMarkedUpView) {
    test_message_table messages;
    tktest::headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* frame = new FXVerticalFrame(&shell);
    FXint value = 0;
    // The ampersand marks the S as hot key. It selects the label form, and the label strips it, so
    // the text reads back as "Size".
    FXQWizardVerticalItem withKey(NULL, &value, u"&Size");
    withKey.createTitle(frame);
    ASSERT_NE(withKey.titleLabel, nullptr);
    EXPECT_EQ(withKey.titleView, nullptr);
    EXPECT_EQ(str(withKey.titleLabel->getText()), u"Size");
    EXPECT_EQ(withKey.titleLabel->getHotKey(), fxparsehotkey(u"&S")) << "the label's own hot key";

    // Without an ampersand the title goes into a text view. Exactly one of titleLabel and
    // titleView is set, so code using a title has to check which.
    FXQWizardVerticalItem plain(NULL, &value, u"Size");
    plain.createTitle(frame);
    ASSERT_NE(plain.titleView, nullptr);
    EXPECT_EQ(plain.titleLabel, nullptr);
    EXPECT_EQ(str(plain.titleView->getText()), u"Size");

    FXQWizardVerticalItem none(NULL, &value, FXWString());
    // Counting children before and after shows that an empty title adds no window at all, not even
    // an empty one that would take up space.
    const FXint before = frame->numChildren();
    none.createTitle(frame);
    EXPECT_EQ(frame->numChildren(), before);
}

// The item has no value and no windows here; only the passing on of calls is tested. Each subitem
// is refreshed and shown before the next one is touched.
TEST_F(WizardItems, ItemRoutesReadsAndRefreshesToItsSubitems) {
    call_log log;
    FXQWizardVerticalItem item(NULL, NULL, FXWString());
    item.addItem(new LoggingSubitem(1, &log));
    item.addItem(new LoggingSubitem(2, &log));
    item.refreshAll();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"refresh 1", "show 1", "refresh 2", "show 2"}));
    log.calls.clear();
    // Id 7 belongs to no subitem, so the item answers FALSE without asking any of them.
    EXPECT_FALSE(item.readValue(7));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(item.readValue(2));
    EXPECT_EQ(log.calls, std::vector<std::string>{"read 2"});

    // Items are linked in the order they are made.
    FXQWizardVerticalItem second(&item, NULL, FXWString());
    EXPECT_EQ(item.next, &second);
}

// An id of -1 asks for a free one. Given ids are looked at first, even when they come later in the
// list: with 5 taken by b, a becomes 6 and c becomes 7.
TEST_F(WizardItems, SubitemsGetFreeIdsAndTheItemsValue) {
    FXint value = 0;
    FXQWizardVerticalItem item(NULL, &value, FXWString());
    auto* a = new FXQWizardCheck(-1, u"a", FXWString(), 0);
    auto* b = new FXQWizardCheck(5, u"b", FXWString(), 0);
    auto* c = new FXQWizardCheck(-1, u"c", FXWString(), 0);
    for (auto* s : {a, b, c}) item.addItem(s);
    build(item, 2);
    EXPECT_EQ(a->id, 6);
    EXPECT_EQ(b->id, 5);
    EXPECT_EQ(c->id, 7);
    // The checks were made without a value of their own, so building gave them the item's.
    EXPECT_EQ(a->value, &value);
    // With id 6 and index 2 the identifier is 10000 + 6 * 256 + 2 = 11538.
    EXPECT_EQ(a->control->getSelector(), controlIdentifier(6, 2));
}

// A radio stores its own id into the shared value when it is checked, and shows itself checked
// when the value equals its id.
TEST_F(WizardItems, RadiosShareOneValue) {
    FXint value = 0;
    FXQWizardChooseItem item(NULL, &value, FXWString());
    FXQWizardRadio* radios[3];
    for (FXint id = 1; id <= 3; ++id) item.addItem(radios[id - 1] = new FXQWizardRadio(id, u"r", FXWString(), 0));
    build(item);
    EXPECT_FALSE(item.readValue(1)) << "an unchecked radio reads nothing";
    EXPECT_EQ(value, 0);
    // Checks the second radio directly, without a click. readValue(2) asks that radio alone, finds
    // it checked and stores 2 over the old 0.
    static_cast<FXRadioButton*>(radios[1]->control)->setCheck(TRUE);
    EXPECT_TRUE(item.readValue(2));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(item.readValue(2)) << "no change the second time";

    // Changing the variable does nothing to the controls until showAll runs. With 3, the third
    // radio is checked and the second, checked until now, is cleared.
    value = 3;
    item.showAll();
    for (FXint i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<FXRadioButton*>(radios[i]->control)->getCheck(), i == 2 ? TRUE : FALSE) << i;
}

TEST_F(WizardItems, SliderShowsItsScaleUnlessAskedNot) {
    for (FXuint options : {0u, WIZARD_SLIDER_NO_SCALE}) {
        SCOPED_TRACE(options);
        FXint value = 3;
        FXQWizardVerticalItem item(NULL, &value, FXWString());
        // Made with a null value, so it works on the item's variable, with a range of 1 to 5.
        auto* slider = new FXQWizardSlider(1, u"Passes", FXWString(), options, NULL, 1, 5);
        item.addItem(slider);
        build(item);
        auto* control = dynamic_cast<FXSlider*>(slider->control);
        ASSERT_NE(control, nullptr);
        std::vector<std::u16string> scale;
        // The scale is a row of labels that follows the slider as its next sibling. With no such
        // row the vector stays empty, which is what the no-scale case expects.
        if (FXWindow* row = control->getNext())
            for (FXWindow* l = row->getFirst(); l; l = l->getNext()) scale.push_back(str(static_cast<FXLabel*>(l)->getText()));
        if (options)
            EXPECT_TRUE(scale.empty());
        else
            EXPECT_EQ(scale, (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"5"}));
        FXint lo = 0, hi = 0;
        control->getRange(lo, hi);
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, 5);
        item.showAll();
        EXPECT_EQ(intOf(control), 3);
    }
}

// Runs five unlike controls through one cycle: no control, shown, unchanged, changed, forgotten.
// The item's value is null, so each subitem must use the pointer it was given.
TEST_F(WizardItems, IntegerControlsShowAndReadTheValue) {
    struct {
        const char* name;
        std::function<FXQWizardBaseSubitem*(FXint*)> make;
    } cases[] = {
        {"check", [](FXint* v) { return new FXQWizardCheck(1, u"Verify", FXWString(), 0, v); }},
        {"progress", [](FXint* v) { return new FXQWizardProgressBar(1, FXWString(), FXWString(), 0, v); }},
        {"follow box", [](FXint* v) { return new FXQWizardFollowBox(1, u"Part", FXWString(), FOLLOWBOX_BEGIN, v); }},
        {"sizer", [](FXint* v) { return new FXQWizardSizer(1, u"Split", FXWString(), 0, v); }},
        {"spinner", [](FXint* v) { return new FXQWizardSpinner(1, u"Passes", FXWString(), 0, v, 1, 9, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A check button holds just 0 or 1, so it starts at 1 and the others at 3. The name is
        // compared as std::string to compare text and not pointers.
        FXint value = c.name == std::string("check") ? 1 : 3;
        FXQWizardVerticalItem item(NULL, NULL, FXWString());
        FXQWizardBaseSubitem* s = c.make(&value);
        item.addItem(s);
        // Reading before the controls are built has to answer FALSE and leave the value alone.
        EXPECT_FALSE(item.readValue(1)) << "no control yet";
        build(item);
        ASSERT_NE(s->control, nullptr);
        item.showAll();
        EXPECT_EQ(intOf(s->control), value);
        EXPECT_FALSE(item.readValue(1));
        // Picks a value that differs and that the control can hold: 1 becomes 0 for the check
        // button, 3 becomes 4 for the rest, which lies within the spinner's 1 to 9.
        const FXint other = value == 1 ? 0 : 4;
        setIntOf(s->control, other);
        EXPECT_TRUE(item.readValue(1));
        EXPECT_EQ(value, other);
        // Drops the pointer to the control, so later calls do not reach a window that may be gone.
        item.forgetControls();
        EXPECT_EQ(s->control, nullptr);
    }
}

// Showing 42 in a spinner of 1 to 9 gives 9, while the variable still holds 42. The next readValue
// sees the two differ, stores 9 and reports a change.
TEST_F(WizardItems, SpinnerKeepsToItsRange) {
    FXint value = 42;
    FXQWizardVerticalItem item(NULL, &value, FXWString());
    auto* spin = new FXQWizardSpinner(1, u"Passes", FXWString(), 0, NULL, 1, 9, 3);
    item.addItem(spin);
    build(item);
    auto* control = dynamic_cast<FXSpinner*>(spin->control);
    ASSERT_NE(control, nullptr);
    FXint lo = 0, hi = 0;
    control->getRange(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 9);
    EXPECT_NE(dynamic_cast<FXLabel*>(control->getParent()->getFirst()), nullptr) << "its label comes first";
    item.showAll();
    EXPECT_EQ(control->getValue(), 9);
    EXPECT_TRUE(item.readValue(1)) << "the value the spinner could take";
    EXPECT_EQ(value, 9);
}

// The value is the zero-based index of the list entry, so 3 shows "four". Both ways are tested:
// the value moving into the box, then a new choice moving into the value.
TEST_F(WizardItems, ComboBoxShowsTheItemOfTheValue) {
    struct {
        FXint value;
        FXint current;
        std::u16string text;
    } cases[] = {
        {3, 3, u"four"},
        {7, 1, u"two"},  // past the list: unchanged
        {-1, -1, u""},   // negative: the text is emptied
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case starts from entry 1, so that "unchanged" for the value 7 can be told from a
        // box that was never set.
        FXint value = 1;
        FXQWizardVerticalItem item(NULL, &value, FXWString());
        auto* sub = new FXQWizardComboBox(NULL, 10, 5, COMBOBOX_STATIC);
        item.addItem(sub);
        build(item);
        auto* combo = static_cast<FXComboBox*>(sub->control);
        // Entries are added after the build, because the list exists only once the control does.
        // showAll has to come later still, or the index would find no entry.
        for (const char16_t* t : {u"one", u"two", u"three", u"four", u"five"}) combo->appendItem(t);
        item.showAll();
        ASSERT_EQ(combo->getCurrentItem(), 1);
        value = c.value;
        item.showAll();
        EXPECT_EQ(combo->getCurrentItem(), c.current);
        EXPECT_EQ(str(combo->getText()), c.text);
    }
    FXint value = 0;
    FXQWizardVerticalItem item(NULL, &value, FXWString());
    auto* sub = new FXQWizardComboBox(NULL, 10, 5, COMBOBOX_STATIC);
    item.addItem(sub);
    build(item);
    auto* combo = static_cast<FXComboBox*>(sub->control);
    combo->appendItem(u"one");
    combo->appendItem(u"two");
    // Entry 0 equals the stored 0, so the first read reports no change. Moving to entry 1 makes
    // the second read store it.
    combo->setCurrentItem(0);
    EXPECT_FALSE(item.readValue(sub->id));
    combo->setCurrentItem(1);
    EXPECT_TRUE(item.readValue(sub->id));
    EXPECT_EQ(value, 1);
}

// The subitem points straight at the string, so the item needs no value. readValue copies the text
// back and answers TRUE only when it differs.
TEST_F(WizardItems, TextFieldStoresOnlyAChangedText) {
    FXWString name = u"disk";
    FXQWizardVerticalItem item(NULL, NULL, FXWString());
    auto* field = new FXQWizardTextField(&name, 12, u"Name", 0);
    item.addItem(field);
    build(item);
    item.showAll();
    auto* control = static_cast<FXTextField*>(field->control);
    EXPECT_EQ(str(control->getText()), u"disk");
    EXPECT_FALSE(item.readValue(field->id)) << "same length and units";
    // Same length as "disk" with one letter changed, so a comparison of lengths alone would miss
    // it.
    control->setText(u"dusk");
    EXPECT_TRUE(item.readValue(field->id));
    EXPECT_EQ(str(name), u"dusk");
}

// The description looks among the subitems of choices for the one whose id equals the value, and
// shows that one's description text. The radios and the description share one variable.
TEST_F(WizardItems, DescriptionFollowsTheChosenSubitem) {
    FXint value = 2;
    FXQWizardChooseItem choices(NULL, &value, FXWString());
    choices.addItem(new FXQWizardRadio(1, u"Fast", u"One pass of zeros.", 0));
    // The markup is interpreted when shown, so the view's text reads back without the tags.
    choices.addItem(new FXQWizardRadio(2, u"Thorough", u"Seven passes, <bold>verified</bold>.", 0));
    FXQWizardVerticalItem holder(&choices, &value, FXWString());
    auto* description = new FXQWizardDescription(&choices, NULL, 0);
    holder.addItem(description);
    build(choices, 0);
    build(holder, 1);
    // The view sits inside a group box, so description->control is the view and the box is found
    // as its parent.
    auto* box = dynamic_cast<FXGroupBox*>(description->control->getParent());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(str(box->getText()), u"M295");
    auto* view = static_cast<FXQTextView*>(description->control);
    EXPECT_EQ(view->getBackColor(), shell.getApp()->getBaseColor());

    holder.showAll();
    EXPECT_EQ(str(view->getText()), u"Seven passes, verified.");
    // No radio has id 9, so the lookup finds nothing and the earlier text stays in place.
    value = 9;
    holder.showAll();
    EXPECT_EQ(str(view->getText()), u"Seven passes, verified.") << "no match keeps the text";
    value = 1;
    holder.showAll();
    EXPECT_EQ(str(view->getText()), u"One pass of zeros.");
}

// WIZARD_NO_COLOR leaves a colour as the toolkit set it. An untouched label in the same frame
// supplies the defaults to compare with, so no colour is written into the test.
TEST_F(WizardItems, StaticLabelTakesOnlyTheColoursGiven) {
    FXLabel plain(frame(), u"plain");
    struct {
        FXColor text, back;
    } cases[] = {{WIZARD_NO_COLOR, WIZARD_NO_COLOR}, {0xFF0000FF, WIZARD_NO_COLOR}, {WIZARD_NO_COLOR, 0xFF00FF00}};
    for (const auto& c : cases) {
        FXQWizardStatic s(u"Note", NULL, 0, c.text, c.back);
        // Called without an item around it, which shows that a static label needs neither a target
        // nor an index from a page.
        s.createControl(frame(), NULL, 0);
        auto* label = static_cast<FXLabel*>(s.control);
        EXPECT_EQ(label->getTextColor(), c.text == WIZARD_NO_COLOR ? plain.getTextColor() : c.text);
        EXPECT_EQ(label->getBackColor(), c.back == WIZARD_NO_COLOR ? plain.getBackColor() : c.back);
    }
}

// Option 0x1000 puts the view into a frame of its own. The frame carries the 0x3000 bits, while
// the view keeps 0xC00 and loses 0x1000, so the border is not drawn twice.
TEST_F(WizardItems, TextViewInAFrameFillsIt) {
    FXQWizardTextView framed(u"Read <bold>this</bold>.", 0x1000);
    framed.createControl(frame(), NULL, 0);
    FXWindow* parent = framed.control->getParent();
    ASSERT_NE(dynamic_cast<FXVerticalFrame*>(parent), nullptr);
    EXPECT_NE(parent, frame());
    EXPECT_EQ(parent->getOptions() & 0x3000, 0x3000u);
    EXPECT_EQ(framed.control->getOptions() & 0x1C00, 0xC00u);
    EXPECT_EQ(str(static_cast<FXQTextView*>(framed.control)->getText()), u"Read this.");
    // Setting the text after the control was made has to reach the existing view, not just the
    // stored string.
    framed.setText(u"Changed");
    EXPECT_EQ(str(static_cast<FXQTextView*>(framed.control)->getText()), u"Changed");

    // Without 0x1000 no frame is added and the view is a direct child of the given parent.
    FXQWizardTextView bare(u"Plain", 0);
    bare.createControl(frame(), NULL, 0);
    EXPECT_EQ(bare.control->getParent(), frame());
}

}  // namespace

}  // namespace wizard_items_test
