// The wizard dialog over scripted wizards and recording pages: the first
// page, Next with its redirects and vetoes, leaving and keeping pages, Back
// through return points, finishing, cancelling and closing with and
// without owner, the header, the buttons, the window menu, freeing pages
// and the routing of page messages.
#include "framework/FXQTextView.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXMDIMenu.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <memory>

namespace wizard_dialog_test {

using namespace wiztest;

namespace {

constexpr FXuint kAllButtons = WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL | DECOR_TITLE | DECOR_BORDER;

std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

using wizard_ptr = std::unique_ptr<ScriptedWizard, wizard_deleter>;

// Every test gets its own message table, headless application and script. Recording pages find the
// script through a static pointer, set for the life of the fixture and cleared afterwards so that
// it never points at a dead script. Wizards are locals of the tests and so are gone before the
// fixture's members.
class WizardDialog : public testing::Test {
protected:
    test_message_table messages;
    tktest::headless_app h{{"16", 640, 480}};
    page_script script;

    WizardDialog() { RecordingPage::script = &script; }
    ~WizardDialog() override { RecordingPage::script = nullptr; }

    // The root window serves as owner here. Passing the application instead makes a wizard without
    // owner, which closes by other rules.
    wizard_ptr owned(FXuint options = kAllButtons) {
        return wizard_ptr(new ScriptedWizard(h.app().getRootWindow(), options));
    }
    tktest::HeadlessApp& app() { return h.app(); }
    // Delivers a message straight to the object, without an event loop or a sender. The result is
    // the handler's own, so tests can tell 1 from 0.
    static FXint send(FXObject* w, FXuint type, FXuint id, void* data = NULL) {
        return w->handle(NULL, FXSEL(type, id), data);
    }
    static bool enabled(FXWindow* w) { return (w->getFlags() & FLAG_ENABLED) != 0; }
    // Pages key 1..n of the recording class, each leading to the next.
    static void chain(ScriptedWizard& w, const std::vector<FXuint>& flags) {
        // For three pages the loop writes 0 to 1, 1 to 2 and 2 to 3. The entry for 0 is then
        // replaced by one for -1, the key asked for when no page is shown yet, and page 3 leads to
        // -1, which finishes the wizard.
        for (size_t i = 0; i < flags.size(); ++i) {
            w.addRecordingPage(FXint(i + 1), flags[i]);
            w.next[FXint(i)] = FXint(i + 1);
        }
        w.next[-1] = 1;
        w.next.erase(0);
        w.next[FXint(flags.size())] = -1;
    }
};

TEST_F(WizardDialog, CreatingShowsTheFirstPageThroughNext) {
    auto w = owned();
    // Only page 3 carries the flag, so finding it in the creation record shows that the data came
    // from the page asked for and not from the first one added.
    for (FXint key = 1; key <= 5; ++key) w->addRecordingPage(key, key == 3 ? 0x20000 : 0, u"T", u"D", 0xFFFFFFFF, 77);
    w->next[-1] = 3;
    w->create();

    EXPECT_EQ(w->getCurrentPage(), 3);
    // Five pages were added but one was created: a page object is made when its page is shown, not
    // when it is added.
    ASSERT_EQ(script.creations.size(), 1u);
    const FXQWizardPageCreation& c = script.creations[0];
    EXPECT_EQ(c.pageKey, 3);
    EXPECT_EQ(c.container, w->record(3)->container);
    EXPECT_EQ(c.wizard, w.get());
    EXPECT_EQ(c.message, 10072u);
    EXPECT_EQ(c.flags, 0x20000u);
    EXPECT_EQ(c.userData, 77u);
    // The page was created (68) and then entered (64). It has its own title and description, so it
    // is not asked for either.
    EXPECT_EQ(script.commands(), (std::vector<FXuint>{68, 64}));
    EXPECT_EQ(w->getTarget(), w->record(3)->pageObject);
    // History holds the pages left behind, and nothing was left on the way to the first page, so
    // Back has nowhere to go.
    EXPECT_TRUE(w->getHistory().empty());
    EXPECT_FALSE(enabled(w->getBackButton()));
    EXPECT_EQ(script.itemsGiven.size(), 1u) << "kind 2 is given the items";
    EXPECT_EQ(w->getPageCount(), 5);
}

TEST_F(WizardDialog, NextFollowsRedirectsAndPushesThePageLeft) {
    auto w = owned();
    for (FXint key = 1; key <= 5; ++key) w->addRecordingPage(key);
    // Next from 3 proposes 4. onNextPage(4) answers -5, a redirect to page 5, and onNextPage(5)
    // answers 1, which accepts it. Page 4 is never shown and so must not enter the history.
    w->next = {{-1, 3}, {3, 4}};
    w->onNext = {{4, -5}, {5, 1}};
    w->create();
    w->calls.clear();
    EXPECT_EQ(send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT), 1);

