// The hex view on the headless screen: its geometry, the mapping between
// places and points, painting, keys, typing and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskeditor/codepages.h"
#include "diskeditor/place_text.h"
#include "diskeditor/sve_bulk.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/editor_window_support.h"
#include "diskeditor/tests/hex_window.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/hook_recorder.h"

namespace hex_view_test {

namespace {

using editor_test::editor_screen;

// Every byte of sector 0 is its offset's low byte, every byte of sector 1
// that less one.
void known_bytes(editor_screen& e) {
    std::vector<uint8_t> bytes(1024);
    // Sector 1 starts at 0xFF, then 0x00, 0x01 and so on, so its byte 0x22 holds 0x21. The shift
    // by one keeps the two sectors from looking alike.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i < 512 ? i : i - 513);
    e.disks.poke(0, 0, bytes);
}

// Whether some pixel of a w x h box of the window has the colour.
bool has_colour(editor_screen& e, FXWindow* w, FXint x, FXint y, FXint width, FXint height, uint32_t colour) {
    FXint rx = 0, ry = 0;
    // Pixels are looked up on the screen, so the window's point is first turned into root
    // coordinates.
    w->translateCoordinatesTo(rx, ry, w->getRoot(), x, y);
    for (FXint j = 0; j < height; ++j)
        for (FXint i = 0; i < width; ++i)
            if (grtest::screen_pixel(e.h.screen(), uint32_t(rx + i), uint32_t(ry + j)) == (colour & 0xFFFFFF))
                return true;
    return false;
}

// Both sizes come from the running editor, so they can be asked for once an editor_screen has been
// made.
FXint cw() { return sve_running_editor()->char_width; }
FXint lh() { return sve_running_editor()->line_height; }

// The centre of cell `col` of content line `line` of the view, in window
// coordinates.
struct cell_point {
    FXint x, y;
};
cell_point cell(fx_sve_hex* v, FXint col, FXlong line) {
    // Lines are counted from the top of the whole content and the Y position is negative once
    // scrolled. The sum is made in 64 bits and narrowed afterwards, when a line near the visible
    // part gives a small number.
    return {v->getXPosition() + col * cw() + cw() / 2, FXint(line * lh() + v->getYPosition()) + lh() / 2};
}

TEST(HexViewPaint, SectorsZeroAndOneForAPerson) {
    editor_screen e({2048}, 640, 1000);
    known_bytes(e);
    sve_switcher* s = e.open(0, 2048, 1, 0x23, 72, 70);
    fx_sve_hex* v = e.hex(s);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->bytesPerLine(), 16u);
    ASSERT_EQ(v->linesPerSector(), 33u);
    // The view must stand at the top, since the checks below use content lines as window lines.
    ASSERT_EQ(v->getYPosition(), 0);
    // A changed byte, and a selection of two bytes on sector 1's third line.
    sve_sector* one = cache_find(editor_test::the_editor(), *s->sharedCursor());
    ASSERT_NE(one, nullptr);
    one->setByte(*s->sharedCursor(), 0x05, 0xEE);
    // The cursor was opened on 0x23, so an anchor on 0x22 gives a selection of two bytes.
    v->anchor = sve_position(v->disk, 1, 0x22);
    v->startExtending();
    v->refresh();
    e.idle();
    grtest::save_screenshot(e.h.screen());

