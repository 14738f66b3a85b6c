// The switcher's editing and navigation commands and the rules that enable
// their menu entries and buttons.
#include <cstring>

#include "diskeditor/fx_file_dlg.h"
#include "diskeditor/sve_block.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_file_copy.h"
#include "diskeditor/sve_fill.h"
#include "diskeditor/sve_fill_dlg.h"
#include "diskeditor/sve_goto_dlg.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_history.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_services.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/sve_ui.h"
#include "diskeditor/sve_window_queries.h"
#include "diskeditor/table_links.h"
#include "diskeditor/view_detection.h"
#include "diskmodel/disks/disk.h"
#include "files/posix/current_dir.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXMenuCommand.h"

namespace {

// The result is 1, the toolkit's answer for a handled message, so an update rule can return this
// call directly.
FXint check(FXObject* sender, bool on) {
    sender->handle(nullptr, FXSEL(SEL_COMMAND, on ? FXMenuCommand::ID_CHECK : FXMenuCommand::ID_UNCHECK), nullptr);
    return 1;
}

constexpr uint32_t msg_too_large = 40;
constexpr uint32_t msg_file_exists = 462;
constexpr uint32_t msg_several_sectors = 958;
constexpr uint32_t msg_past_area = 1029;
constexpr FXuint box_question = 3;
constexpr FXuint buttons_yes_no = 0xc;
constexpr FXuint answer_yes = 4;
// The commands of a text field that copy its selection and paste into it.
constexpr FXSelector text_copy = 65;
constexpr FXSelector text_paste = 66;

// Whether a file of that name can be opened for reading.
bool file_exists(const FXWString& name) {
    // Without a current directory, or with an empty name, the answer is false and nothing is
    // opened. The file is only probed: its object is deleted at once, and afterwards the pointer
    // is compared with null but not used.
    rio_dir* dir = current_dir();
    file_object* file = dir && !name.isEmpty() ? dir->open_file(name.text()) : nullptr;
    delete file;
    return file != nullptr;
}

// Sectors past what 32 bits name, or past the area, cannot be reached.
bool reachable(uint64_t sector, uint32_t last) { return sector <= 0xFFFFFFFFu && sector <= last; }

// The long operations of a command show their progress over the view's
// window, and only while they run.
struct progress_over {
    // Declare it in a block of its own that ends before the views are refreshed. The destructor
    // sets the owner to null rather than to an earlier value, so these objects must not be nested.
    // Copying is forbidden because the copy's destructor would clear the owner while the operation
    // still runs.
    progress_over(sve_editor& editor, FXWindow* owner) : editor(editor) { editor.progress_owner = owner; }
    ~progress_over() { editor.progress_owner = nullptr; }
    sve_editor& editor;
    progress_over(const progress_over&) = delete;
    progress_over& operator=(const progress_over&) = delete;
};

}  // namespace

