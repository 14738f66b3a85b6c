// Wizard pages: the base page's commands and operations, the default page
// building its items' windows (containers, nesting, numbering, values,
// focus, identifiers), routing its controls' messages to the items and the
// wizard, and whole wizards described only by items.
#include "framework/FXQWizardChoose.h"
#include "framework/FXQWizardChoosePage.h"
#include "framework/FXQWizardLayoutItems.h"
#include "framework/FXQWizardSchedule.h"
#include "framework/FXQWizardTextSubitems.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/modal_script.h"
#include "framework/tests/scripted_model.h"
#include "framework/tests/wizard_fixture.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxkeys.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wizard_page_test {

using namespace wiztest;

namespace {

// Options for the wizards made here. The tests click Back and Next through getBackButton and
// getNextButton, so those buttons have to exist.
constexpr FXuint kAllButtons = WIZARD_BACK | WIZARD_NEXT | WIZARD_CANCEL | DECOR_TITLE | DECOR_BORDER;

// Uses the length because the buffer need not end in a zero.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// What items and subitems were asked to do, in order.
struct call_log {
    // One vector shared by several items and subitems, so it records the order of calls across
    // them.
    std::vector<std::string> calls;
};

// A check button subitem that logs what the page asks of it; when it is
// told its windows go, it notes whether the page's frame still stands.
class LoggedCheck : public FXQWizardCheck {
public:
    call_log* log;
    // Points at the test's variable and not at the window, because the frame exists only after the
    // wizard is created, long after this subitem is made. Null counts as gone.
    FXWindow** frame;
    LoggedCheck(FXint id, call_log* l, FXWindow** f = nullptr)
        : FXQWizardCheck(id, u"check", FXWString(), 0), log(l), frame(f) {}
    // Runs when the page is about to lose its windows. A nonzero id() means the frame still has
    // its window on the display, which tells "told beforehand" from "told too late".
    void beforeDestroy() override {
        const bool standing = frame && *frame && (*frame)->id();
        log->calls.push_back("destroy " + std::to_string(id) + (standing ? " standing" : " gone"));
    }
};

// An item that logs the page's calls and answers selections as told.
class LoggedItem : public FXQWizardVerticalItem {
public:
    std::string name;
    call_log* log;
    // The answer to selections. The page shows the values again and tells the wizard only when it
    // is TRUE.
    FXbool accept = TRUE;
    // Selections and deselections alike, with the raw data pointer, so a test can check that the
    // page hands the pointer on unchanged.
    std::vector<std::pair<FXint, void*>> selections;
    LoggedItem(FXQWizardBaseItem* previous, void* value, std::string n, call_log* l)
        : FXQWizardVerticalItem(previous, value, FXWString()), name(std::move(n)), log(l) {}
    // Logs first and then does the base's work, so that the controls still behave as in a real
    // page. The next two overrides follow the same pattern.
    void refreshAll() override {
        log->calls.push_back("refresh " + name);
        FXQWizardVerticalItem::refreshAll();
    }
    void showAll() override {
        log->calls.push_back("show " + name);
        FXQWizardVerticalItem::showAll();
    }
    void forgetControls() override {
        log->calls.push_back("forget " + name);
        FXQWizardVerticalItem::forgetControls();
    }
    // Logs the subitem's id, as the page worked it out from the control's identifier, and answers
    // as the test told it.
    FXbool handleSelected(FXint id, void* data) override {
        log->calls.push_back("selected " + name + " " + std::to_string(id));
        selections.push_back({id, data});
        return accept;
    }
    FXbool handleDeselected(FXint id, void* data) override {
        log->calls.push_back("deselected " + name + " " + std::to_string(id));
        selections.push_back({id, data});
        return accept;
    }
};

// Deletes a chain of items, as the page record would.
struct item_chain {
    FXQWizardBaseItem* first = nullptr;
    item_chain() = default;
    // Copying is forbidden because two chains with the same first item would both delete it.
    item_chain(const item_chain&) = delete;
    item_chain& operator=(const item_chain&) = delete;
    ~item_chain() {
        while (first) {
            // The link has to be read before the delete, since it lies inside the item being
            // deleted.
            FXQWizardBaseItem* following = first->next;
            delete first;
            first = following;
        }
    }
    // Appends an item made with the last one as its previous item.
    template <class Item, class... Args>
    Item* add(Args&&... args) {
        // Finds the last item by walking the links; for an empty chain it stays null, which the
        // item takes as having no previous one.
        FXQWizardBaseItem* last = first;
        while (last && last->next) last = last->next;
        // The constructor links the new item behind the last one, so nothing is linked here. An
        // item class that ignored its previous item would be lost to the destructor.
        Item* item = new Item(last, std::forward<Args>(args)...);
        if (!first) first = item;
        return item;
    }
};

// The page messages a wizard heard: what, from whom, with which data, and
// the watched value at that moment.
struct heard_message {
    std::string what;
    FXObject* sender;
    void* data;
    FXint value;
};

// Replaces the scripted wizard's page hooks with ones that record sender, data and the watched
// value. Tests use it to see which messages a page passes on, and in which order around the
// storing of a value.
class RoutingWizard : public ScriptedWizard {
public:
    // Answers handed back to the page. A cmdAnswer of 0 keeps the page from showing the values
    // again; updAnswer becomes the page's own answer to an update.
    FXint updAnswer = 1, cmdAnswer = 1;
    // Borrowed variable whose value is noted with each message. While it is null the messages
    // carry -1.
    FXint* watched = nullptr;
    std::vector<heard_message> heard;
    using ScriptedWizard::ScriptedWizard;