    // The screen's colours carry no alpha.
    const uint32_t gray = FXRGB(150, 150, 150), green = FXRGB(0, 200, 0), blue = FXRGB(0, 0, 255) & 0xFFFFFF;
    const uint32_t back = e.h.app().getBackColor() & 0xFFFFFF, fore = e.h.app().getForeColor() & 0xFFFFFF;
    EXPECT_EQ(editor_test::utf8(position_text(v->disk, 1)), editor_test::expected_text(1274, {1, 0, 0, 2}));
    EXPECT_TRUE(has_colour(e, v, 0, 33 * lh(), 13 * cw(), lh(), gray)) << "the separator of sector 1";
    EXPECT_TRUE(has_colour(e, v, 0, 34 * lh(), 5 * cw(), lh(), gray)) << "the offset label";
    // Byte 5 has its two digits at columns 7 + 5 * 3 = 22 and 23.
    EXPECT_TRUE(has_colour(e, v, 22 * cw(), 34 * lh(), 2 * cw(), lh(), green)) << "the changed byte 5";
    EXPECT_FALSE(has_colour(e, v, 25 * cw(), 34 * lh(), 2 * cw(), lh(), green)) << "byte 6 is unchanged";
    // Bytes 0x22 and 0x23 are cells 13-14 and 16-17 of line 36.
    for (FXint col : {13, 15, 17}) {
        const cell_point c = cell(v, col, 36);
        // Taken at the top edge of the cell instead of its centre, where a stroke of the digit
        // could cover the background.
        EXPECT_EQ(e.pixel(v, c.x, c.y - lh() / 2), blue) << "cell " << col;
    }
    const cell_point after = cell(v, 18, 36);
    EXPECT_EQ(e.pixel(v, after.x, after.y), back) << "the blank after the last selected byte";
    const cell_point before = cell(v, 12, 36);
    EXPECT_EQ(e.pixel(v, before.x, before.y), back) << "the blank before the first";

    // Without the selection, the cursor's low digit of byte 0x40 is drawn
    // inverted and its high digit is not.
    v->clearSelection();
    // The last two arguments are the text pane and the low nibble, so this is the low digit of
    // byte 0x40 in the hex pane.
    sve_position low(v->disk, 1, 0x40, false, true);
    s->sharedCursor()->moveTo(low);
    // Moving the shared cursor does not go through the view, so the view is told of it here before
    // its pixels are looked at.
    v->cursorMoved(nullptr);
    e.idle();
    // Byte 0x40 starts the fifth data line of sector 1: 33 + 1 + 4 = 38.
    const FXint y40 = 38 * lh();
    EXPECT_EQ(e.pixel(v, 8 * cw(), y40), fore) << "the low digit's cell is filled with the text colour";
    EXPECT_EQ(e.pixel(v, 7 * cw(), y40), back);
    EXPECT_TRUE(has_colour(e, v, 8 * cw(), y40, cw(), lh(), back)) << "its digit in the back colour";
    grtest::save_screenshot(e.h.screen(), "cursor");
}

TEST(HexViewGeometry, LinesFollowTheWidth) {
    editor_screen e({2048}, 640, 400);
    sve_switcher* s = e.open(0, 2048, 0, 0, 72, 20);
    fx_sve_hex* v = e.hex(s);
    struct row {
        FXint columns;
        uint32_t bpl, lines;
    };
    // A line of b bytes takes 4 * b + 8 columns, so 72 columns hold 16 bytes and 48 hold 10. At 11
    // columns not even one byte fits, yet the view keeps one and its content is 12 cells wide. The
    // lines are 512 / b rounded up, plus the separator: 52 + 1 = 53 at 10 bytes.
    const row rows[] = {{72, 16, 33}, {48, 10, 53}, {11, 1, 513}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.columns);
        e.resize(s, r.columns, 20);
        EXPECT_EQ(v->columns(), r.columns);
        EXPECT_EQ(v->bytesPerLine(), r.bpl);
        EXPECT_EQ(v->linesPerSector(), r.lines);
        EXPECT_EQ(v->getContentHeight(), FXlong(2048) * r.lines * lh());
        EXPECT_EQ(v->getContentWidth(), FXint(4 * r.bpl + 8) * cw());
    }
    // The short last line of a sector at 10 bytes a line holds 2 bytes.
    e.resize(s, 48, 20);
    FXint x = 0;
    FXlong y = 0;
    v->pointOf(x, y, sve_position(v->disk, 0, 511));
    EXPECT_EQ(y, 52 * lh());
    EXPECT_EQ(x, (7 + 3) * cw());
}