FXint sve_switcher::enableSender(FXObject* sender, bool on) {
    sender->handle(nullptr, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// A null owner is replaced by the view's window. Any answer other than Yes, whatever it is, counts
// as a refusal.
bool sve_switcher::question(uint32_t message, FXWindow* owner) {
    if (!owner) owner = viewWindow();
    return sve_current_ui().messageBox(owner, box_question, FXWString(sve_text(message)), buttons_yes_no) ==
           answer_yes;
}

void sve_switcher::notice(uint32_t message) { info_box(viewWindow(), FXWString(sve_text(message))); }

// The last sector is inclusive: a first sector of 63 with a count of 100 gives 162. An empty area
// gives its first sector, because subtracting 1 from a first sector of 0 would give 0xFFFFFFFF and
// make everything seem reachable.
uint32_t sve_switcher::lastSector() const {
    return sector_count ? uint32_t(uint64_t(first_sector) + sector_count - 1) : first_sector;
}

// False without a view, so code that has passed this test may use the view pointer without testing
// it again.
bool sve_switcher::readable() { return view && view->isSectorReadable(); }

bool sve_switcher::editable() const { return sve_edit_allowed(*editor_, disk); }

FXint sve_switcher::onUpdUndo(FXObject* sender, FXSelector, void*) {
    // The sector is only looked up in the cache. One that is not found there has nothing to undo
    // and leaves the command disabled.
    const sve_sector* s = view ? cache_find(*editor_, cursor) : nullptr;
    return enableSender(sender, s && s->hasChanges());
}

FXint sve_switcher::onUpdView(FXObject* sender, FXSelector sel, void*) {
    // The view commands have consecutive identifiers in the order of the view indexes, so the
    // difference is the index: ID_VIEW_HEX gives 0 and ID_VIEW_FATDIR gives 6. An index of -1,
    // held before a view is chosen, checks no entry. A new view needs its identifier at the
    // matching place.
    return check(sender, viewIndex == int32_t(FXSELID(sel) - ID_VIEW_HEX));
}

FXint sve_switcher::onUpdReadable(FXObject* sender, FXSelector, void*) { return enableSender(sender, readable()); }

FXint sve_switcher::onUpdMark(FXObject* sender, FXSelector, void*) {
    return enableSender(sender, readable() && viewIndex == 0);
}

FXint sve_switcher::onUpdBack(FXObject* sender, FXSelector, void*) { return enableSender(sender, !history.empty()); }

FXint sve_switcher::onUpdCopy(FXObject* sender, FXSelector, void*) {
    // Either kind of selection will do, the view's own or that of a text field inside it, and
    // onCmdCopy takes a different route for each.
    return enableSender(sender,
                       readable() && owns_selection(this) && (view->canUseSelection() || view->foreignSelection()));
}

FXint sve_switcher::onUpdPaste(FXObject* sender, FXSelector, void*) {
    bool on = false;
    if (readable()) {
        // The editor's own block has precedence over text. When the block's type is offered but
        // the block is empty or does not suit this place and view, the command is disabled without
        // trying the text route. onCmdPaste decides in the same order, so change both together.
        if (clipboardOffers(editor_->drag_type)) {
            sve_position place(disk);
            view->getCursor(place);
            on = editor_->clipboard.length != 0 && editor_->clipboard.compatible(place, viewIndex);
        } else if (clipboardOffers(editor_->clip_types[0])) {
            // A text field of a form view holds the keyboard focus.
            FXWindow* w = view->window();
            on = focus_window(getApp()) != w && w->hasFocus();
        }
    }
    return enableSender(sender, on);
}

FXint sve_switcher::onUpdFill(FXObject* sender, FXSelector, void*) {
    return enableSender(sender, readable() && owns_selection(this) && view->canUseSelection());
}

FXint sve_switcher::onUpdFixEntry(FXObject* sender, FXSelector, void*) {
    // A disk without sectors per track has no CHS addresses to repair from.
    return enableSender(sender, viewIndex == view_partition_table && table_entry_at_offset(cursor.offset) >= 0 &&
                                   disk && disk->geometry.sector != 0);
}

FXint sve_switcher::onUpdFindNext(FXObject* sender, FXSelector, void*) {
    return enableSender(sender, readable() && search.length != 0);
}

// The view's edits are applied before the sector is fetched, so the undo starts from a state that
// includes them. The cursor is handed to undoLast, and cursorMoved then brings the view into line
// with it before the views are redrawn.
FXint sve_switcher::onCmdUndo(FXObject*, FXSelector, void*) {
    if (!view || !editable()) return 1;
    view->applyEdits();
    if (sve_sector* s = view->currentSector()) s->undoLast(cursor);
    view->cursorMoved(nullptr);
    sve_control::refreshAll(*editor_);
    focusView();
    return 1;
}

// Where onCmdUndo takes back one step, this drops the changes of the cursor's sector together.
// Changes in other sectors stay.
FXint sve_switcher::onCmdDiscard(FXObject*, FXSelector, void*) {
    if (!view || !editable()) return 1;
    view->applyEdits();
    if (sve_sector* s = view->currentSector()) s->dropChanges();
    sve_control::refreshAll(*editor_);
    focusView();
    return 1;
}

FXint sve_switcher::onCmdWriteSector(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    // A failed write keeps the changed copy and its undo records, so the
    // sector stays changed and is asked about again.
    if (editable())
        if (sve_sector* s = view->currentSector()) s->save();
    sve_control::refreshAll(*editor_);
    focusView();
    return 1;
}

// Edits are applied while the old view still exists, since setView may replace it. The index is
// derived from the identifier as in onUpdView.
FXint sve_switcher::onCmdView(FXObject*, FXSelector sel, void*) {
    if (view) view->applyEdits();
    setView(int32_t(FXSELID(sel) - ID_VIEW_HEX));
    focusView();
    return 1;
}

FXint sve_switcher::onCmdMark(FXObject*, FXSelector, void*) {
    if (readable() && viewIndex == 0) view->toggleMark();
    focusView();
    return 1;
}

FXint sve_switcher::onCmdCopy(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    if (readable() && owns_selection(this)) {
        if (view->canUseSelection()) {
            // The block is captured together with the index of the view it came from, which a
            // later paste checks through compatible. The capture must come before
            // markedToExtending, which changes the state of the selection.
            sve_range run(disk);
            view->getSelection(run);
            editor_->clipboard.capture(run, viewIndex);
            view->markedToExtending();
            // A window has no id until it has been created, and it cannot own the clipboard before
            // that.
            if (id()) acquireClipboard(editor_->clip_types, 2);
        } else if (view->foreignSelection()) {
            // A text field's selection goes through the toolkit's clipboard;
            // the block no longer stands for what was copied last.
            if (FXWindow* owner = getApp()->getSelectionWindow())
                owner->handle(view->window(), FXSEL(SEL_COMMAND, text_copy), nullptr);
            editor_->clipboard.clearBlock();
        }
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdPaste(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    if (!editable()) return 1;
    if (readable()) {
        if (clipboardOffers(editor_->drag_type)) {
            sve_position place(disk);
            view->getCursor(place);
            if (editor_->clipboard.length != 0 && editor_->clipboard.compatible(place, viewIndex)) {
                // A block that stays inside the cursor's sector is pasted without a question. A
                // longer one must pass three tests in turn: the hex view, the user's consent and
                // the end of the area. All of them come before pasteAt, so a refused paste changes
                // no bytes.
                if (editor_->clipboard.crossesSector(cursor)) {
                    // Only the hex view shows bytes beyond one sector.
                    if (viewIndex != view_hex) {
                        notice(msg_past_area);
                        return 1;
                    }
                    if (!question(msg_several_sectors)) {
                        focusView();
                        return 1;
                    }
                    if (!reachable(editor_->clipboard.lastSectorAt(cursor), lastSector())) {
                        notice(msg_past_area);
                        return 1;
                    }
                }
                {
                    progress_over progress(*editor_, view->window());
                    editor_->clipboard.pasteAt(place);
                }
                sve_control::refreshAll(*editor_);
            }
        } else if (clipboardOffers(editor_->clip_types[0])) {
            FXWindow* focus = focus_window(getApp());
            // The view's own window takes no text, so the paste command goes only to another
            // window that has the focus, such as a text field of a form view.
            if (focus && focus != view->window())
                focus->handle(view->window(), FXSEL(SEL_COMMAND, text_paste), nullptr);
        }
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdFill(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    if (readable() && owns_selection(this) && view->canUseSelection()) {
        sve_fill_dlg dialog(view->window());
        uint8_t value = 0;
        // Both the dialog's acceptance and a usable value are needed; otherwise the sectors are
        // left alone.
        if (dialog.execute(PLACEMENT_SCREEN) && dialog.fillValue(value)) {
            sve_range run(disk);
            view->getSelection(run);
            // Equal sectors at both ends mean that the run lies within one sector, and then the
            // user is not asked.
            if (run.prevSector == run.sector || question(msg_several_sectors)) {
                {
                    progress_over progress(*editor_, view->window());
                    fill_range(*editor_, run, value);
                }
                view->startExtending();
                sve_control::refreshAll(*editor_);
            }
        }
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdSaveToFile(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    // Writing a file is an edit of the host's machine: the command does
    // only what its menu entry, made under the edit condition, stands for.
    if (editable() && readable()) {
        // Without a selection the copy starts at the cursor and the dialog is offered a length of
        // 0.
        sve_position start(cursor);
        uint64_t length = 0;
        if (view->hasSelection()) {
            sve_range run(disk);
            view->getSelection(run);
            // The length is taken first, then swap exchanges the two ends of the run, so that
            // start receives the end that was held as the previous place.
            length = run.runLength();
            run.swap();
            start = run;
        }
        // The dialog takes a 32-bit length, so the 64-bit one is tested before it is narrowed. A
        // selection of 8388608 sectors of 512 bytes is 4294967296 bytes, which would become 0.
        if (length > 0xFFFFFFFFu) {
            notice(msg_too_large);
        } else {
            fx_file_dlg dialog(view->window(), &fileParams, uint32_t(length));
            if (dialog.execute(PLACEMENT_SCREEN)) {
                // The range is checked with the byte count in fileParams after the dialog closes,
                // not with the selection's length, because that count is the one range_to_file
                // uses.
                if (!reachable(start.lastSectorOf(fileParams.byteCount), lastSector())) {
                    notice(msg_past_area);
                } else if (!file_exists(fileParams.fileName) || question(msg_file_exists, this)) {
                    progress_over progress(*editor_, view->window());
                    range_to_file(*editor_, fileParams.fileName, start, fileParams.fileOffset,
                                  fileParams.byteCount);
                }
            }
        }
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdLoadFromFile(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    if (!editable()) return 1;
    if (readable()) {
        fx_file_dlg dialog(view->window(), &fileParams);
        if (dialog.execute(PLACEMENT_SCREEN)) {
            // The last sector touched settles both questions: past the area the load is refused,
            // and beyond the cursor's sector it needs the user's consent. Both are settled before
            // the first byte is changed.
            const uint64_t last = cursor.lastSectorOf(fileParams.byteCount);
            if (!reachable(last, lastSector())) {
                notice(msg_past_area);
            } else if (last == cursor.sector || question(msg_several_sectors)) {
                progress_over progress(*editor_, view->window());
                range_from_file(*editor_, fileParams.fileName, cursor, fileParams.fileOffset,
                                fileParams.byteCount);
            }
        }
    }
    sve_control::refreshAll(*editor_);
    focusView();
    return 1;
}

FXint sve_switcher::onCmdFixEntry(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    const int32_t n = table_entry_at_offset(cursor.offset);
    // These are the conditions of onUpdFixEntry, tested again here because the command itself must
    // not rely on its sender having been disabled.
    if (viewIndex != view_partition_table || n < 0 || !disk || disk->geometry.sector == 0) return 1;
    sve_sector* s = readable() ? view->currentSector() : nullptr;
    // The sector must hold all four entries, which keeps the memcpy below inside its data for
    // every n from 0 to 3.
    if (s && s->size() >= table_entries_at + 4 * table_entry_bytes) {
        const uint32_t at = table_entries_at + table_entry_bytes * uint32_t(n);
        // The repair works on a copy, and the result goes back through paste rather than straight
        // into the sector's data, so that it is recorded as a change that can be undone.
        uint8_t entry[table_entry_bytes];
        std::memcpy(entry, s->data() + at, sizeof entry);
        // An entry that is whole already leaves no undo record.
        if (repair_table_entry(entry, *disk, cursor.sector)) s->paste(entry, sizeof entry, cursor, at);
    }
    sve_control::refreshAll(*editor_);
    return 1;
}

FXint sve_switcher::onSelectionLost(FXObject*, FXSelector, void*) {
    if (view) view->clearSelection();
    return 1;
}

FXint sve_switcher::onCmdGoto(FXObject*, FXSelector, void*) {
    if (!view || sector_count == 0) return 1;
    view->applyEdits();
    // The test for an empty area above keeps this subtraction from going below the first sector.
    const uint32_t last = uint32_t(uint64_t(first_sector) + sector_count - 1);
    sve_goto_dlg dialog(view->window(), cursor, first_sector, last);
    if (dialog.execute(PLACEMENT_SCREEN)) {
        // Going to the place shown already still leaves a way back.
        pushHistory();
        sve_position target(cursor);
        dialog.readPosition(target);
        // The history entry has to be made before this move, while the cursor still holds the
        // place to return to.
        cursor.moveTo(target);
        view->cursorMoved(nullptr);
        view->refresh();
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdBack(FXObject*, FXSelector, void*) {
    if (!view || history.empty()) return 1;
    view->applyEdits();
    // The record is only looked at here and stays in the list until the move is known to have
    // succeeded. cursorMoved may put the cursor back, which is why the sectors are compared after
    // it.
    auto* record = static_cast<sve_history*>(history.tail()->element);
    cursor.moveTo(record->place);
    view->cursorMoved(nullptr);
    // A refused move (the user kept the changes of the sector) keeps the
    // record for another try.
    if (cursor.sector != record->place.sector) return 1;
    // The view index is copied out because the record is deleted before setView runs. The view is
    // set last, when the cursor is already in the sector it has to show.
    const int32_t shown = record->view;
    delete history.remove(record);
    setView(shown);
    return 1;
}

FXint sve_switcher::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, 0);
    return 1;
}

// Answering 1 marks the command as handled, so it has no effect and is not passed on.
FXint sve_switcher::onCmdIgnore(FXObject*, FXSelector, void*) { return 1; }
