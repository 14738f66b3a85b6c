/*
 * Keeps a view's selection, shared cursor and sector changes in step. A view moves the cursor,
 * then calls cursorMoved, which settles the selection, lets changeSector ask about unsaved
 * changes, and last scrolls and redraws the cursor. Both methods use cursor->swap() to act for a
 * moment on the place that was left. Starting a selection first clears those of all open views.
 */
#include "diskeditor/sve_control.h"

#include <cstring>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_ui.h"
#include "diskeditor/sve_view_host.h"
#include "toolkit/FXWindow.h"

namespace {

// The identifier the repeat chore is sent with (the toolkit's auto-scroll).
constexpr FXSelector repeat_chore_id = 13;

// The save question's answers.
constexpr int32_t answer_save = 0;
constexpr int32_t answer_discard = 1;
constexpr int32_t answer_keep = 2;

}  // namespace

// The initialisers read the parameter switcher, which hides the member of that name. last is
// inclusive, so first 100 with count 50 gives 149; it needs first set before it, as the
// declaration order ensures.
sve_control::sve_control(sve_view_host* switcher)
    : disk(switcher->editedDisk()),
      first(switcher->firstSector()),
      last(uint32_t(uint64_t(first) + switcher->sectorCount() - 1)),
      count(switcher->sectorCount()),
      cursor(switcher->sharedCursor()),
      anchor(disk),
      switcher(switcher) {}

// A timer or chore left pending could send its message to a view that is gone.
sve_control::~sve_control() { stopRepeat(); }

sve_sector* sve_control::currentSector() { return cache_sector_for(editor(), *cursor); }

void sve_control::releaseCurrentSector() { cache_release(editor(), *cursor, true); }

bool sve_control::isSectorReadable() {
    sve_sector* s = currentSector();
    if (!s) return false;
    // The flag means something only once the sector was read.
    s->data();
    return s->readable;
}

// The early return matters to clearAllSelections: a view without a selection neither releases the
// switcher's nor redraws.
void sve_control::clearSelection() {
    if (!hasSelection()) return;
    extending = false;
    marked = false;
    switcher->releaseSelection();
    showSelection();
}

// The flags are set after the clearing, which covers this view too and would reset them.
void sve_control::startExtending() {
    clearAllSelections(editor());
    extending = true;
    marked = false;
    acquireSelection();
}

void sve_control::startMarked() {
    clearAllSelections(editor());
    marked = true;
    extending = false;
    acquireSelection();
}

void sve_control::markedToExtending() {
    if (marked && !extending) {
        marked = false;
        extending = true;
    }
}

void sve_control::toggleMark() {
    if (!isSectorReadable()) {
        clearSelection();
        return;
    }
    // The first call puts the anchor at the cursor; the next turns the marked selection into an
    // extending one and leaves the anchor alone.
    if (!marked) {
        anchor.moveTo(*cursor);
        startMarked();
        refresh();
    } else {
        startExtending();
    }
}

void sve_control::acquireSelection() { switcher->acquireSelection(); }

bool sve_control::canUseSelection() { return switcher->selectionHeld() && !isSelectionEmpty(); }

bool sve_control::foreignSelection() { return switcher->selectionHeld() && !hasSelection(); }

bool sve_control::otherViewOn(const stddisk* on, uint32_t sector_number) const {
    const sve_list* views = editor().views;
    if (!views) return false;
    for (sve_list::node* n = views->head(); n; n = n->next) {
        auto* view = static_cast<sve_control*>(n->element);
        // After a move, a view sharing this cursor is compared by its new sector, so it does not
        // count as standing on the one left.
        if (view == this || !view->cursor) continue;
        if (view->cursor->disk == on && view->cursor->sector == sector_number) return true;
    }
    return false;
}

void sve_control::cursorMoved(sve_form* hint) {
    if (!isSectorReadable()) {
        // Nothing to select here; the sector left is still asked about.
        clearSelection();
    } else if (!shift) {
        if (extending && !dragging) {
            clearSelection();
            // Redraws the area the cursor left.
            cursor->swap();
            refresh();
            cursor->swap();
        }
        if (!extending && !dragging && !marked && switcher->selectionHeld()) switcher->releaseHeldSelection();
    } else if (marked) {
        startExtending();
    } else if (!extending) {
        startExtending();
        // When shift moves the cursor from offset 10 to 11, the swap puts it back at 10 for a
        // moment, so the anchor takes the place where the selection begins.
        cursor->swap();
        anchor.moveTo(*cursor);
        cursor->swap();
        refresh();
        ensureCursorVisible(hint);
        return;
    }

    // The flag is set around ensureCursorVisible below, so a cursor move made while scrolling does
    // not run the sector change again.
    if (!inCursorUpdate && cursor->sector != cursor->prevSector &&
        (!hint || switcher->currentViewIndex() != sve_fat_directory_view)) {
        if (!changeSector()) return;
        if (hasSelection()) refresh();
    }

    switcher->showOffsetStatus();
    updateCursor(false);
    inCursorUpdate = true;
    ensureCursorVisible(hint);
    inCursorUpdate = false;
    updateCursor(true);
}

