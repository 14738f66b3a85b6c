// The range bar: its setters and value messages, the geometry of its parts,
// drags through pointer events with what the target is told, the cursors
// it shows, a box too narrow to drag in, and how it looks on screen.
#include "framework/FXQFollowBox.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr FXuint END = FOLLOWBOX_END, BEGIN = FOLLOWBOX_BEGIN, MOVE = FOLLOWBOX_MOVE;

// Records the setters and drag hooks; finishDrag answers as told.
struct RecordingBox : FXQFollowBox {
    // Explicit layout at 0, 0 without padding, so x in the events below counts from the box's own
    // left edge. The 7 is the message id that the target sees in SEL_CHANGED.
    RecordingBox(FXComposite* p, FXObject* tgt, FXuint opts, FXint w, FXint h = 40)
        : FXQFollowBox(p, tgt, 7, opts | LAYOUT_EXPLICIT, 0, 0, w, h, 0, 0, 0, 0) {}
    std::vector<FXuint> lengths;
    FXint finishes = 0;
    FXbool finishAnswer = TRUE;
    // Records the request and does not call the base, so a requested length never changes begin or
    // end in these tests.
    void setLength(FXuint length) override { lengths.push_back(length); }
    FXbool finishDrag() override {
        ++finishes;
        return finishAnswer;
    }
};

// Records what the box tells its target; takes presses when told to.
struct Target : FXObject {
    std::vector<FXSelector> seen;
    FXbool takePress = FALSE;
    // Reached for messages that have no handler of their own, here all that the box sends. A
    // nonzero answer to a press tells the box that the target has taken it.
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        seen.push_back(sel);
        return FXSELTYPE(sel) == SEL_LEFTBUTTONPRESS ? takePress : 0;
    }
    int count(FXuint type) const {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of messages of that type,
        // whatever their id.
        for (FXSelector s : seen) n += FXSELTYPE(s) == type;
        return n;
    }
};

