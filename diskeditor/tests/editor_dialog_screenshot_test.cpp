// What a person sees of the editor's dialogs on a 16-bit screen with the
// programs' own font and the program's own texts: each dialog
// centred on the screen, with probes of its default button and its fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "diskeditor/disk_prop_dlg.h"
#include "diskeditor/fx_file_dlg.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_fill_dlg.h"
#include "diskeditor/sve_goto_dlg.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_progress.h"
#include "diskeditor/sve_save_dlg.h"
#include "diskeditor/sve_hex_field.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_search_dlg.h"
#include "diskeditor/sve_services.h"
#include "diskeditor/sve_window_queries.h"
#include "diskeditor/tests/editor_dialog_support.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tests/disk_rig.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXTextField.h"

namespace {

// Adds painting and pixel probes to the dialog fixture. A test builds its dialog, passes it to
// shoot, probes it, then destroys it. The probes read the screen buffer and the widgets' laid-out
// sizes, so they mean something only after shoot has shown and painted the dialog. They compare
// colours with one another and not with fixed values, so a change of palette does not break them.
class EditorDialogScreenshot : public editor_test::dialog_test {
protected:
    uint32_t pixel(FXWindow* w, FXint dx, FXint dy) {
        // dx and dy come in relative to w and are turned in place into root coordinates, which are
        // the screen's.
        offset_to_ancestor(dx, dy, w, root());
        return grtest::screen_pixel(env.screen(), uint32_t(dx), uint32_t(dy));
    }
    // Shows the dialog centred, lets it settle and writes the screen.
    void shoot(FXTopWindow* dialog, const std::string& name) {
        // The window has to be created before it can be shown. The refresh then lets widgets
        // settle their state, and the repaint puts the result on the screen before it is saved.
        dialog->create();
        dialog->show(PLACEMENT_SCREEN);
        app->forceRefresh();
        app->repaint();
        grtest::save_screenshot(env.screen(), "-" + name);
    }
    // A button is drawn with a border line round a face of its own colour;
    // a text field with a sunken frame round a light inside. Neither is the
    // dialog's background.
    void probe_button(FXButton* b) {
        // The background is read 3 pixels in from the shell's left and bottom edges, so a dialog
        // with a child in that corner would spoil the comparison.
        const uint32_t background = pixel(b->getShell(), 3, b->getShell()->getHeight() - 3);
        const uint32_t border = pixel(b, b->getWidth() / 2, 0), face = pixel(b, 3, b->getHeight() / 2);
        EXPECT_NE(border, background) << "the button's border";
        EXPECT_NE(face, border) << "the button's face";
    }
    void probe_field(FXTextField* f, FXWindow* dialog) {
        const uint32_t background = pixel(dialog, 3, dialog->getHeight() - 3);
        // For a field 100 wide and 20 high this reads the frame at (0, 10) and the inside at (96,
        // 10).
        const uint32_t frame = pixel(f, 0, f->getHeight() / 2), inside = pixel(f, f->getWidth() - 4, f->getHeight() / 2);
        EXPECT_NE(frame, background) << "the field's sunken frame";
        EXPECT_NE(inside, background) << "the field's inside";
        EXPECT_NE(inside, frame);
    }
};

TEST_F(EditorDialogScreenshot, Help) {
    sve_help_dlg d(root(), sve_text(873));
    shoot(&d, "help");
    // The button is reached by position, as the last child of the dialog's first child. The cast
    // is unchecked, so a change of the dialog's layout has to be followed here.
    probe_button(static_cast<FXButton*>(d.getFirst()->getLast()));
    d.destroy();
}

TEST_F(EditorDialogScreenshot, SaveQuestionList) {
    // One changed byte in each of three sectors gives the list form three sectors to name.
    for (uint32_t s : {63, 2048 - 1, 16}) {
        sve_position place(rig.disk.get(), s, 0);
        cache_sector_for(editor_test::the_editor(), place)->setByte(place, 0, 0xE5);
    }
    // A null sector asks for the list of changed sectors; the next test passes a sector and gets
    // the question about that one.
    sve_save_dlg d(root(), nullptr);
    shoot(&d, "save-list");
    FXButton* cancel = static_cast<FXButton*>(d.getLast()->getLast());
    probe_button(cancel);
    d.destroy();
}

TEST_F(EditorDialogScreenshot, SaveQuestionOneSector) {
    sve_position place(rig.disk.get(), 2047, 0);
    sve_sector* sector = cache_sector_for(editor_test::the_editor(), place);
    sector->setByte(place, 0, 0xE5);
    sve_save_dlg d(root(), sector);
    shoot(&d, "save-sector");
    probe_button(static_cast<FXButton*>(d.getLast()->getLast()));
    d.destroy();
}

TEST_F(EditorDialogScreenshot, Fill) {
    sve_fill_dlg d(root());
    shoot(&d, "fill");
    probe_button(d.getOkButton());
    probe_field(d.getValueField(), &d);
    d.destroy();
}

TEST_F(EditorDialogScreenshot, FileCopy) {
    file_copy_params params;
    // The dialog works on params through the pointer, so params is declared first and outlives it.
    params.fileName = FXWString(u"sectors.bin");
    params.fileOffset = 4096;
    fx_file_dlg d(root(), &params, 1536);
    shoot(&d, "file-copy");
    probe_field(d.getNameField(), &d);
    d.destroy();
}

TEST_F(EditorDialogScreenshot, Goto) {
    // 1024 cylinders of 255 heads and 63 sectors make 16450560 sectors, so the last is 16450559.
    // The starting sector 16065 is 255 * 63, the first of cylinder 1.
    rig.disk->geometry = {63, 254, 1023};
    rig.disk->last_sector = 16450559;
    sve_goto_dlg d(root(), sve_position(rig.disk.get(), 16065, 0), 63, 16450559);
    shoot(&d, "goto");
    probe_button(d.getAcceptButton());
    probe_field(d.getSectorField(), &d);
    d.destroy();
}

TEST_F(EditorDialogScreenshot, DiskProperties) {
    disk_rig_test::rig model({""}, false, 2048);
    stddisk* disk = disk_rig_test::rig::disk_object(1);
    ASSERT_NE(disk, nullptr);
    disk->geometry = {63, 254, 1023};
    disk->last_sector = 2097151;
    disk->system_name = L"/dev/loop7";
    const uint8_t model_bytes[] = "Test Disk 1G";
    // The length leaves out the literal's closing zero: 12 bytes of text.
    disk->set_model(model_bytes, sizeof model_bytes - 1);
    disk->set_interface(2, 0, 0, 1);
    disk_prop_dlg d(root(), disk->number);
    shoot(&d, "disk-properties");
    probe_button(static_cast<FXButton*>(d.getLast()));
    d.destroy();
}

TEST_F(EditorDialogScreenshot, Progress) {
    FXuchar cancel = 0;
    progress_start(*rig.editor, FXWString(sve_text(msg_fill_title)), &cancel);
    for (int i = 0; i < 40; ++i) progress_step();
    progress_message(1234);
    app->repaint();
    grtest::save_screenshot(env.screen(), "-progress");
    // The progress window has to be looked up while it is still up, before progress_end.
    auto* dialog = dynamic_cast<sve_progress*>(app->getModalWindow());
    ASSERT_NE(dialog, nullptr);
    progress_end();
}

TEST_F(EditorDialogScreenshot, Search) {
    sve_pattern p;
    p.codePage = 1;
    p.atOffset = true;
    p.offset = 16;
    const uint8_t bytes[] = {'C', 'a', 'f', 0xE9, ' ', 0xC3, 0x80, 0x00, 0x41};
    // The length is set before the copy, so that p.bytes has room for the nine bytes.
    p.setLength(sizeof bytes);
    std::copy(std::begin(bytes), std::end(bytes), p.bytes.get());
    FXFont* font = app->getNormalFont();
    const FXint cw = font->getTextWidth(u"0", 1);
    sve_search_dlg d(root(), font, cw, rig.editor->codepages, p, 512);
    shoot(&d, "search");
    probe_field(d.getTextField(), &d);
    probe_button(d.getAcceptButton());

    // The byte field focused, its cursor inverted on byte 5's high digit.
    sve_hex_field* field = d.getHexField();
    // A byte takes three character cells: high digit, low digit and a gap. Byte 5 therefore starts
    // at 15 * cw and its low digit at 16 * cw; false puts the cursor on the high digit.
    field->setCursor(5, false);
    field->setFocus();
    app->forceRefresh();
    app->repaint();
    grtest::save_screenshot(env.screen(), "-search-bytes");
    ASSERT_TRUE(field->hasFocus());
    const uint32_t back = pixel(field, 1, 1);
    EXPECT_NE(pixel(field, 5 * 3 * cw + 1, 1), back) << "the cursor's cell inverted";
    EXPECT_EQ(pixel(field, 5 * 3 * cw + cw + 1, 1), back) << "the low digit is not";

    // Emptied: only the cursor's blank at byte 0.
    p.setLength(0);
    // The pattern was emptied behind the field's back, so the cursor is moved to a place that
    // still exists and the field is told to redraw.
    field->setCursor(0, false);
    field->update();
    app->repaint();
    grtest::save_screenshot(env.screen(), "-search-empty");
    EXPECT_NE(pixel(field, 1, 1), pixel(field, cw + 1, 1));
    // The scan starts at cw, just past the cursor's cell, and samples each third column and second
    // row. A leftover digit would differ from the empty cell next to the cursor.
    for (FXint x = cw; x < field->getWidth(); x += 3)
        for (FXint y = 0; y < field->getHeight(); y += 2) ASSERT_EQ(pixel(field, x, y), pixel(field, cw + 1, 1));
    d.destroy();
}

}  // namespace