    EXPECT_EQ(w->getCurrentPage(), 5);
    EXPECT_EQ(w->callsOf("onNextPage"), (std::vector<FXint>{4, 5}));
    ASSERT_EQ(w->getHistory().size(), 1u);
    EXPECT_EQ(w->getHistory().back().pageId, 3);
    EXPECT_TRUE(enabled(w->getBackButton()));
    // One level of wait cursor for each question and for the switch.
    for (const hook_call& c : w->calls)
        if (c.hook == "onNextPage" || c.hook == "preparePage") { EXPECT_EQ(c.waitCount, 1) << c.hook; }
    EXPECT_EQ(app().getWaitCount(), 0u);
}

TEST_F(WizardDialog, NextStaysWhenAskedToOrVetoed) {
    auto w = owned();
    for (FXint key = 1; key <= 2; ++key) w->addRecordingPage(key);
    w->next = {{-1, 1}, {1, 2}};
    w->create();

    // An answer of 0 from onNextPage refuses the move. The current page stays and is not pushed.
    w->onNext[2] = 0;
    EXPECT_EQ(send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT), 0);
    EXPECT_EQ(w->getCurrentPage(), 1);
    EXPECT_TRUE(w->getHistory().empty());

    w->onNext.clear();
    // 62 is the id of Next, so this is the page's own veto through canGoNext. It comes before the
    // wizard looks for a next page.
    script.answers[62] = 0;
    w->calls.clear();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    EXPECT_EQ(w->getCurrentPage(), 1);
    EXPECT_EQ(w->count("nextPage"), 0) << "a vetoed Next asks nothing";

    script.answers.clear();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(w->getCurrentPage(), 2);

    // When the page itself vetoes Back, the history stays whole. A refusal by onBackPage comes
    // later and does shorten it.
    script.answers[61] = 0;
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK);
    EXPECT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(w->getHistory().size(), 1u);

    // The page is asked about Cancel first. Its veto ends the matter, so confirmCancel is not
    // reached and the dialog stays on screen.
    script.answers[59] = 0;
    w->show(PLACEMENT_SCREEN);
    app().beginModal(w.get());
    send(w.get(), SEL_COMMAND, FXDialogBox::ID_CANCEL);
    EXPECT_TRUE(w->shown());
    EXPECT_EQ(w->count("confirmCancel"), 0);
    app().endModal(w.get());
}

TEST_F(WizardDialog, LeavingDestroysAPageUnlessItIsKept) {
    auto w = owned();
    w->addRecordingPage(1);
    w->addRecordingPage(2, WIZARDPAGE_KEEP);
    w->addRecordingPage(3);
    w->next = {{-1, 1}, {1, 2}, {2, 3}};
    w->create();
    FXPacker* first = w->record(1)->container;
    ASSERT_NE(first, nullptr);
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    // 65 tells a page that it is left, 69 that it is destroyed. Page 1 gets both, and its object
    // and container go.
    EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 65), (std::vector<FXint>{1}));
    EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 69), (std::vector<FXint>{1}));
    EXPECT_EQ(script.deleted, 1);
    EXPECT_EQ(w->record(1)->container, nullptr);
    EXPECT_EQ(w->record(1)->pageObject, nullptr);
    EXPECT_EQ(w->callsOf("beforeHidePage"), std::vector<FXint>{1});

    // Remembered so that Back can be shown to bring up the same object and container, not new
    // ones.
    FXObject* kept = w->record(2)->pageObject;
    FXPacker* keptBox = w->record(2)->container;
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    // The kept page is told that it is left but not that it is destroyed; its container is merely
    // hidden.
    EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 65), (std::vector<FXint>{1, 2}));
    EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 69), (std::vector<FXint>{1}));
    EXPECT_EQ(script.deleted, 1);
    EXPECT_FALSE(keptBox->shown());

    script.log.clear();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK);
    EXPECT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(w->record(2)->pageObject, kept);
    EXPECT_TRUE(keptBox->shown());
    EXPECT_TRUE(script.pagesThatGot(SEL_COMMAND, 68).empty()) << "a kept page is not made again";
    EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 64), (std::vector<FXint>{2}));
    // One object each for pages 1, 2 and 3. Going back to page 2 made no fourth.
    EXPECT_EQ(script.made, 3);
}