    FXint onUpdPage(FXObject* sender, FXint, void* data) override {
        note("update", sender, data);
        return updAnswer;
    }
    FXint onCmdPage(FXObject* sender, FXint, void* data) override {
        note("command", sender, data);
        return cmdAnswer;
    }
    FXint onChgPage(FXObject* sender, FXint, void* data) override {
        note("changed", sender, data);
        return 1;
    }
    // Selections are caught here, before the base handles them. The identifier is the current page
    // plus ID_PAGE_FIRST, 10070 for page 1, so messages for other identifiers are not recorded.
    // Everything is still passed to the base.
    FXint onDefault(FXObject* sender, FXSelector sel, void* data) override {
        const bool pageMessage = FXSELID(sel) == FXuint(currentPage + ID_PAGE_FIRST);
        if (pageMessage && FXSELTYPE(sel) == SEL_SELECTED) note("selected", sender, data);
        if (pageMessage && FXSELTYPE(sel) == SEL_DESELECTED) note("deselected", sender, data);
        return ScriptedWizard::onDefault(sender, sel, data);
    }
    // The messages heard, without the GUI-update walk's queries.
    std::vector<heard_message> heardWithoutUpdates() const {
        // Update queries arrive whenever the application goes idle, so their number varies with
        // timing. Leaving them out makes the exact lists in the tests stable.
        std::vector<heard_message> out;
        for (const heard_message& m : heard)
            if (m.what != "update") out.push_back(m);
        return out;
    }
    std::vector<std::string> whatHeard() const {
        std::vector<std::string> out;
        for (const heard_message& m : heardWithoutUpdates()) out.push_back(m.what);
        return out;
    }
    // Needs a page to be showing; pageObject uses the record at once, without checking it for
    // null.
    FXQWizardPageRecord* shownRecord() { return record(currentPage); }
    FXObject* pageObject() { return shownRecord()->pageObject; }
    // A page of the default class (kind 0) over the items.
    void addItemsPage(FXint key, FXQWizardBaseItem* items, FXuint flags = 0, const FXWString& title = u"Title") {
        // Leaves kind and pageClass at their defaults. The wizard's page record deletes the items
        // unless flags has WIZARDPAGE_SHARED_ITEMS, in which case the caller keeps them.
        FXQWizardPageDescription d;
        d.key = key;
        d.title = title;
        d.description = u"What this page is for.";
        d.flags = flags;
        d.items = items;
        addPage(d);
    }

private:
    void note(const char* what, FXObject* sender, void* data) {
        // Reads the watched variable now, not when the test looks, so a message sent before the
        // value is stored shows the old number.
        heard.push_back({what, sender, data, watched ? *watched : -1});
    }
};

using wizard_ptr = std::unique_ptr<RoutingWizard, wizard_deleter>;

// Base fixture with a screen, a message table and a script for recording pages. Its members are
// built in the order declared, and that order matters for the font.
class WizardPage : public testing::Test {
protected:
    // The programs' font, loaded before the application opens its fonts,
    // so that screenshots read as text.
    struct shipped_font_first {
        shipped_font_first() { tktest::use_shipped_font(); }
    } font;
    test_message_table messages{scourwell_messages,
                                {{1493, u"< Back"}, {1494, u"Cancel"}, {1497, u"Next >"}, {1498, u"Finish"}}};
    // The screenshot test expects white rounded to 5, 6 and 5 bits, so its colours depend on the
    // screen chosen here.
    tktest::headless_app h{{"16", 640, 480}};
    page_script script;

    // Recording pages are made by the wizard from their class, so they find their script through
    // this static pointer. It is cleared at the end, as the script dies with the fixture.
    WizardPage() { RecordingPage::script = &script; }
    ~WizardPage() override { RecordingPage::script = nullptr; }

