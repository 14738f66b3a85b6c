// The switcher's editing and navigation commands and the rules that enable
// their menu entries and buttons.
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_goto_dlg.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_history.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_switcher.h"
#include "toolkit/FXMenuCommand.h"

namespace {

FXint set_enabled(FXObject* sender, bool on) {
    sender->handle(nullptr, FXSEL(SEL_COMMAND, on ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

FXint check(FXObject* sender, bool on) {
    sender->handle(nullptr, FXSEL(SEL_COMMAND, on ? FXMenuCommand::ID_CHECK : FXMenuCommand::ID_UNCHECK), nullptr);
    return 1;
}

}  // namespace

bool sve_switcher::readable() { return view && view->isSectorReadable(); }

bool sve_switcher::editable() const { return sve_edit_allowed(disk); }

FXint sve_switcher::onUpdUndo(FXObject* sender, FXSelector, void*) {
    const sve_sector* s = view ? cache_find(cursor) : nullptr;
    return set_enabled(sender, s && s->hasChanges());
}

FXint sve_switcher::onUpdView(FXObject* sender, FXSelector sel, void*) {
    return check(sender, viewIndex == int32_t(FXSELID(sel) - ID_VIEW_HEX));
}

FXint sve_switcher::onUpdReadable(FXObject* sender, FXSelector, void*) { return set_enabled(sender, readable()); }

FXint sve_switcher::onUpdMark(FXObject* sender, FXSelector, void*) {
    return set_enabled(sender, readable() && viewIndex == 0);
}

FXint sve_switcher::onUpdBack(FXObject* sender, FXSelector, void*) { return set_enabled(sender, !history.empty()); }

FXint sve_switcher::onCmdUndo(FXObject*, FXSelector, void*) {
    if (!view || !editable()) return 1;
    view->applyEdits();
    if (sve_sector* s = view->currentSector()) s->undoLast(cursor);
    view->cursorMoved(nullptr);
    sve_control::refreshAll();
    focusView();
    return 1;
}

FXint sve_switcher::onCmdDiscard(FXObject*, FXSelector, void*) {
    if (!view || !editable()) return 1;
    view->applyEdits();
    if (sve_sector* s = view->currentSector()) s->dropChanges();
    sve_control::refreshAll();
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
    sve_control::refreshAll();
    focusView();
    return 1;
}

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

FXint sve_switcher::onCmdGoto(FXObject*, FXSelector, void*) {
    if (!view || sector_count == 0) return 1;
    view->applyEdits();
    const uint32_t last = uint32_t(uint64_t(first_sector) + sector_count - 1);
    sve_goto_dlg dialog(view->window(), cursor, first_sector, last);
    if (dialog.execute(PLACEMENT_SCREEN)) {
        // Going to the place shown already still leaves a way back.
        pushHistory();
        sve_position target(cursor);
        dialog.readPosition(target);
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
    auto* record = static_cast<sve_history*>(history.tail()->element);
    cursor.moveTo(record->place);
    view->cursorMoved(nullptr);
    // A refused move (the user kept the changes of the sector) keeps the
    // record for another try.
    if (cursor.sector != record->place.sector) return 1;
    const int32_t shown = record->view;
    delete history.remove(record);
    setView(shown);
    return 1;
}

FXint sve_switcher::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, 0);
    return 1;
}

FXint sve_switcher::onCmdIgnore(FXObject*, FXSelector, void*) { return 1; }