// Back takes entries off the end of the history until one qualifies. From a return point it passes
// over transparent pages: with {0, T, R, T, R} the history at page 5 is 1, 2, 3, 4, so 4 is
// dropped, 3 is shown and 1, 2 remain. If all entries are transparent, the oldest is shown. A
// return point of -1 means that none is set.
TEST_F(WizardDialog, BackReturnsThroughReturnPoints) {
    constexpr FXuint T = WIZARDPAGE_TRANSPARENT, R = WIZARDPAGE_RETURN_POINT;
    struct {
        const char* name;
        std::vector<FXuint> flags;  // pages 1..n, entered in order
        FXint back;                 // the page Back shows from the last
        std::vector<FXint> left;    // the history afterwards, oldest first
        FXint returnPoint;
    } cases[] = {
        {"return point passes transparent pages", {0, T, R, T, R}, 3, {1, 2}, -1},
        {"plain pages go to the page left last", {0, 0, 0}, 2, {1}, -1},
        {"a return point is kept across a transparent page", {R, T, R}, 1, {}, -1},
        {"the new top's return point comes back", {R, 0, 0}, 2, {1}, 1},
        {"nothing qualifies: the oldest entry", {T, T, R}, 1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = owned();
        // Pages get the keys 1 to n, so the number of flags is also the key of the last page,
        // which the loop below relies on to stop.
        chain(*w, c.flags);
        w->create();
        while (w->getCurrentPage() != FXint(c.flags.size())) send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
        send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK);
        EXPECT_EQ(w->getCurrentPage(), c.back);
        std::vector<FXint> left;
        for (const FXQWizardPageRecord& e : w->getHistory()) left.push_back(e.pageId);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(w->getReturnPoint(), c.returnPoint);
        // Only the page finally chosen is put to onBackPage; those passed over are not asked.
        EXPECT_EQ(w->callsOf("onBackPage"), std::vector<FXint>{c.back});
    }
}

// At page 3 the history is 1, 2. Back takes off 2 before asking onBackPage, and the refusal does
// not put it back, so one entry is left while page 3 stays.
TEST_F(WizardDialog, RefusedBackStaysWithTheHistoryShortened) {
    auto w = owned();
    chain(*w, {0, 0, 0});
    w->create();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    w->backAnswer = FALSE;
    EXPECT_EQ(send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK), 0);
    EXPECT_EQ(w->getCurrentPage(), 3);
    EXPECT_EQ(w->getHistory().size(), 1u);
}

TEST_F(WizardDialog, OwnedWizardFinishesCancelsAndCloses) {
    {
        auto w = owned();
        chain(*w, {0});
        w->create();
        app().beginModal(w.get());
        // The single page leads to -1, so Next finishes the wizard: onFinish gets -1 and the modal
        // loop ends with 1, where cancelling ends it with 0.
        send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
        EXPECT_EQ(app().endModal(w.get()), 1);
        ASSERT_EQ(w->callsOf("onFinish"), std::vector<FXint>{-1});
        for (const hook_call& c : w->calls)
            if (c.hook == "onFinish") { EXPECT_EQ(c.current, -1) << "the page was left first"; }
        EXPECT_EQ(script.pagesThatGot(SEL_COMMAND, 69), std::vector<FXint>{1});
        EXPECT_FALSE(w->shown());
    }
    {
        auto w = owned();
        chain(*w, {0});
        w->create();
        app().beginModal(w.get());
        // With an owner, Cancel closes at once if the page agrees; confirmCancel is kept for the
        // close button of the frame, tried below.
        send(w.get(), SEL_COMMAND, FXDialogBox::ID_CANCEL);
        EXPECT_EQ(app().endModal(w.get()), 0);
        EXPECT_EQ(w->count("confirmCancel"), 0);
        EXPECT_FALSE(w->shown());
    }
    for (FXbool confirm : {FALSE, TRUE}) {
        SCOPED_TRACE(confirm ? "confirmed" : "refused");
        auto w = owned();
        chain(*w, {0});
        w->create();
        // The wizard has to be on screen first, or the check that a refused close leaves it shown
        // would mean nothing.
        w->show(PLACEMENT_SCREEN);
        w->confirmAnswer = confirm;
        app().beginModal(w.get());
        // The frame's close button asks the wizard.
        ASSERT_NE(w->getFrame(), nullptr);
        send(w->getFrame(), SEL_CLOSE, 0);
        EXPECT_EQ(w->count("confirmCancel"), 1);
        EXPECT_EQ(bool(w->shown()), !confirm);
        // The result is 0 whether the close was confirmed or not, so only shown() tells the two
        // cases apart.
        EXPECT_EQ(app().endModal(w.get()), 0);
    }
}