    // Sized, since a wizard takes its size before its first page is built.
    wizard_ptr owned() {
        wizard_ptr w(new RoutingWizard(h.app().getRootWindow(), kAllButtons));
        w->resize(520, 360);
        return w;
    }
    // Calls the handler directly and returns its answer, without going through the event queue.
    // The sender defaults to null, so pass the control where the receiver is expected to see it.
    static FXint send(FXObject* o, FXuint type, FXuint id, void* data = NULL, FXObject* sender = NULL) {
        return o->handle(sender, FXSEL(type, id), data);
    }
    // A click in the middle of the window, through the screen's input.
    void click(FXWindow* w) {
        // Translates the middle of the window to screen coordinates, so the window has to be shown
        // and laid out first. Running until idle delivers the resulting messages before the test
        // goes on.
        FXint x = 0, y = 0;
        w->translateCoordinatesTo(x, y, h.root(), w->getWidth() / 2, w->getHeight() / 2);
        h.motion(x, y);
        h.press(1, x, y);
        h.release(1, x, y);
        h.run_until_idle();
    }
    // Sends a press and a release for each character to whichever window has the focus, so click
    // the field first. The character doubles as key code, which suits the plain letters used here.
    void type(const std::u16string& text) {
        for (char16_t c : text) {
            h.key(true, c, 0, c);
            h.key(false, c, 0, c);
        }
        h.run_until_idle();
    }
    // Works for check buttons and radios alike through their common base. The control must exist,
    // so the page has to be showing.
    static FXbool checked(FXQWizardBaseSubitem* s) { return static_cast<FXCheckLabel*>(s->control)->getCheck(); }
};

// Sends each page command to a plain base page and to a recording page, comparing the default
// answers with the scripted ones.
TEST_F(WizardPage, BaseHandlersAnswerTheOperations) {
    auto w = owned();
    FXPacker* frame = new FXPacker(w.get());
    // Key 7, the frame to build in, the wizard as target and the message the page sends it. The
    // later check for 10076 puts ID_PAGE_FIRST at 10069.
    FXQWizardPageCreation creation{7, frame, w.get(), 7 + FXQWizardDialog::ID_PAGE_FIRST, 0, 0};
    FXWString text;

    FXQWizardPage base;
    EXPECT_EQ(base.getPageId(), -1);
    EXPECT_EQ(base.getMessage(), -1);
    // Command 68 hands over the descriptor. Until then the page id and message read -1; afterwards
    // the accessors return what the descriptor held.
    EXPECT_EQ(send(&base, SEL_COMMAND, 68, &creation), 1);
    EXPECT_EQ(base.getPageId(), 7);
    EXPECT_EQ(base.getFrame(), frame);
    EXPECT_EQ(base.getTarget(), w.get());
    EXPECT_EQ(base.getMessage(), 10076);

    // The recording page answers 0 where the script says so and fills
    // titles; the handlers pass on what the operations answer.
    RecordingPage recording;
    // Commands listed here answer 0. Others fall back to 1, which is why 66 and 67 give 1 from the
    // recording page though the base gives 0.
    script.answers = {{63, 0}, {62, 0}, {61, 0}, {59, 0}};
    script.createAnswer = 0;
    struct {
        FXuint id;
        void* data;
        FXint base, recording;
    } cases[] = {
        {68, &creation, 1, 0}, {63, NULL, 1, 0}, {62, NULL, 1, 0}, {61, NULL, 1, 0}, {59, NULL, 1, 0},
        {66, &text, 0, 1},     {67, &text, 0, 1}, {69, NULL, 1, 1}, {64, NULL, 0, 0}, {65, NULL, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(send(&base, SEL_COMMAND, c.id, c.data), c.base);
        EXPECT_EQ(send(&recording, SEL_COMMAND, c.id, c.data), c.recording);
    }
    // Each command went to both pages but only the recording one logs, so every identifier appears
    // once, in the order of the table.
    EXPECT_EQ(script.commands(), (std::vector<FXuint>{68, 63, 62, 61, 59, 66, 67, 69, 64, 65}));
    EXPECT_EQ(recording.getPageId(), 7) << "the recording page stored the descriptor through the base";

    // Only derived classes are made by name.
    EXPECT_EQ(FXQWizardPage::metaClass.makeInstance(), nullptr);
    std::unique_ptr<FXObject> made(FXQWizardChoosePage::metaClass.makeInstance());
    EXPECT_NE(dynamic_cast<FXQWizardChoosePage*>(made.get()), nullptr);
    EXPECT_EQ(FXMetaClass::getMetaClassFromName("FXQWizardPage"), &FXQWizardPage::metaClass);
}

TEST_F(WizardPage, ARecordNamingTheBaseClassShowsAnEmptyPage) {
    auto w = owned();
    FXQWizardPageDescription d;
    d.key = 1;
    d.kind = 2;
    d.title = u"Base";
    d.pageClass = &FXQWizardPage::metaClass;
    w->addPage(d);
    // The wizard asks for the page after -1 to find its first page, so this entry makes page 1 the
    // start.
    w->next = {{-1, 1}};
    // Captures just the output of create, which is when the first page is built and the warning is
    // written.
    testing::internal::CaptureStderr();
    w->create();
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("key 1"), std::string::npos) << warning;
    EXPECT_EQ(w->getCurrentPage(), 1);
    // The page counts as shown although it has no object, so code reaching for pageObject has to
    // allow for null.
    EXPECT_EQ(w->record(1)->pageObject, nullptr);
    EXPECT_EQ(w->record(1)->container->getFirst(), nullptr);
}

// Pages built straight from a descriptor on a test shell.
class ChoosePageBuild : public tktest::shell_test {
protected:
    ChoosePageBuild() : tktest::shell_test(400, 300) {}
    // Made with zero padding and spacing, and owned by the shell, which deletes it.
    FXPacker* frame = new FXPacker(&shell, 0xC00, 0, 0, 0, 0, 0, 0, 0, 0);
    item_chain chain;  // outlives the page, as the page record does
    FXQWizardChoosePage page;

