// The switcher: one panel shown at a time, the panel commands and their
// update answers, the value commands, sizes, change bits to the shown panel
// only, and the stream form.
#include "toolkit/FXShell.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace switcher_test {

namespace {

// Records the commands it is sent.
struct Recorder : FXObject {
    std::vector<FXuint> ids;
    std::vector<FXint> values;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        ids.push_back(FXSELID(sel));
        values.push_back(FXint(reinterpret_cast<std::intptr_t>(ptr)));
        return 1;
    }
};

// A panel of a given default size that records the change bits it gets.
class Panel : public FXWindow {
public:
    Panel(FXWindow* p, FXint dw, FXint dh) : FXWindow(p), dw(dw), dh(dh) {}
    FXint getDefaultWidth() override { return dw; }
    FXint getDefaultHeight(FXint w) override {
        heightAskedFor = w;
        return dh;
    }
    void propagateChanges(FXuint bits) override { received.push_back(bits); }
    FXint dw, dh;
    FXint heightAskedFor = -1;
    std::vector<FXuint> received;
};

class SwitcherTest : public testing::Test {
protected:
    tktest::headless_app h;
    FXShell* shell = new FXShell(&h.app(), 0, 0, 0, 300, 200);
    Recorder rec;
    FXSwitcher* sw = nullptr;
    std::vector<Panel*> panels;

    // A switcher with a raised frame (border 1), pads 2, 3, 4, 5 and three
    // panels, brought up.
    void make(int count = 3) {
        sw = new FXSwitcher(shell, FRAME_RAISED, 0, 0, 0, 0, 2, 3, 4, 5);
        sw->setTarget(&rec);
        sw->setSelector(77);
        for (int i = 0; i < count; ++i) panels.push_back(new Panel(sw, 40 + 20 * i, 90 - 30 * i));
        tktest::bring_up(*shell);
        sw->position(0, 0, 120, 100);
        sw->layout();
    }
    std::vector<bool> shownPanels() const {
        std::vector<bool> out;
        for (Panel* p : panels) out.push_back(p->shown());
        return out;
    }
    FXint send(FXuint type, FXuint id, void* ptr = nullptr, FXObject* sender = nullptr) {
        return sw->handle(sender ? sender : &h.app(), FXSEL(type, id), ptr);
    }
};

TEST_F(SwitcherTest, PanelCommandShowsOnePanelAndTellsTheTarget) {
    make();
    EXPECT_EQ(shownPanels(), (std::vector<bool>{true, false, false}));
    // Every panel sits at the inner rectangle: pads plus the border.
    EXPECT_EQ(panels[1]->getX(), 3);
    EXPECT_EQ(panels[1]->getY(), 5);
    EXPECT_EQ(panels[1]->getWidth(), 120 - 2 - 3 - 2);
    EXPECT_EQ(panels[1]->getHeight(), 100 - 4 - 5 - 2);

    EXPECT_EQ(send(SEL_COMMAND, FXSwitcher::ID_OPEN_FIRST + 2), 1);
    EXPECT_EQ(sw->getCurrent(), 2);
    EXPECT_EQ(rec.ids, (std::vector<FXuint>{77}));
    EXPECT_EQ(rec.values, (std::vector<FXint>{2}));
    h.run_until_idle();
    EXPECT_EQ(shownPanels(), (std::vector<bool>{false, false, true}));

    // The update queries: the current panel's sender is checked, the
    // others unchecked.
    Recorder item;
    EXPECT_EQ(send(SEL_UPDATE, FXSwitcher::ID_OPEN_FIRST + 2, nullptr, &item), 1);
    EXPECT_EQ(send(SEL_UPDATE, FXSwitcher::ID_OPEN_FIRST + 0, nullptr, &item), 1);
    EXPECT_EQ(item.ids, (std::vector<FXuint>{FXSwitcher::ID_CHECK, FXSwitcher::ID_UNCHECK}));
}

TEST_F(SwitcherTest, NegativeOrSameIndexChangesAndSendsNothing) {
    make();
    for (FXint index : {-1, 0}) {
        sw->setCurrent(index, TRUE);
        EXPECT_EQ(sw->getCurrent(), 0) << index;
    }
    EXPECT_TRUE(rec.ids.empty());
    // A target-less switcher switches without telling anyone.
    sw->setTarget(nullptr);
    sw->setCurrent(1, TRUE);
    EXPECT_EQ(sw->getCurrent(), 1);
}

TEST_F(SwitcherTest, ValueCommandsSetAndReadWithoutNotifying) {
    make();
    EXPECT_EQ(send(SEL_COMMAND, ID_SETVALUE, reinterpret_cast<void*>(std::intptr_t(1))), 1);
    EXPECT_EQ(sw->getCurrent(), 1);
    FXint v = 2;
    EXPECT_EQ(send(SEL_COMMAND, FXSwitcher::ID_SETINTVALUE, &v), 1);
    EXPECT_EQ(sw->getCurrent(), 2);
    FXint got = -7;
    EXPECT_EQ(send(SEL_COMMAND, FXSwitcher::ID_GETINTVALUE, &got), 1);
    EXPECT_EQ(got, 2);
    EXPECT_TRUE(rec.ids.empty());

    // Past the last panel: every panel hidden.
    sw->setCurrent(5);
    h.run_until_idle();
    EXPECT_EQ(shownPanels(), (std::vector<bool>{false, false, false}));
}

TEST_F(SwitcherTest, DefaultSizeCountsHiddenPanelsToo) {
    make();
    // Widest panel 80, tallest 90, whichever is shown.
    EXPECT_EQ(sw->getDefaultWidth(), 80 + 2 + 3 + 2);
    EXPECT_EQ(sw->getDefaultHeight(100), 90 + 4 + 5 + 2);
    EXPECT_EQ(panels[2]->heightAskedFor, 100 - 2 - 3 - 2);
}

TEST_F(SwitcherTest, ChangeBitsReachTheCurrentPanelOnly) {
    make();
    sw->setCurrent(1);
    sw->propagateChanges(0x4);
    EXPECT_TRUE(panels[0]->received.empty());
    EXPECT_EQ(panels[1]->received, (std::vector<FXuint>{0xFFFFFFFFu}));
    EXPECT_TRUE(panels[2]->received.empty());
    // None beyond the last.
    sw->setCurrent(9);
    sw->propagateChanges(0x4);
    EXPECT_EQ(panels[1]->received.size(), 1u);
}

TEST_F(SwitcherTest, StreamKeepsTheIndex) {
    make(0);
    sw->setTarget(nullptr);
    sw->setCurrent(4);
    auto* loaded = dynamic_cast<FXSwitcher*>(tktest::stream_round_trip(h.app(), sw));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getCurrent(), 4);
    EXPECT_EQ(loaded->getPadRight(), 3);
    EXPECT_EQ(loaded->getBorderWidth(), 1);
    tktest::delete_loaded(loaded);
}

}  // namespace

}  // namespace switcher_test