TEST_F(WizardDialog, OwnerlessWizardIsTheProgramAndClosesOnFinishAndCancel) {
    {
        // Built on the application, the wizard becomes its main window. The check after this block
        // shows that its end clears that pointer again.
        auto w = wizard_ptr(new ScriptedWizard(&app(), kAllButtons));
        EXPECT_EQ(app().getMainWindow(), w.get());
        chain(*w, {0});
        w->create();
        w->show(PLACEMENT_SCREEN);
        app().beginModal(w.get());
        // Finishing: the page is gone, so only confirmCancel is asked.
        send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
        EXPECT_EQ(w->callsOf("onFinish"), std::vector<FXint>{-1});
        EXPECT_EQ(w->count("confirmCancel"), 1);
        // Unlike an owned wizard, which ends its modal loop with 1 on finishing, this one closes
        // the way a cancelled one does and yields 0.
        EXPECT_EQ(app().endModal(w.get()), 0);
        EXPECT_FALSE(w->shown());
    }
    EXPECT_EQ(app().getMainWindow(), nullptr);

    for (FXint pageKeeps : {1, 0}) {
        SCOPED_TRACE(pageKeeps ? "the page keeps it" : "the page lets it go");
        auto w = wizard_ptr(new ScriptedWizard(&app(), kAllButtons));
        // An unusual selector makes the message traceable: the page must receive SEL_CLOSE under
        // the wizard's own selector.
        w->setSelector(321);
        chain(*w, {0});
        w->create();
        w->show(PLACEMENT_SCREEN);
        // The script outlives each wizard. Without clearing, the second round would still find the
        // SEL_CLOSE of the first and count two.
        script.log.clear();
        // A page that answers 1 has dealt with the close, and the wizard stays open. With 0 the
        // question passes on to confirmCancel.
        script.closeAnswer = pageKeeps;
        send(w.get(), SEL_COMMAND, FXDialogBox::ID_CANCEL);
        EXPECT_EQ(script.pagesThatGot(SEL_CLOSE, 321), std::vector<FXint>{1});
        EXPECT_EQ(w->count("confirmCancel"), pageKeeps ? 0 : 1);
        EXPECT_EQ(bool(w->shown()), bool(pageKeeps));
    }
}

TEST_F(WizardDialog, HeaderShowsTitleDescriptionAndColours) {
    auto w = owned();
    w->addRecordingPage(1, 0, u"Choose disks", u"Pick what to wipe", 0xFF336699);
    w->addRecordingPage(2, WIZARDPAGE_LAST, FXWString(), FXWString());
    w->next = {{-1, 1}, {1, 2}};
    // These answers are set before page 1 is shown, yet page 1 must keep its own texts. Only page
    // 2, added with empty ones, is to fetch them from its page object.
    script.title = u"From the page";
    script.description = u"Described by the page";
    w->create();

    FXQTextView* title = w->getTitleView();
    EXPECT_EQ(str(title->getText()), u"Choose disks");
    EXPECT_TRUE(title->getStyleAt(0).flags & TEXTSTYLE_BOLD);
    EXPECT_EQ(str(w->getDescriptionView()->getText()), u"Pick what to wipe");
    EXPECT_TRUE(w->getDescriptionView()->getStyleAt(0).flags & TEXTSTYLE_INDENT);
    EXPECT_EQ(w->getDescriptionView()->getStyleAt(0).indent, 3);
    EXPECT_EQ(w->getHeaderBand()->getBackColor(), 0xFF336699u);
    EXPECT_EQ(title->getBackColor(), 0xFF336699u);
    // Panel 1 of the switcher holds pages with a header, panel 0 those with a banner.
    EXPECT_EQ(w->getSwitcher()->getCurrent(), 1);
    EXPECT_EQ(str(w->getNextButton()->getText()), u"M1497");
    EXPECT_EQ(str(w->getCancelButton()->getText()), u"M1494");

    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    EXPECT_EQ(str(title->getText()), u"From the page");
    EXPECT_EQ(str(w->getDescriptionView()->getText()), u"Described by the page");
    // Page 2 carries WIZARDPAGE_LAST, which changes the text of Next from message 1497 to 1498.
    EXPECT_EQ(str(w->getNextButton()->getText()), u"M1498");
}