    // The items have to be set before message 68, because handling that message builds their
    // windows. With a null target there is no wizard to hear from the page. A failed assertion
    // leaves only this helper, and the test goes on.
    void build(FXuint flags = 0) {
        page.setArgument(chain.first);
        FXQWizardPageCreation creation{7, frame, nullptr, 10076, flags, 0};
        ASSERT_EQ(page.handle(nullptr, FXSEL(SEL_COMMAND, 68), &creation), 1);
        shell.create();
        shell.layout();
    }
    // Position in root coordinates, so that controls in different containers can be compared.
    static FXint rootY(FXWindow* w) {
        FXint x = 0, y = 0;
        w->translateCoordinatesTo(x, y, w->getRoot(), 0, 0);
        return y;
    }
    static FXint rootX(FXWindow* w) {
        FXint x = 0, y = 0;
        w->translateCoordinatesTo(x, y, w->getRoot(), 0, 0);
        return x;
    }
};

// With no flags the page builds a matrix filled by columns. The values compared are padding left,
// right, top and bottom, then horizontal and vertical spacing.
TEST_F(ChoosePageBuild, TopContainerFollowsThePageFlags) {
    FXint value = 0;
    {
        auto* item = chain.add<FXQWizardVerticalItem>(&value, FXWString());
        item->addItem(new FXQWizardCheck(1, u"one", FXWString(), 0));
        build();
        auto* top = dynamic_cast<FXMatrix*>(page.getTopContainer());
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->getParent(), frame);
        EXPECT_EQ(top->getOptions() & (MATRIX_BY_COLUMNS | 0xC00), MATRIX_BY_COLUMNS | 0xC00u);
        EXPECT_EQ(top->getNumColumns(), 1) << "a matrix asked for no columns keeps one";
        EXPECT_EQ((std::vector<FXint>{top->getPadLeft(), top->getPadRight(), top->getPadTop(), top->getPadBottom(),
                                      top->getHSpacing(), top->getVSpacing()}),
                  (std::vector<FXint>{10, 10, 4, 4, 4, 4}));
        EXPECT_EQ(item->container->getParent(), top);
    }
}

// WIZARDPAGE_VERTICAL swaps the matrix for a vertical frame with other padding. Each item lays out
// its own controls in a row, so the stacking seen here comes from the page's frame.
TEST_F(ChoosePageBuild, AVerticalPageStacksTheControls) {
    FXint value = 0;
    auto* a = chain.add<FXQWizardHorizontalItem>(&value, FXWString());
    a->addItem(new FXQWizardCheck(1, u"first", FXWString(), 0));
    auto* b = chain.add<FXQWizardHorizontalItem>(&value, FXWString());
    b->addItem(new FXQWizardCheck(1, u"second", FXWString(), 0));
    build(WIZARDPAGE_VERTICAL);
    auto* top = dynamic_cast<FXVerticalFrame*>(page.getTopContainer());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getOptions() & 0xC00, 0xC00u);
    EXPECT_EQ((std::vector<FXint>{top->getPadLeft(), top->getPadRight(), top->getPadTop(), top->getPadBottom(),
                                  top->getHSpacing(), top->getVSpacing()}),
              (std::vector<FXint>{5, 5, 0, 0, 4, 4}));
    FXWindow* first = a->firstSubitem->control;
    FXWindow* second = b->firstSubitem->control;
    // Equal left edges and a second control starting at or below the end of the first show one
    // column without overlap.
    EXPECT_EQ(rootX(first), rootX(second));
    EXPECT_GE(rootY(second), rootY(first) + first->getHeight());
}

// A packer's container becomes the parent for everything after it, including further packers. Here
// outer holds inner, and inner holds both the item and column.
TEST_F(ChoosePageBuild, PackersNestTheItemsThatFollow) {
    FXint value = 0;
    auto* outer = chain.add<FXQWizardItemsPacker>(WIZARD_NEST_HORIZONTAL, 0xC00u);
    auto* inner = chain.add<FXQWizardItemsPacker>(WIZARD_NEST_VERTICAL, 0xC00u);
    auto* item = chain.add<FXQWizardVerticalItem>(&value, FXWString());
    item->addItem(new FXQWizardCheck(4, u"nested", FXWString(), 0));
    auto* column = chain.add<FXQWizardItemsPacker>(WIZARD_NEST_VERTICAL, 0xC00u);
    auto* a = chain.add<FXQWizardVerticalItem>(&value, FXWString());
    a->addItem(new FXQWizardCheck(1, u"A", FXWString(), 0));
    // One end marker leaves all three open packers at once: b lands in the top container and not
    // in inner, the parent of column.
    chain.add<FXQWizardItemsPacker>(WIZARD_NEST_END, 0u);
    auto* b = chain.add<FXQWizardVerticalItem>(&value, FXWString());
    b->addItem(new FXQWizardCheck(1, u"B", FXWString(), 0));
    build();

    FXComposite* top = page.getTopContainer();
    EXPECT_EQ(outer->packContainer->getParent(), top);
    EXPECT_TRUE(dynamic_cast<FXHorizontalFrame*>(outer->packContainer));
    EXPECT_EQ(inner->packContainer->getParent(), outer->packContainer);
    EXPECT_TRUE(dynamic_cast<FXVerticalFrame*>(inner->packContainer));
    EXPECT_EQ(item->container->getParent(), inner->packContainer);
    EXPECT_EQ(column->packContainer->getParent(), inner->packContainer) << "packers nest until one goes back";
    EXPECT_EQ(a->container->getParent(), column->packContainer);
    EXPECT_EQ(b->container->getParent(), top);

    // Indexes count the packers: the nested item is the third of the chain.
    EXPECT_EQ(item->index, 2);
    EXPECT_EQ(b->index, 6);
    FXWindow* control = item->firstSubitem->control;
    // With id 4 and index 2 the identifier is 10000 + 4 * 256 + 2 = 11026. The page takes it apart
    // again to find the item and subitem, so the index must match the chain.
    EXPECT_EQ(control->getSelector(), 11026u);
    EXPECT_EQ(control->getTarget(), &page);
    EXPECT_EQ(b->firstSubitem->control->getSelector(), FXQWizardChoosePage::controlIdentifier(1, 6));
}

