// The form view as an editor view: selection by vertical band, the cursor
// as a byte place, the focus, the keys it takes from its fields, unreadable
// sectors, the edit condition, and edits that reach only the sector they
// were typed in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/form_window.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fxkeysyms.h"

namespace {

using editor_test::form_screen;
using editor_test::run_tool;
using editor_test::scripted_ui;
using editor_test::test_form;
using editor_test::utf8;
namespace at = editor_test::at;
using bytes = std::vector<uint8_t>;

// The middle of a window on the screen.
std::pair<FXint, FXint> middle(FXWindow* w) {
    FXint x = 0, y = 0;
    w->translateCoordinatesTo(x, y, w->getRoot(), w->getWidth() / 2, w->getHeight() / 2);
    return {x, y};
}

// A window's top in the form's content.
FXint content_top(test_form& form, FXWindow* w) {
    FXint x = 0, y = 0;
    w->translateCoordinatesTo(x, y, &form, 0, 0);
    // The scroll position is zero or negative, so subtracting it turns a window coordinate into a
    // content one: a field seen at 10 with the form scrolled to -20 lies at 30.
    return y - FXint(form.getYPosition());
}

// The caption made just before a field.
FXWindow* caption_of(sve_form* field) { return field->widget()->getPrev(); }

// Moves the cursor to another sector as the editor's commands do.
void jump(form_screen& f, uint32_t sector) {
    // The order matters: remember() is called while the cursor still holds the old sector, and the
    // form is told of the move only once the new one is set.
    f.form->cursor->remember();
    f.form->cursor->sector = sector;
    f.form->cursorMoved(nullptr);
    f.e.idle();
}

// Whether the window is at the end of its top window's focus chain.
bool focused(FXWindow* w) {
    // A window with a focused child is not the end of the chain. From there each parent must name
    // the window below it as its focus, up to the top window, whose own parent is the root and is
    // not asked.
    if (w->getFocus()) return false;
    for (FXWindow* p = w; p->getParent() && p->getParent()->getParent(); p = p->getParent())
        if (p->getParent()->getFocus() != p) return false;
    return true;
}

bool highlighted(sve_form* field) { return field->widget()->getBackColor() == form_highlight_color; }

// sha256sum prints 64 hexadecimal digits and then the file's name; only the digits are kept.
std::string sha256(const std::string& path) { return run_tool({"sha256sum", path}).out.substr(0, 64); }

TEST(FormView, SelectionAndCursorAsBytePlaces) {
    form_screen f;
    test_form& t = *f.form;
    // The drag goes from caption to caption, since a press on a field itself would give that field
    // the focus.
    auto [x1, y1] = middle(caption_of(t.bytesPerSector));
    auto [x2, y2] = middle(caption_of(t.perCluster));
    f.e.h.press(1, x1, y1);
    f.e.h.motion(x2, y2, LEFTBUTTONMASK);
    f.e.h.release(1, x2, y2);
    f.e.idle();
    sve_range run(t.disk);
    t.getSelection(run);
    // Both ends are inclusive: the word takes bytes 11 and 12, and the byte field below it is 13.
    EXPECT_EQ(run.prevOffset, 11u);
    EXPECT_EQ(run.offset, 13u);
    EXPECT_EQ(run.sector, 4u);
    EXPECT_FALSE(t.isSelectionEmpty());

    // The cursor on the third field of a row reports the row's first byte.
    t.cursor->offset = 41;
    sve_position place(t.disk);
    t.getCursor(place);
    EXPECT_EQ(place.offset, 32u);
    EXPECT_EQ(place.sector, 4u);
    t.cursor->offset = 300;
    t.getCursor(place);
    EXPECT_EQ(place.offset, 300u) << "no field covers it";
}

TEST(FormView, DragBelowScrollsByTheTestClock) {
    // A window of 200 pixels is lower than the form, so there is content left to scroll to.
    form_screen f(200);
    test_form& t = *f.form;
    ASSERT_EQ(t.getYPosition(), 0);
    auto [px, py] = middle(caption_of(t.bytesPerSector));
    f.e.h.press(1, px, py);
    f.e.idle();
    ASSERT_TRUE(t.dragging);
    FXint bx = 0, by = 0;
    // The pointer rests 15 pixels below the form and does not move again; from here on only the
    // timer scrolls.
    t.translateCoordinatesTo(bx, by, t.getRoot(), 10, t.getHeight() + 15);
    f.e.h.motion(bx, by, LEFTBUTTONMASK);
    f.e.idle();
    ASSERT_NE(t.timer, nullptr);
    EXPECT_EQ(t.getYPosition(), 0) << "nothing before the clock moves";
    for (FXint step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        // Each 40000 on the manual clock lets the timer fire once, and the form moves up by 20
        // pixels.
        f.e.clock.now += 40000;
        tktest::fire_at(f.e.h.app(), f.e.clock.now);
        f.e.idle();
        EXPECT_EQ(t.getYPosition(), -20 * step);
        // The band is kept in content coordinates, so its lower end grows as the form scrolls
        // under a still pointer: after three steps it is the height + 15 + 60.
        const FXint lo = t.anchorY, hi = t.currentY;
        EXPECT_EQ(hi, t.getHeight() + 15 + 20 * step);
        sve_list_iterator* walk = nullptr;
        // The walk's state lives in the iterator that firstField() sets up; endFields() must be
        // called when the loop is done.
        for (sve_form* field = t.firstField(walk); field; field = t.nextField(walk)) {
            const FXint y = content_top(t, field->widget());
            const FXint h = field->widget()->getHeight();
            // A field counts as selected if it only touches the band, edges included, and need not
            // lie wholly inside it.
            const bool meets = y + h >= lo && y <= hi;
            EXPECT_EQ(highlighted(field), meets) << "field at content y " << y;
        }
        t.endFields(walk);
    }
    EXPECT_TRUE(highlighted(t.bytesPerSector));
    EXPECT_FALSE(highlighted(t.button));
    f.e.h.release(1, bx, by);
    f.e.idle();
    EXPECT_FALSE(t.dragging);
    EXPECT_EQ(t.timer, nullptr);
    // Ten times the step, so a timer still running would show in the position.
    f.e.clock.now += 400000;
    tktest::fire_at(f.e.h.app(), f.e.clock.now);
    f.e.idle();
    EXPECT_EQ(t.getYPosition(), -60) << "the release stops the scrolling";
    grtest::save_screenshot(f.e.h.screen(), "band");
}

TEST(FormView, FocusAndTheCursor) {
    // Byte 0x1FE belongs to the signature, which is not the first field, so the focus can only
    // have come from the cursor's place.
    form_screen f(330, 4, 0x1FE);
    test_form& t = *f.form;
    EXPECT_TRUE(focused(t.signature)) << "the field under the cursor at the first layout";
    EXPECT_EQ(t.cursor->offset, 0x1FEu);
    t.focusFirstField();
    EXPECT_TRUE(focused(t.bytesPerSector));
    EXPECT_EQ(t.cursor->offset, 0x1FEu) << "placing the focus moves no cursor";
    t.cursor->offset = at::time;
    EXPECT_TRUE(t.focusCursorField());
    EXPECT_TRUE(focused(t.time));
    EXPECT_EQ(t.cursor->offset, uint32_t(at::time));

    // A click moves the cursor to the field's byte, Tab moves it on.
    t.setPosition(0, 0);
    f.e.idle();
    auto [cx, cy] = middle(t.perCluster);
    f.e.h.press(1, cx, cy);
    f.e.h.release(1, cx, cy);
    f.e.idle();
    EXPECT_TRUE(focused(t.perCluster));
    EXPECT_EQ(t.cursor->offset, 13u);
    f.key(KEY_Tab, u"\t");
    EXPECT_TRUE(focused(t.media));
    EXPECT_EQ(t.cursor->offset, 14u);

    // A byte no field covers: the first field takes the focus, the cursor
    // stays.
    t.cursor->offset = 300;
    // The focus is placed by the layout that follows a reset, as it is when the form first
    // appears.
    t.resetView();
    t.layout();
    f.e.idle();
    EXPECT_TRUE(focused(t.bytesPerSector));
    EXPECT_EQ(t.cursor->offset, 300u);
    EXPECT_TRUE(f.e.editor->follow_focus);
}

TEST(FormView, ReturnAndThePageKeys) {
    form_screen f;
    test_form& t = *f.form;
    f.type(t.perCluster, u"9");
    // The form takes Return before the field does: the switcher gets one follow command, while the
    // typed 9 stays pending and the byte remains 8.
    EXPECT_EQ(f.key(KEY_Return, u"\r"), 1);
    EXPECT_EQ(f.s->follows, 1);
    EXPECT_TRUE(t.perCluster->changed) << "the field never saw the Return";
    EXPECT_EQ(f.held(13, 1), bytes{0x08});
    // Drops the pending 9, so that the page keys below leave the sector with nothing to store.
    t.refresh();

    t.cursor->offset = 13;
    // The page keys step one sector and keep the byte offset: from 4 to 5, then twice back to 3.
    f.key(KEY_Next);
    EXPECT_EQ(t.cursor->sector, 5u);
    EXPECT_EQ(t.cursor->offset, 13u);
    f.key(KEY_Prior);
    f.key(KEY_Prior);
    EXPECT_EQ(t.cursor->sector, 3u);
    EXPECT_EQ(t.cursor->offset, 13u);

    // The image has 2048 sectors, so 2047 is the last; a page key at either end leaves the cursor
    // where it is.
    jump(f, 2047);
    ASSERT_EQ(t.cursor->sector, 2047u);
    f.key(KEY_Next);
    EXPECT_EQ(t.cursor->sector, 2047u) << "the area's last sector";
    jump(f, 0);
    f.key(KEY_Prior);
    EXPECT_EQ(t.cursor->sector, 0u) << "the area's first sector";
}

TEST(FormView, UntouchedFieldsStoreNothing) {
    form_screen f;
    test_form& t = *f.form;
    scripted_ui ui;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* ascii = ucnv_open("US-ASCII", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    UConverter* before = f.s->converter;
    // With an ASCII converter, bytes above 0x7F have no character. The refresh makes the fields
    // show their texts through it, so a text written back unasked would change the image.
    f.s->converter = ascii;
    t.refresh();
    const std::string copy = f.e.disks.dir.file("before.img");
    // The copy is taken before any move, to be compared byte for byte after the write command.
    ASSERT_EQ(run_tool({"cp", f.e.disks.images[0], copy}).status, 0);

    // A date of 0, an impossible time and bytes ASCII cannot map, shown and
    // moved over but never typed in.
    EXPECT_EQ(utf8(t.zeroDate->getText()), "01/01/1980");
    EXPECT_EQ(utf8(t.badTime->getText()), "00:00:00");
    for (int i = 0; i < 3; ++i) f.key(KEY_Next);
    EXPECT_EQ(t.cursor->sector, 7u);
    sve_range run(t.disk);
    t.applyEdits();
    t.getSelection(run);
    f.s->handle(f.s, FXSEL(SEL_COMMAND, sve_switcher::ID_WRITE_SECTOR), nullptr);
    f.e.idle();
    EXPECT_EQ(run_tool({"cmp", copy, f.e.disks.images[0]}).status, 0);
    EXPECT_TRUE(ui.calls_of("askSave").empty());
    // Every sector still in the cache is checked, not only the current one, because the page keys
    // passed through several.
    for (sve_list::node* n = sve_running_editor()->cache->head(); n; n = n->next)
        EXPECT_FALSE(static_cast<sve_sector*>(n->element)->hasChanges());

    // A time typed in one sector is stored there, and only there.
    f.key(KEY_Prior);
    f.key(KEY_Prior);
    f.key(KEY_Prior);
    ASSERT_EQ(t.cursor->sector, 4u);
    // The answer is queued before the key that raises the question; a pending edit makes the form
    // ask once on leaving the sector.
    ui.script("askSave", {0});
    f.type(t.time, u"12:34:56");
    t.cursor->offset = at::time;
    f.key(KEY_Next);
    EXPECT_EQ(ui.calls_of("askSave").size(), 1u);
    // The time packs as 12 << 11 | 34 << 5 | 28 = 0x645C, low byte first, with the seconds halved.
    // Sector 5 held the same bytes as sector 4 and must keep its 23:59:58, which is 0xBF7D.
    EXPECT_EQ(f.image(4 * 512 + at::time, 2), (bytes{0x5C, 0x64})) << "12:34:56";
    EXPECT_EQ(f.image(5 * 512 + at::time, 2), (bytes{0x7D, 0xBF}));
    EXPECT_EQ(f.image(5 * 512, 512), editor_test::form_sector());
    EXPECT_FALSE(t.currentSector()->hasChanges());

    // The old converter goes back before the ASCII one is closed, since the switcher outlives this
    // point and must not hold a closed converter.
    f.s->converter = before;
    ucnv_close(ascii);
}

TEST(FormView, UnreadableSector) {
    form_screen f(690);
    test_form& t = *f.form;
    // Set before the move, so that the first visit to sector 5 already meets the failure.
    f.e.disks.faults[0]->fail(disk_read, 5, testsupport::fault_disk::always);
    f.key(KEY_Next);
    ASSERT_EQ(t.cursor->sector, 5u);
    for (FXTextField* field : {static_cast<FXTextField*>(t.signature), static_cast<FXTextField*>(t.date),
                               static_cast<FXTextField*>(t.cluster), static_cast<FXTextField*>(t.label),
                               static_cast<FXTextField*>(t.longName), static_cast<FXTextField*>(t.name)}) {
        EXPECT_EQ(utf8(field->getText()), "?");
        EXPECT_EQ(field->getTextColor(), form_unreadable_color);
    }
    EXPECT_FALSE(t.archived->getCheck());
    EXPECT_EQ(utf8(t.type->typeList->getText()), "?");
    grtest::save_screenshot(f.e.h.screen(), "unreadable");

    // Motion clears the selection; nothing reaches the cache.
    t.startExtending();
    // The motion is handed straight to the form while a selection is being extended, without going
    // through the screen.
    FXEvent motion;
    motion.type = SEL_MOTION;
    t.handle(&t, FXSEL(SEL_MOTION, 0), &motion);
    EXPECT_FALSE(t.hasSelection());
    // 4096 is a valid word, so what keeps it from being stored is the unreadable sector and not
    // the value.
    f.type(t.bytesPerSector, u"4096");
    t.archived->setCheck(TRUE);
    t.archived->commit();
    t.applyEdits();
    EXPECT_EQ(t.currentSector()->undoCount(), 0u);
}

TEST(FormView, WithoutTheEditConditionNothingIsStored) {
    form_screen f;
    test_form& t = *f.form;
    const std::string before = sha256(f.e.disks.images[0]);
    // The condition is withdrawn before anything is typed. The values are ones the fields accept
    // otherwise, so only the missing condition can hold them back.
    f.e.specimen.edit = false;
    f.type(t.perCluster, u"1");
    f.type(t.label, u"DATA");
    f.type(t.date, u"01/02/2003");
    t.archived->setCheck(TRUE);
    t.archived->commit();
    t.applyEdits();
    EXPECT_EQ(t.currentSector()->undoCount(), 0u);
    f.s->handle(f.s, FXSEL(SEL_COMMAND, sve_switcher::ID_WRITE_SECTOR), nullptr);
    f.e.idle();
    EXPECT_EQ(sha256(f.e.disks.images[0]), before);
}

TEST(FormView, HighlightColours) {
    form_screen f;
    test_form& t = *f.form;
    FXApp* app = t.getApp();
    for (sve_form* field : {static_cast<sve_form*>(t.signature), static_cast<sve_form*>(t.label),
                            static_cast<sve_form*>(t.archived)}) {
        field->highlight();
        EXPECT_EQ(field->widget()->getBackColor(), form_highlight_color);
        field->unhighlight();
    }
    // A combo box shows the colour in its text.
    t.type->highlight();
    EXPECT_EQ(t.type->typeList->getBackColor(), form_highlight_color);
    EXPECT_EQ(t.type->hexField->getBackColor(), form_highlight_color);
    t.type->unhighlight();
    // Each widget returns to the colour of its own kind: text fields and the combo box to the
    // background colour, the check box to the base colour.
    EXPECT_EQ(t.type->typeList->getBackColor(), app->getBackColor());
    EXPECT_EQ(t.signature->getBackColor(), app->getBackColor());
    EXPECT_EQ(t.label->getBackColor(), app->getBackColor());
    EXPECT_EQ(t.archived->getBackColor(), app->getBaseColor()) << "the colour of check boxes";
}

// The partition type of the first entry chosen by name, written, and read
// back by sfdisk.
TEST(FormView, PartitionTypeWrittenAsSfdiskReadsIt) {
    form_screen f;
    test_form& t = *f.form;
    const std::string image = f.e.disks.images[0];
    const std::string script = f.e.disks.dir.file("table.sfdisk");
    ASSERT_EQ(run_tool({"sh", "-c", "printf 'label: dos\\nstart=64, size=900, type=b\\n' > " + script}).status, 0);
    // The table is written while the form is still on sector 4; only then does the cursor go to
    // sector 0, where the type byte of the first entry lies at 446 + 4 = 450.
    ASSERT_EQ(run_tool({"sh", "-c", "sfdisk --no-reread --no-tell-kernel -q " + image + " < " + script}).status, 0);
    jump(f, 0);
    ASSERT_EQ(utf8(t.type->hexField->getText()), "0Bh");
    fx_partition_type* list = t.type->typeList;
    FXint item = -1;
    for (FXint i = 0; i < list->getNumItems(); ++i)
        if (utf8(list->getItemText(i)) == "Linux native") item = i;
    ASSERT_GE(item, 0);
    list->handle(list->getList(), FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), reinterpret_cast<void*>(std::intptr_t(item)));
    // No commit() comes first: the write command itself has to take the pending choice into the
    // sector.
    f.s->handle(f.s, FXSEL(SEL_COMMAND, sve_switcher::ID_WRITE_SECTOR), nullptr);
    f.e.idle();
    const std::string dump = run_tool({"sfdisk", "-d", image}).out;
    // sfdisk prints the type in hexadecimal without a prefix, so 0x83 appears as 83. Start and
    // size must come back unchanged beside it.
    EXPECT_NE(dump.find("start=          64, size=         900, type=83"), std::string::npos) << dump;
}

}  // namespace