TEST_F(WizardDialog, BannerPagesShowPanelZeroAndUpdateNextOnlyForKeyZero) {
    auto w = owned();
    w->addRecordingPage(0, WIZARDPAGE_BANNER | WIZARDPAGE_LAST, u"Welcome", u"", 0xFF0000FF);
    w->addRecordingPage(1);
    w->addRecordingPage(2, WIZARDPAGE_BANNER | WIZARDPAGE_LAST);
    // Key 0 is an ordinary page key here; only -1 stands for no page. The banner pages 0 and 2
    // both carry WIZARDPAGE_LAST, so the different text of Next comes from the key alone.
    w->next = {{-1, 0}, {0, 1}, {1, 2}};
    w->create();
    EXPECT_EQ(w->getSwitcher()->getCurrent(), 0);
    EXPECT_EQ(w->getBannerColumn()->getBackColor(), 0xFF0000FFu);
    EXPECT_EQ(w->record(0)->container->getParent(), w->getSwitcher()->childAtIndex(0));
    EXPECT_EQ(str(w->getNextButton()->getText()), u"M1498") << "key 0 updates Next";
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    EXPECT_EQ(w->getSwitcher()->getCurrent(), 1);
    EXPECT_EQ(str(w->getNextButton()->getText()), u"M1497");
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    EXPECT_EQ(w->getSwitcher()->getCurrent(), 0);
    EXPECT_EQ(str(w->getNextButton()->getText()), u"M1497") << "a banner page of another key leaves Next";
}

TEST_F(WizardDialog, ButtonsByOptionShareTheWidestWidth) {
    struct {
        FXuint options;
        bool extra, back, next, cancel, corner;
    } cases[] = {
        {WIZARD_NEXT, false, false, true, false, false},
        {WIZARD_BACK | WIZARD_CANCEL, false, true, false, true, false},
        {WIZARD_EXTRA | WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL | WIZARD_BOTTOM_BAR, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        auto w = owned(c.options);
        EXPECT_EQ(w->getExtraButton() != nullptr, c.extra);
        EXPECT_EQ(w->getBackButton() != nullptr, c.back);
        EXPECT_EQ(w->getNextButton() != nullptr, c.next);
        EXPECT_EQ(w->getCancelButton() != nullptr, c.cancel);
        // The drag corner sits in a bar inside the wizard, so the search goes through the children
        // of its children and no deeper.
        bool corner = false;
        for (FXWindow* child = w->getFirst(); child; child = child->getNext())
            for (FXWindow* in = child->getFirst(); in; in = in->getNext())
                corner = corner || dynamic_cast<FXDragCorner*>(in) != nullptr;
        EXPECT_EQ(corner, c.corner);
        if (c.back) { EXPECT_EQ(w->getBackButton()->getTarget(), w.get()); }
        if (c.next) { EXPECT_TRUE(w->getNextButton()->getOptions() & BUTTON_DEFAULT); }
        chain(*w, {0});
        w->create();
        for (FXButton* b : {w->getExtraButton(), w->getBackButton(), w->getNextButton(), w->getCancelButton()})
            if (b) { EXPECT_EQ(b->getWidth(), 70) << "short texts: the least width"; }
    }
    {
        const FXWString about = u"A button text much longer than any of the other four, long enough for any font";
        // Only message 1495 is long, yet all three buttons must grow to the width it needs.
        test_message_table longer(scourwell_messages, {{1495, str(about)}});
        FXButton probe(app().getRootWindow(), about, NULL, NULL, 0, 0x6000,
                       0, 0, 0, 0, 2, 2, 2, 2);
        auto w = owned();
        chain(*w, {0});
        w->create();
        // The probe is measured with the font in use, so the expected width is not tied to a pixel
        // count. It must exceed 70, or the least width would hide the effect.
        const FXint widest = probe.getDefaultWidth() + 10;
        ASSERT_GT(widest, 70);
        for (FXButton* b : {w->getBackButton(), w->getNextButton(), w->getCancelButton()})
            EXPECT_EQ(b->getWidth(), widest);
    }
}

TEST_F(WizardDialog, WindowMenuEndsWithTheAboutEntry) {
    auto w = owned();
    chain(*w, {0});
    w->create();
    FXPopup* menu = w->getWindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<FXMDIMenu*>(menu), nullptr);
    auto* about = dynamic_cast<FXMenuCommand*>(menu->getLast());
    ASSERT_NE(about, nullptr);
    EXPECT_NE(dynamic_cast<FXMenuSeparator*>(about->getPrev()), nullptr);
    EXPECT_EQ(str(about->getText()), u"M878");
    // Sends the entry's command by its own target and selector, as choosing it would, so the
    // wiring is tested along with the hook.
    about->getTarget()->handle(about, FXSEL(SEL_COMMAND, about->getSelector()), NULL);
    EXPECT_EQ(w->count("showAbout"), 1);
    EXPECT_EQ(w->getFrame()->getWindowMenu(), menu);

    // Another window does not share the wizard's menu.
    FXDialogBox other(app().getRootWindow(), u"Other");
    EXPECT_NE(other.getWindowMenu(), menu);
}