// Item a has 3 taken, so its two free ids become 4 and 5. Item b has none taken and starts at 1. A
// subitem's own value pointer wins over the item's.
TEST_F(ChoosePageBuild, SubitemsAreNumberedValuedAndFocused) {
    FXint shared = 0, own = 0;
    auto* a = chain.add<FXQWizardVerticalItem>(&shared, FXWString());
    for (FXint id : {3, -1, -1}) a->addItem(new FXQWizardCheck(id, u"a", FXWString(), 0));
    auto* b = chain.add<FXQWizardVerticalItem>(&shared, FXWString());
    b->addItem(new FXQWizardCheck(-1, u"b", FXWString(), 0));
    b->addItem(new FXQWizardCheck(-1, u"b", FXWString(), 0, &own));
    // Marks the subitem whose control should start with the focus; building turns that into
    // FLAG_INITIAL on this control and not on its neighbour.
    b->lastSubitem->setDefault();
    build();

    auto ids = [](FXQWizardBaseItem* item) {
        std::vector<FXint> out;
        for (FXQWizardBaseSubitem* s = item->firstSubitem; s; s = s->next) out.push_back(s->id);
        return out;
    };
    EXPECT_EQ(ids(a), (std::vector<FXint>{3, 4, 5}));
    EXPECT_EQ(ids(b), (std::vector<FXint>{1, 2})) << "numbering is per item";
    EXPECT_EQ(b->firstSubitem->value, &shared);
    EXPECT_EQ(b->lastSubitem->value, &own);
    EXPECT_TRUE(b->lastSubitem->control->getFlags() & FLAG_INITIAL);
    EXPECT_FALSE(b->firstSubitem->control->getFlags() & FLAG_INITIAL);
    EXPECT_EQ(a->lastSubitem->control->getSelector(), 10000u + 5 * 256);
}

// An identifier is 10000 + id * 256 + index. Id 39 at index 16 gives exactly 20000, the last one
// accepted, and index 17 gives 20001 and a warning. Id 217 gives 65552, which no longer fits in 16
// bits.
TEST_F(ChoosePageBuild, IdentifiersThePageDoesNotAnswerAreReported) {
    struct {
        FXint id, index;
        bool warned;
    } cases[] = {{38, 200, false}, {39, 16, false}, {39, 17, true}, {40, 0, true}, {217, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.index));
        FXint value = 0;
        item_chain items;
        // Puts empty items in front so that the tested one gets the wanted index.
        for (FXint i = 0; i < c.index; ++i) items.add<FXQWizardVerticalItem>(&value, FXWString());
        items.add<FXQWizardVerticalItem>(&value, FXWString())
            ->addItem(new FXQWizardCheck(c.id, u"x", FXWString(), 0));
        FXQWizardChoosePage p;
        p.setArgument(items.first);
        FXQWizardPageCreation creation{7, frame, nullptr, 10076, 0, 0};
        testing::internal::CaptureStderr();
        // Building goes ahead in spite of a warning, which names the page key from the descriptor
        // and the subitem's id.
        p.handle(nullptr, FXSEL(SEL_COMMAND, 68), &creation);
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        if (c.warned) {
            EXPECT_NE(warning.find("page 7"), std::string::npos) << warning;
            EXPECT_NE(warning.find("subitem " + std::to_string(c.id)), std::string::npos) << warning;
        }
        // The cases share one frame, so each removes what it built before the next begins.
        delete p.getTopContainer();
    }
}

// A wizard of one page: three radios for the method, in a choose item.
class WizardPageRouting : public WizardPage {
protected:
    FXint method = 3;
    item_chain chain;
    FXQWizardChooseItem* choose = nullptr;
    wizard_ptr w = owned();
    std::vector<FXQWizardBaseSubitem*> radios;

    void SetUp() override {
        choose = chain.add<FXQWizardChooseItem>(&method, u"Method");
        for (FXint id = 1; id <= 3; ++id) {
            radios.push_back(new FXQWizardRadio(id, u"Method " + FXStringVal(id), FXWString(), RADIOBUTTON_NORMAL));
            choose->addItem(radios.back());
        }
        // The shared flag leaves the items with the chain. Without it both the page record and the
        // chain would delete them.
        w->addItemsPage(1, chain.first, WIZARDPAGE_SHARED_ITEMS);
        w->next = {{-1, 1}};
        w->watched = &method;
        w->create();
        // Shown and run until idle because some tests click, which needs windows with a real place
        // on the screen.
        w->show(PLACEMENT_SCREEN);
        h.run_until_idle();
    }
    std::vector<bool> checks() {
        std::vector<bool> out;
        for (auto* r : radios) out.push_back(checked(r));
        return out;
    }
};

// One click runs the whole path: the wizard hears "changed" while method is 3, the page stores 2,
// the wizard hears "command", and as it accepts, the values are shown again, which clears the
// third radio.
TEST_F(WizardPageRouting, ClickingARadioStoresAndShowsAgainWhenTheWizardAccepts) {
    ASSERT_TRUE(dynamic_cast<FXQWizardChoosePage*>(w->pageObject())) << "kind 0 makes the default page class";
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));

    click(radios[1]->control);
    EXPECT_EQ(method, 2);
    const auto heard = w->heardWithoutUpdates();
    ASSERT_EQ(w->whatHeard(), (std::vector<std::string>{"changed", "command"}));
    EXPECT_EQ(heard[0].value, 3) << "the wizard hears of the change before the value is stored";
    EXPECT_EQ(heard[1].value, 2);
    for (const auto& m : heard) {
        // The data is the whole item and not the radio; which radio it was can be told from the
        // sender.
        EXPECT_EQ(m.data, choose);
        EXPECT_EQ(m.sender, radios[1]->control);
    }
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
}