class FollowBoxTest : public tktest::shell_test {
protected:
    Target target;
    // The box is a child of the shell, which owns it; the tests do not delete it. It is settled
    // before it is returned, so its geometry can be used at once.
    RecordingBox* make(FXuint opts, FXint w = 300) {
        auto* box = new RecordingBox(&shell, &target, opts, w);
        settle(*box);
        return box;
    }
    // The default y of 20 is the middle of a box 40 high. The id in the selector is 0, as these
    // are plain pointer events.
    FXint send(FXWindow* w, FXuint type, FXint x, FXint y = 20) {
        FXEvent ev;
        ev.win_x = x;
        ev.win_y = y;
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
    // Needed after a setter before positions are read or hit, since the bar's place comes from the
    // layout.
    void relayout(FXWindow& w) {
        w.layout();
        h.run_until_idle();
    }
};

TEST_F(FollowBoxTest, SettersKeepTheLengthWithinItsLimits) {
    struct row {
        const char* what;
        void (*act)(FXQFollowBox&);
        FXuint begin, end, range;
    };
    // Each row starts from begin 10000, end 15000 and range 20000 with a least length of 4000. So
    // setBegin(12000) stops at 15000 - 4000 = 11000, and setEnd(9000) at 10000 + 4000 = 14000.
    // With the limits 1000 to 3000 begin gives way, to 15000 - 3000 = 12000, while end stays. A
    // greatest length of 50000 widens the range to match.
    const row rows[] = {
        {"setBegin 12000", [](FXQFollowBox& b) { EXPECT_TRUE(b.setBegin(12000)); }, 11000, 15000, 20000},
        {"setBegin past end", [](FXQFollowBox& b) { b.setBegin(16000); }, 11000, 15000, 20000},
        {"setBegin same", [](FXQFollowBox& b) { EXPECT_FALSE(b.setBegin(10000)); }, 10000, 15000, 20000},
        {"setEnd before begin", [](FXQFollowBox& b) { b.setEnd(9000); }, 10000, 14000, 20000},
        {"setEnd past range", [](FXQFollowBox& b) { b.setEnd(30000); }, 10000, 20000, 20000},
        {"setEnd beyond a smaller range",
         [](FXQFollowBox& b) {
             // The least length wins over the range: end goes to 10000 + 4000 = 14000, although
             // the range is 12000.
             b.setRange(12000);
             b.setEnd(11000);
         },
         10000, 14000, 12000},
        {"narrow limits", [](FXQFollowBox& b) { b.setLengthRange(1000, 3000); }, 12000, 15000, 20000},
        {"wide limits", [](FXQFollowBox& b) { b.setLengthRange(0, 50000); }, 10000, 15000, 50000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A new box for each row, so no row sees the changes of another.
        RecordingBox box(&shell, &target, 0, 300);
        r.act(box);
        EXPECT_EQ(box.getBegin(), r.begin);
        EXPECT_EQ(box.getEnd(), r.end);
        EXPECT_EQ(box.getRange(), r.range);
    }
}

TEST_F(FollowBoxTest, ValueFollowsTheDraggableEdgeAndMessagesReachIt) {
    RecordingBox endOnly(&shell, &target, END, 300);
    RecordingBox beginOnly(&shell, &target, BEGIN, 300);
    RecordingBox moving(&shell, &target, MOVE, 300);
    // The value is the end when only the end can be dragged, and begin for the other two boxes.
    EXPECT_EQ(endOnly.getValue(), 15000u);
    EXPECT_EQ(beginOnly.getValue(), 10000u);
    EXPECT_EQ(moving.getValue(), 10000u);

    moving.setValue(10500);
    EXPECT_EQ(moving.getBegin(), 10500u);
    EXPECT_EQ(moving.getEnd(), 15500u) << "the length is kept";
    RecordingBox checked(&shell, &target, MOVE, 300);
    // Begin is held first, at 15000 - 4000 = 11000. The old length of 5000 is then added, which
    // gives the end 16000 and not 17000.
    checked.setValue(12000);
    EXPECT_EQ(checked.getBegin(), 11000u) << "begin is checked against the old end";
    EXPECT_EQ(checked.getEnd(), 16000u);

    FXint value = 19000;
    EXPECT_EQ(endOnly.handle(&h.app(), FXSEL(SEL_COMMAND, FXQFollowBox::ID_SETINTVALUE), &value), 1);
    EXPECT_EQ(endOnly.getEnd(), 19000u);
    FXint got = 0;
    EXPECT_EQ(endOnly.handle(&h.app(), FXSEL(SEL_COMMAND, FXQFollowBox::ID_GETINTVALUE), &got), 1);
    EXPECT_EQ(got, 19000);
    // Both edges draggable: setValue moves nothing.
    RecordingBox both(&shell, &target, BEGIN | END, 300);
    both.setValue(12000);
    EXPECT_EQ(both.getBegin(), 10000u);
    EXPECT_EQ(both.getEnd(), 15000u);

    // These messages carry the least and greatest length, not the range of the track.
    FXint limits[2] = {1000, 3000};
    EXPECT_EQ(both.handle(&h.app(), FXSEL(SEL_COMMAND, FXQFollowBox::ID_SETINTRANGE), limits), 1);
    FXint back[2] = {0, 0};
    EXPECT_EQ(both.handle(&h.app(), FXSEL(SEL_COMMAND, FXQFollowBox::ID_GETINTRANGE), back), 1);
    EXPECT_EQ(back[0], 1000);
    EXPECT_EQ(back[1], 3000);
}

TEST_F(FollowBoxTest, GeometryOfTrackBarAndParts) {
    RecordingBox* box = make(BEGIN | END);
    EXPECT_EQ(box->getDefaultHeight(), 40);
    EXPECT_EQ(box->getTrackX(), 16);
    // The pixels that stand for the whole range. Begin lies at 16 + 10000 x 258 / 20000 = 16 + 129
    // = 145. The end is 15000 x 258 / 20000 = 193 pixels along, and the bar's right edge comes 10
    // later, at 16 + 193 + 10 = 219.
    EXPECT_EQ(box->getMovable(), 258);
    EXPECT_EQ(box->getBarX(), 145);
    EXPECT_EQ(box->getBarX() + box->getBarWidth(), 219);
    struct hit {
        FXint x, part;
    };
    // The parts by number: 0 and 1 are the left and right grip, 2 is the bar, 3 and 4 are the end
    // buttons, and 5 is none of these, such as the bare track at 100. Both grips lie outside the
    // bar, which spans 145 to 218.
    const hit hits[] = {{5, 3}, {295, 4}, {140, 0}, {220, 1}, {180, 2}, {100, 5}, {0, 5}, {300, 4}};
    for (const hit& t : hits) EXPECT_EQ(box->hitPart(t.x, 20), t.part) << "x " << t.x;
    EXPECT_EQ(box->hitPart(180, 0), 5) << "on the top edge";

    // With the least length still 4000 this end is raised to 14000. Once the limits allow a length
    // of 0, the last call can bring the end down onto begin.
    box->setEnd(0);
    box->setLengthRange(0, 20000);
    box->setEnd(10000);
    relayout(*box);
    ASSERT_EQ(box->getBegin(), box->getEnd());
    EXPECT_EQ(box->getBarWidth(), 10) << "an empty interval keeps a bar to grab";
}

TEST_F(FollowBoxTest, TheTargetMayTakeThePressAndButtonsOrTrackGrabNothing) {
    RecordingBox* box = make(BEGIN | END | MOVE);
    // The motion comes before the press in these tests because it sets the part under the pointer,
    // which the press then grabs.
    send(box, SEL_MOTION, 180);
    target.takePress = TRUE;
    EXPECT_EQ(send(box, SEL_LEFTBUTTONPRESS, 180), 1);
    EXPECT_FALSE(box->grabbed());
    EXPECT_EQ(target.count(SEL_LEFTBUTTONPRESS), 1);
    target.takePress = FALSE;

    // The two end buttons and the bare track. A press there is not taken, and the motion after it
    // changes neither edge.
    for (FXint x : {5, 295, 100}) {
        SCOPED_TRACE(x);
        send(box, SEL_MOTION, x);
        EXPECT_EQ(send(box, SEL_LEFTBUTTONPRESS, x), 0);
        EXPECT_FALSE(box->grabbed());
        EXPECT_EQ(send(box, SEL_MOTION, x + 30), 0);
        EXPECT_EQ(box->getBegin(), 10000u);
        EXPECT_EQ(box->getEnd(), 15000u);
    }
    EXPECT_EQ(target.count(SEL_CHANGED), 0);
}

TEST_F(FollowBoxTest, RightGripDragMapsThePointerToTheEndWhereItStands) {
    RecordingBox* box = make(BEGIN | END);
    send(box, SEL_MOTION, 220);
    ASSERT_EQ(box->getPart(), 1);
    send(box, SEL_LEFTBUTTONPRESS, 220);
    EXPECT_TRUE(box->grabbed());
    // Without moving, the end stays on its own pixel (193 x 20000 / 258),
    // not ten pixels further right.
    EXPECT_EQ(send(box, SEL_MOTION, 220), 1);
    EXPECT_EQ(box->getEnd(), 14961u);
    EXPECT_EQ(send(box, SEL_MOTION, 246), 1);
    // 26 pixels further right: 193 + 26 = 219, and 219 x 20000 / 258 is 16976 when cut to a whole
    // number.
    EXPECT_EQ(box->getEnd(), 16976u);
    EXPECT_EQ(box->getBegin(), 10000u);
    EXPECT_EQ(target.count(SEL_CHANGED), 2);
    EXPECT_EQ(target.seen.back(), FXSEL(SEL_CHANGED, 7));
    // The same position again gives the same end, so the target must not be told a second time.
    const size_t before = target.seen.size();
    EXPECT_EQ(send(box, SEL_MOTION, 246), 0) << "no change, no message";
    EXPECT_EQ(target.seen.size(), before);
    // Far right: the range ends it.
    send(box, SEL_MOTION, 2000);
    EXPECT_EQ(box->getEnd(), 20000u);

    // The pointer is far outside the box at the release, so the part returns to 5 and the cursor
    // to the arrow.
    send(box, SEL_LEFTBUTTONRELEASE, 2000);
    EXPECT_FALSE(box->grabbed());
    EXPECT_EQ(box->getPart(), 5);
    EXPECT_EQ(box->getDefaultCursor(), h.app().getDefaultCursor(DEF_ARROW_CURSOR)) << "hover cursor restored";
}

TEST_F(FollowBoxTest, LeftGripAndBarDragsKeepTheLengthLimits) {
    RecordingBox* box = make(BEGIN | END);
    box->setLengthRange(4000, 8000);
    send(box, SEL_MOTION, 140);
    ASSERT_EQ(box->getPart(), 0);
    send(box, SEL_LEFTBUTTONPRESS, 140);
    // 100 pixels are about 7750 units, which would take begin to about 2250. The greatest length
    // of 8000 stops it at 7000.
    send(box, SEL_MOTION, 40);  // 100 pixels left
    EXPECT_EQ(box->getBegin(), 7000u) << "end - maxLength";
    send(box, SEL_MOTION, 1000);
    EXPECT_EQ(box->getBegin(), 11000u) << "end - minLength";
    EXPECT_EQ(box->getEnd(), 15000u);
    send(box, SEL_LEFTBUTTONRELEASE, 1000);

    // A second box with the default limits; those set above belong to the first one.
    RecordingBox* moving = make(MOVE);
    send(moving, SEL_MOTION, 180);
    EXPECT_EQ(moving->getDefaultCursor(), moving->getMoveCursor());
    EXPECT_EQ(moving->getDragCursor(), h.app().getDefaultCursor(7));
    send(moving, SEL_LEFTBUTTONPRESS, 180);
    // Begin stands at 135 of 270 pixels, and 13 more make the 148 of the sum below.
    send(moving, SEL_MOTION, 193);
    EXPECT_EQ(moving->getBegin(), 10962u);  // 148 x 20000 / 270
    EXPECT_EQ(moving->getEnd(), 15000u) << "the base moves begin only";
    send(moving, SEL_MOTION, 290);
    EXPECT_EQ(moving->getBegin(), 11000u) << "end - minLength";
    send(moving, SEL_MOTION, -500);
    EXPECT_EQ(moving->getBegin(), 0u);
    EXPECT_EQ(moving->getEnd(), 15000u);
}

TEST_F(FollowBoxTest, LeftDragPastTheRangeAsksForAShorterLength) {
    RecordingBox* box = make(BEGIN | END);
    // The bar is wider spaced now: 40 pixels stand for about 2400 units, so the drag below aims
    // past 12000 and begin is held at 15000 - 4000 = 11000. The length asked for is 15500 - 11000
    // = 4500. As setLength only records here, the request has no effect on the edges.
    box->setRange(15500);
    relayout(*box);
    send(box, SEL_MOTION, box->getBarX() - 3);
    ASSERT_EQ(box->getPart(), 0);
    send(box, SEL_LEFTBUTTONPRESS, box->getBarX() - 3);
    send(box, SEL_MOTION, box->getBarX() - 3 + 40);
    ASSERT_FALSE(box->lengths.empty());
    EXPECT_EQ(box->lengths.back(), 15500u - 11000u) << "range - v, v held at end - minLength";
    EXPECT_EQ(box->getBegin(), 11000u);
}

TEST_F(FollowBoxTest, ReleaseEndsTheDragOnlyWhenFinishDragAgrees) {
    RecordingBox* box = make(END);
    send(box, SEL_MOTION, 220);
    send(box, SEL_LEFTBUTTONPRESS, 220);
    // finishDrag() is asked at the release and may refuse. The grab then stays, and the next
    // motion still moves the end.
    box->finishAnswer = FALSE;
    send(box, SEL_LEFTBUTTONRELEASE, 220);
    EXPECT_EQ(box->finishes, 1);
    EXPECT_TRUE(box->grabbed()) << "the drag goes on";
    EXPECT_EQ(send(box, SEL_MOTION, 246), 1);
    box->finishAnswer = TRUE;
    h.run_until_idle();  // the bar is laid out at its new end
    // The end 16976 puts the right grip at 16 + 218 + 10 = 244, so 246 lies on it. With the bar
    // still at its old place the grip would start at 219, and the release would find the bare
    // track and show the arrow.
    send(box, SEL_LEFTBUTTONRELEASE, 246);
    EXPECT_FALSE(box->grabbed());
    EXPECT_EQ(box->getDefaultCursor(), h.app().getDefaultCursor(3)) << "still over the right grip";
}

TEST_F(FollowBoxTest, CursorsFollowThePartAndItsOption) {
    RecordingBox* box = make(END);
    FXCursor* arrow = h.app().getDefaultCursor(DEF_ARROW_CURSOR);
    FXCursor* split = h.app().getDefaultCursor(3);
    send(box, SEL_MOTION, 220);
    EXPECT_EQ(box->getDefaultCursor(), split);
    EXPECT_EQ(box->getDragCursor(), split);
    // Over the bar the part becomes 5, yet the cursor set by the grip before stays.
    send(box, SEL_MOTION, 180);  // the bar, without the move option
    EXPECT_EQ(box->getDefaultCursor(), split) << "unchanged";
    EXPECT_EQ(box->getPart(), 5);
    for (FXint x : {5, 295, 100}) {
        // Back to the grip first, so that each arrow below is a real change from the split cursor.
        send(box, SEL_MOTION, 220);
        send(box, SEL_MOTION, x);
        EXPECT_EQ(box->getDefaultCursor(), arrow) << x;
        EXPECT_EQ(box->getDragCursor(), arrow) << x;
    }
    FXCursor* move = box->getMoveCursor();
    EXPECT_EQ(move->getWidth(), 23);
    EXPECT_EQ(move->getHeight(), 31);
    EXPECT_EQ(move->getHotX(), 10);
    EXPECT_EQ(move->getHotY(), 10);
}

TEST_F(FollowBoxTest, ANarrowBoxOrAnEmptyRangeChangesNothing) {
    RecordingBox* box = make(BEGIN | END | MOVE, 30);
    // The 300 pixel box has 258 to move in, 42 less than its width, so at 30 pixels nothing is
    // left.
    EXPECT_LT(box->getMovable(), 1);
    // Tries each x of the box. Wherever a part is found, a press and a move of 7 pixels must
    // answer 0 and leave both edges alone.
    for (FXint x = 0; x < 30; ++x) {
        send(box, SEL_MOTION, x);
        if (box->getPart() == 5) continue;
        send(box, SEL_LEFTBUTTONPRESS, x);
        EXPECT_EQ(send(box, SEL_MOTION, x + 7), 0);
        send(box, SEL_LEFTBUTTONRELEASE, x + 7);
    }
    EXPECT_EQ(box->getBegin(), 10000u);
    EXPECT_EQ(box->getEnd(), 15000u);
    EXPECT_EQ(target.count(SEL_CHANGED), 0);

    RecordingBox* empty = make(END);
    // Taken before the range becomes 0. No position can be worked out over an empty range, so the
    // layout must keep the bar where it was.
    const FXint x = empty->getBarX(), w = empty->getBarWidth();
    empty->setRange(0);
    relayout(*empty);
    EXPECT_EQ(empty->getBarX(), x);
    EXPECT_EQ(empty->getBarWidth(), w);
}

// The layout string picks the screen's format and also names the saved picture. The checks compare
// pixels of the same screen with each other and not with fixed colours, so they hold at both
// depths.
void screenshot(const char* layout) {
    tktest::use_shipped_font();
    tktest::headless_app h({layout, 320, 120});
    FXShell shell(&h.app(), 0, 0, 0, 320, 120);
    tktest::bring_up(shell);
    auto* box = new FXQFollowBox(&shell, nullptr, 0, FRAME_SUNKEN | BEGIN | END | LAYOUT_EXPLICIT, 10, 10, 300, 40,
                                 0, 0, 0, 0);
    tktest::bring_up(*box);
    shell.recalc();
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), layout);
    // The box stands at 10, 10 on the screen, hence the shift; x and y count from the box's own
    // corner.
    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(10 + x), uint32_t(10 + y)); };
    const uint32_t face = at(box->getBarX() + box->getBarWidth() / 2, 20);
    EXPECT_EQ(face, at(6, 20)) << "the bar's face as the end button's";
    // The track's stipple alternates the back and shadow colours.
    const FXint tx = box->getTrackX() + 20;
    EXPECT_NE(at(tx, 20), at(tx + 1, 20));
    EXPECT_EQ(at(tx, 20), at(tx + 1, 21));
    EXPECT_NE(at(tx, 20), face);
    // The left grip's two ridge lines, dark then light, on the face colour.
    const FXint grip = box->getBarX() - 6;
    EXPECT_NE(at(grip + 2, 20), face) << "dark line";
    EXPECT_NE(at(grip + 3, 20), at(grip + 2, 20)) << "light line";
    EXPECT_NE(at(grip + 3, 20), face);
}

TEST(FollowBoxScreen, SixteenBits) { screenshot("16"); }
TEST(FollowBoxScreen, EightBits) { screenshot("8"); }

}  // namespace