TEST_F(WizardDialog, BusyReenablesNextOnlyWhenItWasEnabled) {
    auto w = owned();
    chain(*w, {0});
    w->create();
    w->beginBusy();
    EXPECT_FALSE(enabled(w->getNextButton()));
    EXPECT_EQ(app().getWaitCount(), 1u);
    w->endBusy();
    EXPECT_TRUE(enabled(w->getNextButton()));
    EXPECT_EQ(app().getWaitCount(), 0u);

    // Next is off before the busy state begins, so endBusy has to remember that and must not
    // simply switch it on.
    w->getNextButton()->disable();
    w->beginBusy();
    w->endBusy();
    EXPECT_FALSE(enabled(w->getNextButton()));
}

TEST_F(WizardDialog, DestroyFreesPagesAndTheItemsTheyOwn) {
    // The counter is static and would otherwise carry over deletions from earlier tests.
    CountingItem::deleted = 0;
    std::vector<CountingItem*> firsts;
    {
        auto w = owned();
        struct {
            FXint kind;
            // The keys are 1 to 4. Pages 1 and 4 own their items; page 2 does not because of its
            // kind, nor page 3 because its items are shared. Page 1 is never shown, and its items
            // must be freed all the same.
            FXuint flags;
        } pages[] = {{2, 0}, {1, 0}, {2, WIZARDPAGE_SHARED_ITEMS}, {2, WIZARDPAGE_KEEP}};
        FXint key = 1;
        for (const auto& p : pages) {
            FXQWizardPageDescription d;
            d.key = key++;
            d.kind = p.kind;
            d.flags = p.flags;
            d.pageClass = &RecordingPage::metaClass;
            CountingItem* first = new CountingItem(NULL, NULL, FXWString());
            // Giving the first item to the constructor links the new one behind it, so each page
            // has a chain of two.
            new CountingItem(first, NULL, FXWString());
            d.items = first;
            firsts.push_back(first);
            w->addPage(d);
        }
        w->next = {{-1, 2}, {2, 4}};  // destroyed while the kept page is shown
        w->create();
        send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
        EXPECT_EQ(script.itemsGiven, std::vector<FXQWizardBaseItem*>{firsts[3]}) << "kind 1 gets no items";
        w->destroy();
        EXPECT_EQ(CountingItem::deleted, 4) << "two pages own two items each";
        EXPECT_EQ(script.deleted, script.made) << "the kept page's object too";
        EXPECT_EQ(w->getTarget(), nullptr) << "no target left behind";
        EXPECT_EQ(w->getCurrentPage(), -1);
        // release() keeps the smart pointer's deleter out, so a plain delete follows the explicit
        // destroy(). The count staying at 4 afterwards shows that nothing is freed twice.
        delete w.release();
    }
    EXPECT_EQ(CountingItem::deleted, 4);
    // The items of pages 2 and 3 were never the wizard's.
    for (int i : {1, 2}) {
        // The second item is reached through the first, so it has to go first.
        delete firsts[i]->next;
        delete firsts[i];
    }
}