// The value is stored before the wizard is asked, so a refusal does not undo it. It only skips
// showing again, which leaves the old third radio checked beside the second.
TEST_F(WizardPageRouting, ARefusedCommandStoresButDoesNotShowAgain) {
    w->cmdAnswer = 0;
    click(radios[1]->control);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(w->whatHeard(), (std::vector<std::string>{"changed", "command"}));
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, true}));
    FXObject* page = w->pageObject();
    // The first radio is unchecked, so reading it changes nothing and the page answers 0.
    EXPECT_EQ(send(page, SEL_COMMAND, radios[0]->control->getSelector(), NULL, radios[0]->control), 0)
        << "a control that did not change is not accepted";
}

// For updates the data is the subitem, unlike commands and changes, which carry the item. The
// wizard's answer is returned as the page's.
TEST_F(WizardPageRouting, UpdatesAskTheWizardWithTheSubitem) {
    FXObject* page = w->pageObject();
    FXWindow* control = radios[2]->control;
    for (FXint answer : {0, 1}) {
        w->updAnswer = answer;
        w->heard.clear();
        EXPECT_EQ(send(page, SEL_UPDATE, control->getSelector(), NULL, control), answer);
        ASSERT_EQ(w->heard.size(), 1u);
        EXPECT_EQ(w->heard[0].data, radios[2]);
        EXPECT_EQ(w->heard[0].sender, control);
    }
    w->updAnswer = 0;
    // The item exists but has no subitem 9, and the page answers 1 itself. The wizard's scripted 0
    // would show if it had been asked.
    EXPECT_EQ(send(page, SEL_UPDATE, FXQWizardChoosePage::controlIdentifier(9, 0)), 1) << "no subitem 9";
}

// The page has one item, at index 0, so index 5 names none. Commands, changes and updates then
// answer 0 while selections answer 1, and neither the wizard nor the value is touched.
TEST_F(WizardPageRouting, AMissingItemIndexDoesNothing) {
    FXObject* page = w->pageObject();
    const FXuint nowhere = FXQWizardChoosePage::controlIdentifier(1, 5);
    w->heard.clear();
    struct {
        FXuint type;
        FXint answer;
    } cases[] = {{SEL_COMMAND, 0}, {SEL_CHANGED, 0}, {SEL_UPDATE, 0}, {SEL_SELECTED, 1}, {SEL_DESELECTED, 1}};
    for (const auto& c : cases) EXPECT_EQ(send(page, c.type, nowhere), c.answer) << c.type;
    EXPECT_TRUE(w->heard.empty());
    EXPECT_EQ(method, 3);
}

// Code that changes a value behind the page's back has to call notifyPageChanged; the check before
// it shows that the radios do not follow by themselves.
TEST_F(WizardPageRouting, ThePageShowsTheValuesAgainWhenTheWizardSaysTheyChanged) {
    method = 1;
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, true}));
    w->notifyPageChanged();
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false}));
}

TEST_F(WizardPage, SelectionsReachTheItemAndWhenAcceptedTheWizard) {
    call_log log;
    FXint value = 0;
    item_chain chain;
    // A packer in front puts the item at index 1, so the test also proves that the page counts
    // packers when it looks up an item.
    chain.add<FXQWizardItemsPacker>(WIZARD_NEST_VERTICAL, 0xC00u);
    auto* item = chain.add<LoggedItem>(&value, "A", &log);
    item->addItem(new LoggedCheck(3, &log));
    auto w = owned();
    w->addItemsPage(1, chain.first, WIZARDPAGE_SHARED_ITEMS);
    w->next = {{-1, 1}};
    w->create();
    FXObject* page = w->pageObject();
    FXWindow* control = item->firstSubitem->control;
    FXint data = 42;
    for (FXbool accept : {TRUE, FALSE}) {
        SCOPED_TRACE(accept);
        item->accept = accept;
        for (FXuint type : {SEL_SELECTED, SEL_DESELECTED}) {
            w->heard.clear();
            log.calls.clear();
            item->selections.clear();
            // The page answers 1 whether or not the item accepts, so the sender cannot tell a
            // refusal from the answer.
            EXPECT_EQ(send(page, type, control->getSelector(), &data, control), 1);
            const std::string what = type == SEL_SELECTED ? "selected" : "deselected";
            std::vector<std::string> calls{what + " A 3"};
            if (accept) calls.push_back("show A");
            EXPECT_EQ(log.calls, calls);
            ASSERT_EQ(item->selections.size(), 1u);
            EXPECT_EQ(item->selections[0].second, &data);
            // The wizard hears "changed" in either case; the selection itself is passed on only
            // when the item accepted it.
            std::vector<std::string> heard{"changed"};
            if (accept) heard.push_back(what);
            EXPECT_EQ(w->whatHeard(), heard);
            // The wizard gets the item, while the sender's own data pointer goes to the item
            // alone.
            for (const auto& m : w->heard) EXPECT_EQ(m.data, item);
        }
    }
}