bool sve_control::changeSector() {
    if (otherViewOn(cursor->disk, cursor->prevSector)) {
        switcher->showSectorStatus();
        return true;
    }
    // Until the second swap the cursor stands on the sector being left, which applyEdits,
    // currentSector and the release work on. The keep answer returns in between and so leaves the
    // cursor there.
    cursor->swap();
    applyEdits();
    sve_sector* leaving = currentSector();
    if (leaving && leaving->hasChanges() && askSave(leaving) == answer_keep) return false;

    // Copied out before the release, after which the old sector may no longer exist.
    uint32_t kinds[sve_sector::entries_per_sector] = {};
    if (leaving) std::memcpy(kinds, leaving->entryKinds, sizeof kinds);
    releaseCurrentSector();
    cursor->swap();

    if (sve_sector* arriving = currentSector()) std::memcpy(arriving->entryKinds, kinds, sizeof kinds);
    sectorChanged();
    switcher->showSectorStatus();
    refresh();
    return true;
}

int32_t sve_control::askSave(sve_sector* sector) { return askSave(std::vector<sve_sector*>{sector}); }

int32_t sve_control::askSave(const std::vector<sve_sector*>& sectors) {
    if (sectors.empty()) return answer_discard;
    // A question raised while one is open answers keep, so it saves and drops nothing.
    if (asking) return answer_keep;
    asking = true;
    releaseGrab();
    stopRepeat();
    dragging = false;
    // sve_cache_note_last_close counts only changed sectors without this flag.
    for (sve_sector* s : sectors) s->asked = true;
    const int32_t answer = sectors.size() == 1 ? sve_current_ui().askSave(window(), sectors.front())
                                               : sve_current_ui().askSaveList(window(), sectors);
    asking = false;
    // A sector that could not be written keeps its changes, and the cursor
    // or the window stays with them.
    return sve_carry_out_answer(sectors, answer) ? answer : answer_keep;
}

bool sve_carry_out_answer(const std::vector<sve_sector*>& sectors, int32_t answer) {
    bool written = true;
    for (sve_sector* s : sectors) {
        if (!s->hasChanges()) continue;
        // save() stands first in the && so that it runs even after a failure: if the second of
        // three saves fails, the third is still tried and the result stays false.
        if (answer == answer_save)
            written = s->save() && written;
        else if (answer == answer_discard)
            s->dropChanges();
    }
    return written;
}

void sve_control::refreshAll(sve_editor& editor) {
    if (!editor.views) return;
    for (sve_list::node* n = editor.views->head(); n; n = n->next)
        static_cast<sve_control*>(n->element)->refresh();
}

void sve_control::clearAllSelections(sve_editor& editor) {
    if (!editor.views) return;
    for (sve_list::node* n = editor.views->head(); n; n = n->next)
        static_cast<sve_control*>(n->element)->clearSelection();
}

void sve_control::closeWindow() {
    sve_specimen* permissions = editor().permissions;
    if (!permissions || !permissions->isStandalone()) return;
    FXWindow* view = window();
    FXWindow* top = view ? view->getShell() : nullptr;
    if (top) top->handle(view, FXSEL(SEL_CLOSE, 0), nullptr);
}

void sve_control::startRepeat(FXint milliseconds, FXObject* target, FXSelector id) {
    // Both must be cleared before a new repeat can start, so repeats never pile up.
    if (timer || chore) return;
    timerMessage = FXSEL(SEL_TIMEOUT, id);
    timer = sve_current_ui().addTimeout(milliseconds, target, id);
    chore = sve_current_ui().addChore(target, repeat_chore_id);
}

void sve_control::stopRepeat() {
    if (timer) timer = sve_current_ui().removeTimeout(timer);
    if (chore) chore = sve_current_ui().removeChore(chore);
    timer = nullptr;
    chore = nullptr;
}