TEST(HexViewGeometry, PlacesUnderPoints) {
    editor_screen e({2048}, 640, 400);
    sve_switcher* s = e.open(0, 2048, 0, 0, 48, 20);
    fx_sve_hex* v = e.hex(s);
    ASSERT_EQ(v->bytesPerLine(), 10u);
    struct row {
        const char* what;
        FXint x;
        FXlong y;
        uint32_t sector, offset;
        bool text, low, separator;
    };
    const FXint c = cw();
    const FXlong l = lh();
    const row rows[] = {
        {"left of cell 7 on a data line", 3 * c, 3 * l + 1, 0, 20, false, false, false},
        {"a separator line", 10 * c, 53 * l, 1, 0, false, false, true},
        {"beyond the short last line", 22 * c, 52 * l, 0, 511, false, true, false},
        {"the first blank between the panes", 36 * c + 1, 1 * l, 0, 9, false, true, false},
        {"the second blank", 37 * c + 1, 1 * l, 0, 0, true, false, false},
        {"a text cell", 40 * c, 54 * l, 1, 2, true, false, false},
        {"the blank after byte 2, left half", 15 * c + 1, 1 * l, 0, 2, false, true, false},
        {"the blank after byte 2, right half", 15 * c + c - 1, 1 * l, 0, 3, false, false, false},
        {"the low digit of byte 4", 20 * c, 2 * l, 0, 14, false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sve_position p(v->disk);
        bool separator = false;
        v->positionAt(p, separator, r.x, r.y);
        EXPECT_EQ(p.sector, r.sector);
        EXPECT_EQ(p.offset, r.offset);
        EXPECT_EQ(p.textPane, r.text);
        EXPECT_EQ(p.lowNibble, r.low);
        EXPECT_EQ(separator, r.separator);
        // A separator line gives byte 0 of its sector, whose cell is on the line below, so the way
        // back would not lead to the same point.
        if (separator) continue;
        // The place's own cell gives its point back.
        FXint x = 0;
        FXlong y = 0;
        v->pointOf(x, y, p);
        sve_position again(v->disk);
        v->positionAt(again, separator, x, y);
        FXint x2 = 0;
        FXlong y2 = 0;
        v->pointOf(x2, y2, again);
        // Points are compared as well as offsets: a wrong pane or nibble would give the right
        // offset but another x.
        EXPECT_EQ(x2, x);
        EXPECT_EQ(y2, y);
        EXPECT_EQ(again.offset, p.offset);
    }
}

// Key codes.
constexpr FXint key_tab = 0xFF09, key_backspace = 0xFF08, key_home = 0xFF50, key_left = 0xFF51, key_up = 0xFF52,
                key_right = 0xFF53, key_down = 0xFF54, key_page_up = 0xFF55, key_page_down = 0xFF56,
                key_end = 0xFF57;

TEST(HexViewKeys, MovesOfTheTable) {
    editor_screen e({2048}, 640, 400);
    sve_switcher* s = e.open(0, 2048, 0, 0, 48, 20);
    fx_sve_hex* v = e.hex(s);
    ASSERT_EQ(v->bytesPerLine(), 10u);
    struct row {
        const char* what;
        FXint key;
        FXuint state;
        sve_position from;
        uint32_t sector, offset;
        bool text, low;
        FXint handled;
    };
    stddisk* d = v->disk;
    // The last line of a sector holds just bytes 510 and 511. Down from 501 lands on 511, but 505
    // has no byte below it there and goes on to byte 5 of the next sector; Up does the same in
    // reverse. A page is 20 lines less one, so 3 goes to 3 + 190 = 193. At the end of the disk the
    // page stops at the last line that has the column: 403 goes to 503, not into the short line.
    const row rows[] = {
        {"Down from 501", key_down, 0, {d, 5, 501}, 5, 511, false, false, 1},
        {"Down from 505", key_down, 0, {d, 5, 505}, 6, 5, false, false, 1},
        {"Down from 511", key_down, 0, {d, 5, 511}, 6, 1, false, false, 1},
        {"Up from 1", key_up, 0, {d, 5, 1}, 4, 511, false, false, 1},
        {"Up from 5", key_up, 0, {d, 5, 5}, 4, 505, false, false, 1},
        {"Down on the area's last line", key_down, 0, {d, 2047, 510}, 2047, 510, false, false, 1},
        {"Up on its first line", key_up, 0, {d, 0, 3}, 0, 3, false, false, 1},
        {"Right from the last nibble", key_right, 0, {d, 2047, 511, false, true}, 2047, 511, false, true, 1},
        {"Right in the text pane", key_right, 0, {d, 3, 7, true}, 3, 8, true, false, 1},
        {"Right in the hex pane", key_right, 0, {d, 3, 7}, 3, 7, false, true, 1},
        {"Home on byte 0", key_home, 0, {d, 3, 0}, 3, 0, false, false, 1},
        {"Home", key_home, 0, {d, 3, 77}, 3, 0, false, false, 1},
        {"End on 511", key_end, 0, {d, 3, 511}, 3, 511, false, false, 1},
        {"End", key_end, 0, {d, 3, 5}, 3, 511, false, false, 1},
        {"Ctrl+Page Down", key_page_down, CONTROLMASK, {d, 3, 5}, 2047, 511, false, false, 1},
        {"Ctrl+End", key_end, CONTROLMASK, {d, 3, 5}, 2047, 511, false, false, 1},
        {"Ctrl+Home", key_home, CONTROLMASK, {d, 3, 5}, 0, 0, false, false, 1},
        {"Ctrl+Page Up", key_page_up, CONTROLMASK, {d, 3, 5}, 0, 0, false, false, 1},
        {"Ctrl+Left as Left", key_left, CONTROLMASK, {d, 3, 7}, 3, 6, false, true, 1},
        {"Alt+Down", key_down, ALTMASK, {d, 3, 7}, 3, 7, false, false, 0},
        {"Tab keeps byte and nibble", key_tab, 0, {d, 3, 7, false, true}, 3, 7, true, true, 1},
        {"Page Down on the last page", key_page_down, 0, {d, 2047, 403}, 2047, 503, false, false, 1},
        {"and again", key_page_down, 0, {d, 2047, 503}, 2047, 503, false, false, 1},
        {"Page Up near the top", key_page_up, 0, {d, 0, 53}, 0, 3, false, false, 1},
        {"Page Down: a screen less one line", key_page_down, 0, {d, 0, 3}, 0, 193, false, false, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Every row starts from its own place, so the rows do not depend on each other's moves.
        s->sharedCursor()->moveTo(r.from);
        v->cursorMoved(nullptr);
        e.idle();
        // The answer matters as much as the move: 0 for Alt+Down means the key was not handled
        // here, while a key that is handled but cannot move still gives 1.
        EXPECT_EQ(e.key(s, r.key, r.state), r.handled);
        const sve_position& c = *s->sharedCursor();
        EXPECT_EQ(c.sector, r.sector);
        EXPECT_EQ(c.offset, r.offset);
        EXPECT_EQ(c.textPane, r.text);
        EXPECT_EQ(c.lowNibble, r.low);
    }
}

TEST(HexViewKeys, MovingKeysWorkWithoutAConverter) {
    editor_screen e({2048}, 640, 400);
    sve_switcher* s = e.open(0, 2048, 0, 0, 48, 20);
    ASSERT_EQ(s->converter, nullptr);
    // Half of a surrogate pair is no character on its own, so it stands for text that cannot be
    // typed.
    EXPECT_EQ(e.key(s, key_right, 0, u"\xD800"), 1) << "a refused character does not stop a moving key";
    EXPECT_TRUE(s->sharedCursor()->lowNibble);
    // Compare "G" in the next test: a proper character that is no hex digit is taken without
    // effect and gives 1.
    EXPECT_EQ(e.key(s, 'q', 0, u"\xD800"), 0) << "typing it is refused";
}

TEST(HexViewTyping, DigitsCharactersAndBackspace) {
    editor_screen e({2048}, 640, 400);
    // Byte 10 of sector 4, the place where the cursor opens.
    e.disks.poke(0, 512 * 4 + 10, {0x3C});
    sve_switcher* s = e.open(0, 2048, 4, 10, 48, 20);
    fx_sve_hex* v = e.hex(s);
    sve_sector* sector = cache_find(editor_test::the_editor(), *s->sharedCursor());
    ASSERT_NE(sector, nullptr);
    const sve_position& c = *s->sharedCursor();

    EXPECT_EQ(e.key(s, 'G', 0, u"G"), 1);
    EXPECT_EQ(sector->byteAt(10), 0x3C) << "G is no hex digit";
    EXPECT_FALSE(sector->hasChanges());
    EXPECT_FALSE(c.lowNibble);

    // A digit replaces just its own half of the byte: 0x3C becomes 0xAC, and the cursor waits on
    // the low digit.
    e.key(s, 'a', 0, u"a");
    EXPECT_EQ(sector->byteAt(10), 0xAC);
    EXPECT_EQ(c.offset, 10u);
    EXPECT_TRUE(c.lowNibble);

    // Backspace steps back to the high digit and brings back the old 0x3C, so typing one digit can
    // be undone before the second.
    e.key(s, key_backspace);
    EXPECT_EQ(sector->byteAt(10), 0x3C) << "the unchanged byte is back";
    EXPECT_EQ(c.offset, 10u);
    EXPECT_FALSE(c.lowNibble);

    // The text pane under windows-1252.
    const char16_t* western = sve_running_editor()->codepages.titles.item(1);
    // The title itself is the message's data. The cast is there because handle takes a plain void
    // pointer.
    s->handle(s, FXSEL(SEL_COMMAND, sve_switcher::ID_ENCODING), const_cast<char16_t*>(western));
    ASSERT_NE(s->converter, nullptr);
    e.key(s, key_tab);
    ASSERT_TRUE(c.textPane);
    // In windows-1252 this character is the single byte 0xE9. Typing in the text pane replaces a
    // whole byte, so the cursor moves on to 11 at once.
    e.key(s, 0xE9, 0, u"\u00E9");
    EXPECT_EQ(sector->byteAt(10), 0xE9);
    EXPECT_EQ(c.offset, 11u);
    EXPECT_TRUE(c.textPane);
    grtest::save_screenshot(e.h.screen());
    EXPECT_TRUE(v->getContentHeight() > 0);
}

TEST(HexViewTyping, NothingChangesWithoutTheEditCondition) {
    editor_screen e({2048}, 640, 400);
    e.disks.poke(0, 512 * 4 + 10, {0x3C});
    // Set before the switcher is opened, so that the view has no time with editing allowed.
    e.specimen.edit = false;
    // The hash covers the file on disk, while hasChanges and byteAt below cover the copy in
    // memory; an edit could reach either.
    const std::string before = editor_test::run_tool({"sha256sum", e.disks.images[0]}).out;
    sve_switcher* s = e.open(0, 2048, 4, 10, 48, 20);
    // Both panes are tried, the hex digits first and the text after Tab, since they take their
    // input in different ways.
    e.key(s, 'a', 0, u"a");
    e.key(s, key_tab);
    e.key(s, 'x', 0, u"x");
    sve_sector* sector = cache_find(editor_test::the_editor(), *s->sharedCursor());
    ASSERT_NE(sector, nullptr);
    EXPECT_FALSE(sector->hasChanges());
    EXPECT_EQ(sector->byteAt(10), 0x3C);
    EXPECT_EQ(editor_test::run_tool({"sha256sum", e.disks.images[0]}).out, before);
}

TEST(HexViewMouse, PressDragAndAutoScroll) {
    editor_screen e({2048}, 640, 400);
    sve_switcher* s = e.open(0, 2048, 20, 0, 48, 20);
    fx_sve_hex* v = e.hex(s);
    const sve_position& c = *s->sharedCursor();
    // Pointer events are given in screen coordinates. The extra dy moves a point off its line,
    // which the drag above the view needs.
    auto at = [&](FXint col, FXlong line, FXint dy = 0) {
        FXint rx = 0, ry = 0;
        const cell_point p = cell(v, col, line);
        v->translateCoordinatesTo(rx, ry, v->getRoot(), p.x, p.y + dy);
        return std::pair<FXint, FXint>(rx, ry);
    };
    // The separator of sector 21 on the third visible line.
    const FXlong top = 21 * 53 - 2;
    v->setPosition(0, -top * lh());
    e.idle();
    auto [sx, sy] = at(20, top + 2);
    e.h.press(1, sx, sy);
    e.h.release(1, sx, sy);
    e.idle();
    EXPECT_EQ(c.sector, 21u) << "a press on a separator";
    EXPECT_EQ(c.offset, 0u);

    // Press on byte 4 of line 6 of sector 21, drag within, then above.
    auto [px, py] = at(19, top + 2 + 6);
    e.h.press(1, px, py);
    e.idle();
    EXPECT_EQ(c.sector, 21u);
    EXPECT_EQ(c.offset, 54u);
    auto [mx, my] = at(19, top + 2 + 5);
    e.h.motion(mx, my, LEFTBUTTONMASK);
    e.idle();
    EXPECT_EQ(c.offset, 44u);
    // Three lines above the top line is outside the view. No further motion comes from there, so
    // it is the timer that keeps the selection growing.
    auto [ox, oy] = at(19, top, -3 * lh());
    e.h.motion(ox, oy, LEFTBUTTONMASK);
    e.idle();
    ASSERT_NE(v->timer, nullptr);
    sve_range run(v->disk);
    // The clock is moved by hand, and one timer step moves the cursor up one line of 10 bytes: 34,
    // 24, 14.
    for (uint32_t step = 1; step <= 3; ++step) {
        e.clock.now += 20000;
        tktest::fire_at(e.h.app(), e.clock.now);
        e.idle();
        EXPECT_EQ(c.offset, 44u - 10 * step) << "one line per step";
        v->getSelection(run);
        // The selection runs from the byte first pressed to the cursor, so offset stays at 54 and
        // prevOffset follows the cursor upwards.
        EXPECT_EQ(run.offset, 54u) << "the pressed byte stays selected";
        EXPECT_EQ(run.prevOffset, c.offset);
        EXPECT_TRUE(v->hasSelection());
    }
    // Release outside the window: the grab brings it, the drag ends.
    e.h.release(1, 630, 390);
    e.idle();
    EXPECT_FALSE(v->dragging);
    EXPECT_EQ(v->timer, nullptr);
    EXPECT_EQ(v->chore, nullptr);

    // A focus loss ends a drag too.
    e.h.press(1, px, py);
    e.h.motion(ox, oy, LEFTBUTTONMASK);
    e.idle();
    ASSERT_TRUE(v->dragging);
    // The event goes straight to the view, with the button still down, so it is the loss of focus
    // and not a release that must stop the timer and the chore.
    FXEvent focus_out;
    focus_out.type = SEL_FOCUSOUT;
    v->handle(v, FXSEL(SEL_FOCUSOUT, 0), &focus_out);
    EXPECT_FALSE(v->dragging);
    EXPECT_EQ(v->timer, nullptr);
    EXPECT_EQ(v->chore, nullptr);
    // Lets go of the button that was held through the focus loss.
    e.h.release(1, px, py);
}

TEST(HexViewPaint, AFailingSectorIsAskedAboutOnce) {
    editor_screen e({2048}, 1120, 1450);
    e.disks.faults[0]->fail(disk_read, 3, testsupport::fault_disk::always);
    testsupport::hook_recorder hooks;
    // A hundred answers are prepared so that a view which asked on every repaint would show up as
    // a wrong count.
    hooks.script("io_error_hook", std::vector<uint32_t>(100, 1));
    // At 136 columns a line holds 32 bytes: 17 lines a sector.
    sve_switcher* s = e.open(0, 2048, 0, 0, 136, 17 * 6);
    fx_sve_hex* v = e.hex(s);
    ASSERT_EQ(v->linesPerSector(), 17u);
    for (int i = 0; i < 20; ++i) {
        // Twenty repaints of the same place: the failed read has to be remembered, or the question
        // would come up with each of them.
        v->update();
        e.idle();
    }
    EXPECT_EQ(hooks.calls_of("io_error_hook").size(), 1u);
    grtest::save_screenshot(e.h.screen());
    const uint32_t red = FXRGB(255, 0, 0);
    EXPECT_TRUE(has_colour(e, v, 7 * cw(), (3 * 17 + 1) * lh(), 2 * cw(), lh(), red)) << "?? in red";
    EXPECT_FALSE(has_colour(e, v, 7 * cw(), (2 * 17 + 1) * lh(), 2 * cw(), lh(), red));
    EXPECT_TRUE(has_colour(e, v, (3 * 32 + 8) * cw(), (3 * 17 + 1) * lh(), cw(), lh(), red)) << "? in red";

    // Once out of sight and back, the sector is read (and asked about)
    // again.
    v->setPosition(0, -FXlong(200 * 17) * lh());
    e.idle();
    v->setPosition(0, 0);
    e.idle();
    EXPECT_EQ(hooks.calls_of("io_error_hook").size(), 2u);

    // A write of the sector drops the failed copy: it is read again.
    e.disks.faults[0]->clear_faults();
    std::vector<uint8_t> written(512, 0x5A);
    ASSERT_TRUE(write_sector(editor_test::the_editor(), v->disk, 3, written.data()));
    e.idle();
    EXPECT_EQ(hooks.calls_of("io_error_hook").size(), 2u);
    EXPECT_FALSE(has_colour(e, v, 7 * cw(), (3 * 17 + 1) * lh(), 2 * cw(), lh(), red));
}

// The pixels of a box of the window, row by row.
std::vector<uint32_t> box_pixels(editor_screen& e, FXWindow* w, FXint x, FXint y, FXint width, FXint height) {
    // The order is fixed, so two boxes of the same size can be compared with ==.
    std::vector<uint32_t> out;
    for (FXint j = 0; j < height; ++j)
        for (FXint i = 0; i < width; ++i) out.push_back(e.pixel(w, x + i, y + j));
    return out;
}

// A sector that was on screen before the cursor reached it is changed and
// written: the painted line shows what the disk holds, in the window that
// wrote it and in another window that shows the sector too.
TEST(HexViewPaint, AWrittenSectorShowsTheDisksBytesInEveryWindow) {
    struct row {
        const char* name;
        bool leave;  // saved by the question when the cursor leaves, else by Write sector
    };
    for (const row& x : {row{"write sector", false}, row{"save when leaving", true}}) {
        SCOPED_TRACE(x.name);
        // Byte 5 of sector 1 holds 0x41 from the start: the cells a line
        // of the disk's 0x41 paints.
        editor_screen e({2048}, 1300, 1000, [](editor_test::model_disks& d) { d.poke(0, 512 + 5, {0x41}); });
        editor_test::window_ui ui(e.h.app());
        sve_switcher* s = e.open(0, 2048, 0, 0, 72, 70);
        sve_switcher* other = e.open(0, 2048, 0, 0, 72, 70);
        // The screen is 1300 wide, so the windows stand side by side and neither covers the
        // other's pixels.
        other->getParent()->move(650, 0);
        e.idle();
        fx_sve_hex* v = e.hex(s);
        ASSERT_EQ(v->linesPerSector(), 33u);
        // Sector 1 is on screen, read before the cursor comes.
        s->cursor.moveTo(sve_position(s->disk, 1, 0));
        v->cursorMoved(nullptr);
        e.idle();
        // The two digits make 0x41 in byte 0 and take the cursor to byte 1, so the cell compared
        // later is not drawn inverted as the cursor.
        editor_test::type(e, s, u'4');
        editor_test::type(e, s, u'1');
        ASSERT_EQ(s->cursor.offset, 1u);
        if (x.leave) {
            // The answer 0 saves, as the check of the file below shows. It must be in place before
            // the cursor moves, because leaving the changed sector asks at once.
            ui.script("askSave", {0});
            s->cursor.moveTo(sve_position(s->disk, 2, 0));
            v->cursorMoved(nullptr);
            ASSERT_EQ(ui.calls_of("askSave").size(), 1u);
        } else {
            editor_test::command(e, s, sve_switcher::ID_WRITE_SECTOR);
        }
        e.idle();
        ASSERT_EQ(editor_test::file_bytes(e.disks.images[0])[512], 0x41) << "written";
        // Leaving the sector drops it from the cache, while Write sector keeps it there under the
        // cursor. The two cases thus cover painting with and without a cached copy.
        ASSERT_EQ(cache_find_sector(editor_test::the_editor(), s->disk, 1) == nullptr, x.leave);

        const uint32_t fore = e.h.app().getForeColor() & 0xFFFFFF;
        for (sve_switcher* shown : {s, other}) {
            fx_sve_hex* view = e.hex(shown);
            const FXint y = FXint(34 * lh() + view->getYPosition());
            const FXint text_pane = 3 * 16 + 8;
            // Column 7 is the hex cell of byte 0, two digits wide with 3 columns to the next byte;
            // the text cell is one wide with a step of 1. Byte 5 is then at 7 + 15 = 22 and 56 + 5
            // = 61.
            for (FXint col : {7, text_pane}) {
                const FXint width = col == 7 ? 2 : 1;
                const FXint step = col == 7 ? 3 : 1;
                // Needed before the comparison, since two blank boxes would be equal as well.
                EXPECT_TRUE(has_colour(e, view, col * cw(), y, width * cw(), lh(), fore)) << "painted, not blank";
                EXPECT_TRUE(box_pixels(e, view, col * cw(), y, width * cw(), lh()) ==
                            box_pixels(e, view, (col + 5 * step) * cw(), y, width * cw(), lh()))
                    << (shown == s ? "the writing window" : "the other window") << ", cell " << col
                    << ": byte 0 paints as byte 5";
            }
        }
        grtest::save_screenshot(e.h.screen(), x.leave ? "left" : "written");
    }
}

TEST(HexViewPaint, ADeepPlaceShowsAtTheFirstLayout) {
    // 2 TiB less one sector, sparse.
    editor_screen e({0xFFFFFFFFull}, 640, 400);
    // At 33 lines a sector this place is more than 130 billion lines down, far beyond 32-bit pixel
    // coordinates. Positions here have to be FXlong the whole way.
    sve_switcher* s = e.open(0, 0xFFFFFFFFu, 0xF0000000u, 0, 72, 20);
    fx_sve_hex* v = e.hex(s);
    EXPECT_GT(v->getContentHeight(), FXlong(1) << 32);
    FXint x = 0;
    FXlong y = 0;
    v->pointOf(x, y, *s->sharedCursor());
    // The position is how far the content has moved, negative when scrolled down, so its negation
    // is the first visible pixel row.
    const FXlong top = -v->getYPosition();
    EXPECT_GE(y, top);
    EXPECT_LE(y + lh(), top + v->getViewportHeight());
    // The cursor is on byte 0, whose line comes right after the separator, so one more line above
    // it must fit too.
    EXPECT_GE(y - lh(), top) << "the separator line shows above the cursor's line";
    grtest::save_screenshot(e.h.screen());
}

}  // namespace

}  // namespace hex_view_test