TEST_F(WizardPage, EnteringLeavingAndDestroyingReachEveryItemInOrder) {
    call_log log;
    FXint value = 0;
    item_chain chain;
    // Still null when the checks take its address. It is filled in after create, in time for the
    // destruction they report on.
    FXWindow* frame = nullptr;
    auto* a = chain.add<LoggedItem>(&value, "A", &log);
    a->addItem(new LoggedCheck(1, &log, &frame));
    auto* b = chain.add<LoggedItem>(&value, "B", &log);
    b->addItem(new LoggedCheck(1, &log, &frame));
    b->addItem(new LoggedCheck(2, &log, &frame));
    auto w = owned();
    w->addItemsPage(1, chain.first, WIZARDPAGE_SHARED_ITEMS);
    w->addRecordingPage(2);
    w->next = {{-1, 1}, {1, 2}};
    w->create();
    frame = w->record(1)->container;
    EXPECT_EQ(log.calls, (std::vector<std::string>{"refresh A", "show A", "refresh B", "show B"}));

    log.calls.clear();
    // Page 1 lacks the keep flag, so moving on destroys its windows as well as leaving it.
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    // Left, told of the destruction while the windows stand, and deleted
    // with them, forgetting the controls again.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"forget A", "forget B", "destroy 1 standing", "destroy 1 standing",
                                                   "destroy 2 standing", "forget A", "forget B"}));
    EXPECT_EQ(a->firstSubitem->control, nullptr);
}

// A wizard of three pages described only by items: the method, a name and
// a flag, and the schedule.
class ItemsWizard : public WizardPage {
protected:
    scripted_model model;
    FXint method = 1, flag = 0;
    FXWString name;
    FXQWizardChooseItem* choose = nullptr;
    FXQWizardVerticalItem* fields = nullptr;

    // Call before create. The flags of the second page are a parameter so that tests can compare a
    // kept page with one that is built anew.
    void describe(RoutingWizard& w, FXuint secondFlags) {
        choose = new FXQWizardChooseItem(NULL, &method, u"How should the disk be wiped?");
        choose->addItem(new FXQWizardRadio(1, u"Quick: one pass of zeros", FXWString(), RADIOBUTTON_NORMAL));
        choose->addItem(new FXQWizardRadio(2, u"Standard: three passes", FXWString(), RADIOBUTTON_NORMAL));
        choose->addItem(new FXQWizardRadio(3, u"Thorough: seven passes", FXWString(), RADIOBUTTON_NORMAL));
        w.addItemsPage(1, choose, 0, u"Choose how to wipe");

        // The item has no value because its two subitems differ in type: the text field writes to
        // name and the check button to flag.
        fields = new FXQWizardVerticalItem(NULL, NULL, u"Label and checks");
        fields->addItem(new FXQWizardTextField(&name, 24, u"Label:", 0));
        fields->firstSubitem->setDefault();
        fields->addItem(new FXQWizardCheck(-1, u"Verify the last pass", FXWString(), 0, &flag));
        w.addItemsPage(2, fields, secondFlags, u"Name the disk");

        auto* schedule = new FXQWizardVerticalItem(NULL, NULL, FXWString());
        schedule->addItem(new FXQWizardDASchedule(NULL, 0xC00));
        w.addItemsPage(3, schedule, 0, u"Ready");
        // Page 3 has no entry, so the scripted wizard answers -1 for it and it is the last page.
        w.next = {{-1, 1}, {1, 2}, {2, 3}};
    }
    // Looks the control up on every call, because a page built anew has a new one.
    FXTextField* nameField() { return static_cast<FXTextField*>(fields->firstSubitem->control); }
    FXQWizardBaseSubitem* radio(FXint id) { return choose->findItem(id); }
};

TEST_F(ItemsWizard, NextBackAndNextKeepWhatWasChosenAndTyped) {
    auto w = owned();
    describe(*w, WIZARDPAGE_KEEP);
    w->create();
    w->show(PLACEMENT_SCREEN);
    h.run_until_idle();
    ASSERT_EQ(w->getCurrentPage(), 1);
    EXPECT_TRUE(checked(radio(1)));
    click(radio(3)->control);
    EXPECT_EQ(method, 3);

    click(w->getNextButton());
    ASSERT_EQ(w->getCurrentPage(), 2);
    // The click gives the field the focus that the typing needs. The text is stored while typing,
    // before the page is left.
    click(nameField());
    type(u"Office");
    EXPECT_EQ(str(name), u"Office");
    click(fields->lastSubitem->control);
    EXPECT_EQ(flag, 1);
    // Remembered to prove that coming back shows the very same control and not a copy with equal
    // text.
    FXWindow* keptField = nameField();

    click(w->getNextButton());
    ASSERT_EQ(w->getCurrentPage(), 3);
    click(w->getBackButton());
    ASSERT_EQ(w->getCurrentPage(), 2);
    EXPECT_EQ(nameField(), keptField) << "a kept page keeps its controls";
    EXPECT_EQ(str(nameField()->getText()), u"Office");
    EXPECT_TRUE(checked(fields->lastSubitem));
    // ... and they still stand for their values.
    click(fields->lastSubitem->control);
    // Toggling after the return proves that the kept controls are attached to their subitems
    // again, although leaving a page makes the items forget their controls.
    EXPECT_EQ(flag, 0);
    click(fields->lastSubitem->control);
    EXPECT_EQ(flag, 1);

    click(w->getBackButton());
    ASSERT_EQ(w->getCurrentPage(), 1);
    // Page 1 is not kept, so its radios are new and their state comes from method, which holds 3.
    EXPECT_TRUE(checked(radio(3)));
    EXPECT_FALSE(checked(radio(1)));
    click(w->getNextButton());
    click(w->getNextButton());
    EXPECT_EQ(w->getCurrentPage(), 3);
    EXPECT_EQ(str(name), u"Office");
    EXPECT_EQ(method, 3);
}