TEST_F(WizardDialog, PageMessagesReachTheHooksAndTheTexts) {
    auto w = owned();
    chain(*w, {0, 0});
    w->create();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    w->calls.clear();
    // 10069, 10071 and 20069 lie inside the range for page messages, 20070 just beyond it. The
    // type of the message picks the hook, and the hook is given the current page, 2, not the id.
    send(w.get(), SEL_UPDATE, 10071);
    send(w.get(), SEL_COMMAND, 10069);
    send(w.get(), SEL_CHANGED, 20069);
    EXPECT_EQ(send(w.get(), SEL_COMMAND, 20070), 0) << "outside the page range";
    ASSERT_EQ(w->calls.size(), 3u);
    EXPECT_EQ(w->callsOf("onUpdPage"), std::vector<FXint>{2});
    EXPECT_EQ(w->callsOf("onCmdPage"), std::vector<FXint>{2});
    EXPECT_EQ(w->callsOf("onChgPage"), std::vector<FXint>{2});

    script.title = u"filled";
    FXWString text;
    // The wizard passes the text pointer on to the page, whose queryTitle fills it.
    EXPECT_EQ(send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_PAGE_TITLE, &text), 1);
    EXPECT_EQ(str(text), u"filled");
    script.log.clear();
    // Sends SEL_CHANGED with id 0 to the page on show. The recording page has no entry for it, so
    // it arrives in onDefault and is logged there.
    w->notifyPageChanged();
    EXPECT_EQ(script.pagesThatGot(SEL_CHANGED, 0), std::vector<FXint>{2});
}

TEST_F(WizardDialog, APageWithoutObjectIsShownEmptyAndSkipsTheVeto) {
    auto w = owned();
    FXQWizardPageDescription d;
    d.key = 1;
    // Without a class no page object can be made. The wizard warns, naming the key, and still
    // shows an empty container under the title; with no object there is no target, and nobody to
    // veto Next.
    d.kind = 2;  // no class named
    d.title = u"Nothing here";
    w->addPage(d);
    w->addRecordingPage(2);
    w->next = {{-1, 1}, {1, 2}};
    testing::internal::CaptureStderr();
    w->create();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("key 1"), std::string::npos) << warning;
    EXPECT_EQ(w->getCurrentPage(), 1);
    ASSERT_NE(w->record(1)->container, nullptr);
    EXPECT_EQ(w->record(1)->container->getFirst(), nullptr);
    EXPECT_EQ(w->getTarget(), nullptr);
    EXPECT_EQ(str(w->getTitleView()->getText()), u"Nothing here");

    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    EXPECT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(w->record(1)->container, nullptr) << "the empty container goes with the page";
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK);
    EXPECT_EQ(w->getCurrentPage(), 1);
}

TEST_F(WizardDialog, RefusedCreationDeletesThePageObject) {
    auto w = owned();
    chain(*w, {0});
    // setDescriptor still logs the creation and then returns 0. The object therefore exists for a
    // moment and must be deleted, without being told that it was entered.
    script.createAnswer = 0;
    testing::internal::CaptureStderr();
    w->create();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(script.made, 1);
    EXPECT_EQ(script.deleted, 1);
    EXPECT_EQ(w->record(1)->pageObject, nullptr);
    EXPECT_EQ(script.commands(), std::vector<FXuint>{68}) << "nothing is sent to a refused page";
}

TEST_F(WizardDialog, DuplicateKeysFindTheNewestPage) {
    auto w = owned();
    w->addRecordingPage(1, 0, u"older");
    w->addRecordingPage(1, 0, u"newer");
    // The page added last wins for findPage, and an unknown key gives null.
    EXPECT_EQ(str(w->findPage(1)->title), u"newer");
    EXPECT_EQ(w->findPage(7), nullptr);
}

}  // namespace

}  // namespace wizard_dialog_test