namespace {

// Every field class on one screen, with a band of rows selected.
TEST(FormView, EveryFieldClassForAPerson) {
    form_screen f(690);
    test_form& t = *f.form;
    auto [x1, y1] = middle(caption_of(t.date));
    auto [x2, y2] = middle(caption_of(t.longName));
    f.e.h.press(1, x1, y1);
    f.e.h.motion(x2, y2, LEFTBUTTONMASK);
    f.e.h.release(1, x2, y2);
    f.e.idle();
    EXPECT_EQ(t.getYPosition(), 0) << "the whole form fits";
    for (sve_form* field : {static_cast<sve_form*>(t.date), static_cast<sve_form*>(t.name),
                            static_cast<sve_form*>(t.longName)})
        EXPECT_TRUE(highlighted(field));
    EXPECT_FALSE(highlighted(t.checksum));
    EXPECT_FALSE(highlighted(t.placeholder));
    sve_range run(t.disk);
    t.getSelection(run);
    EXPECT_EQ(run.prevOffset, uint32_t(at::date));
    // The range runs from the lowest to the highest byte of the selected rows, whatever their
    // order on the screen. The long name ends the band but stops at byte 127, while the short name
    // reaches 128 + 10 = 138.
    EXPECT_EQ(run.offset, uint32_t(at::short_entry + 10));
    grtest::save_screenshot(f.e.h.screen());
}

}  // namespace