// The counterpart to the kept page: the controls are destroyed on leaving, so the text can come
// back only through the stored name.
TEST_F(ItemsWizard, APageNotKeptShowsTheStoredValuesWhenShownAgain) {
    auto w = owned();
    describe(*w, 0);
    w->create();
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(w->getCurrentPage(), 2);
    FXTextField* field = nameField();
    field->setText(u"Backup");
    // As the field reports an edit.
    send(field->getTarget(), SEL_CHANGED, field->getSelector(), NULL, field);
    EXPECT_EQ(str(name), u"Backup");
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_NEXT);
    send(w.get(), SEL_COMMAND, FXQWizardDialog::ID_BACK);
    ASSERT_EQ(w->getCurrentPage(), 2);
    // Fetches the field again, since the earlier pointer belonged to the page that was destroyed.
    EXPECT_EQ(str(nameField()->getText()), u"Backup");
}

TEST_F(ItemsWizard, CancelOnTheSecondPageEndsAnOwnedWizardWithZero) {
    auto w = owned();
    describe(*w, 0);
    bool onSecond = false;
    // execute does not return until the dialog ends, so the steps have to run from inside it. The
    // script is armed first, goes to the second page, notes that it got there, and then cancels.
    ModalScript cancel(&h.app(), [&](FXWindow* box) {
        box->handle(box, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_NEXT), nullptr);
        onSecond = w->getCurrentPage() == 2;
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    cancel.arm();
    EXPECT_EQ(w->execute(PLACEMENT_SCREEN), 0u);
    EXPECT_TRUE(onSecond);
    EXPECT_FALSE(cancel.missed);
}

TEST_F(ItemsWizard, AWizardMadeWithoutASizeGrowsToItsFirstPage) {
    // Made without the resize that owned does, so the wizard has to find its size from its first
    // page.
    wizard_ptr w(new RoutingWizard(h.app().getRootWindow(), kAllButtons));
    describe(*w, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    h.run_until_idle();
    ASSERT_EQ(w->getCurrentPage(), 1);
    EXPECT_GE(w->getWidth(), w->getDefaultWidth());
    EXPECT_GE(w->getHeight(), w->getDefaultHeight());
    // Every choice of the first page is on the screen, inside the wizard.
    for (FXint id : {1, 2, 3}) {
        FXWindow* control = radio(id)->control;
        ASSERT_NE(control, nullptr);
        EXPECT_GT(control->getHeight(), 0);
        FXint x = 0, y = 0;
        // Translates the bottom edge of the radio into the wizard's coordinates; a value above the
        // wizard's height would mean that the choice is cut off.
        control->translateCoordinatesTo(x, y, w.get(), 0, control->getHeight());
        EXPECT_LE(y, w->getHeight()) << "radio " << id;
    }
}

TEST_F(ItemsWizard, FirstPageScreenshot) {
    // Set before the wizard exists, so that the second radio is the chosen one when the page is
    // first drawn.
    method = 2;
    auto w = owned();
    describe(*w, 0);
    w->create();
    w->show(PLACEMENT_SCREEN);
    h.run_until_idle();
    // Saved to a file and read back, so the checks run on the very picture that a person can open
    // afterwards.
    const std::string path = grtest::save_screenshot(h.screen(), "-16");
    const grtest::png_picture shot = grtest::read_png(path);
    ASSERT_TRUE(shot.error.empty()) << shot.error;

    // The middle of each radio's ball: dark where chosen, the ball's
    // white elsewhere.
    auto ballMiddle = [&](FXint id) {
        FXWindow* r = radio(id)->control;
        FXint x = 0, y = 0;
        // Eight pixels from the left edge and halfway down lies within the ball.
        r->translateCoordinatesTo(x, y, h.root(), 2 + 6, r->getHeight() / 2);
        return shot.at(uint32_t(x), uint32_t(y));
    };
    // The two unchosen radios have to match and the chosen one differ, which needs no fixed colour
    // for the dot.
    EXPECT_EQ(ballMiddle(1), ballMiddle(3));
    EXPECT_NE(ballMiddle(2), ballMiddle(1));
    // The header band is white, the page below it the dialog's colour.
    FXint x = 0, y = 0;
    // Takes a point 60 pixels from the right end and 2 from the top of the band.
    w->getHeaderBand()->translateCoordinatesTo(x, y, h.root(), w->getHeaderBand()->getWidth() - 60, 2);
    // Five bits of ones shifted up by 3 give F8 and six bits shifted up by 2 give FC, so full
    // white reads back as F8FCF8.
    constexpr uint32_t kWhiteAt16 = 0xF8FCF8;  // white with 5, 6 and 5 bits
    EXPECT_EQ(shot.at(uint32_t(x), uint32_t(y)), kWhiteAt16);
    w->getNextButton()->translateCoordinatesTo(x, y, h.root(), 0, 0);
    // A point 30 pixels above the Next button serves as the sample of the dialog's colour, which
    // the last check compares with a point below the choices.
    const uint32_t page = shot.at(uint32_t(x) + 3, uint32_t(y) - 30);
    EXPECT_NE(page, kWhiteAt16);
    radio(3)->control->translateCoordinatesTo(x, y, h.root(), 0, 0);
    EXPECT_EQ(shot.at(uint32_t(x) + 200, uint32_t(y) + 60), page) << "below the choices, the dialog's colour";
}

}  // namespace

}  // namespace wizard_page_test
