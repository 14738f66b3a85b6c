// The switcher's commands that move the cursor or open the editor's other
// windows: search and find next, the links of a partition table, open,
// close all, about and disk properties.
#include <memory>
#include <vector>

#include "diskeditor/disk_prop_dlg.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_search.h"
#include "diskeditor/sve_services.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/sve_ui.h"
#include "diskeditor/table_links.h"
#include "diskeditor/view_detection.h"
#include "diskmodel/disks/disk.h"
#include "files/resources/resource_opener.h"
#include "framework/about_box.h"
#include "toolkit/FXApp.h"
#include "toolkit/fox/FXPNGIcon.h"

namespace {

constexpr uint32_t msg_product = 308;
constexpr int32_t link_at_426 = 4;

// The about picture, read once and kept for the process.
struct about_picture {
    std::uint32_t length = 0;
    std::unique_ptr<std::uint8_t[]> bytes{read_resource("about_sve.png", &length)};
};

}  // namespace

bool sve_switcher::tableLink(int32_t n, uint32_t& target, uint8_t& type) {
    if (!readable()) return false;
    sve_sector* s = view->currentSector();
    if (!s || s->size() < table_entries_at + 4 * table_entry_bytes) return false;
    const uint8_t* bytes = s->data();
    type = 0;
    if (n == link_at_426) {
        target = linked_sector(bytes);
    } else {
        type = table_entry_type(bytes, uint32_t(n));
        target = table_entry_start(bytes, uint32_t(n), *disk, cursor.sector);
    }
    return true;
}

FXint sve_switcher::onUpdFollowEntry(FXObject* sender, FXSelector sel, void*) {
    uint32_t target = 0;
    uint8_t type = 0;
    const bool on = tableLink(int32_t(FXSELID(sel) - ID_FOLLOW_ENTRY), target, type) && isJumpTarget(target);
    return enableSender(sender, on);
}

FXint sve_switcher::onUpdFollowLink(FXObject* sender, FXSelector, void*) {
    uint32_t target = 0;
    uint8_t type = 0;
    return enableSender(sender, tableLink(link_at_426, target, type) && isJumpTarget(target));
}

FXint sve_switcher::onCmdFollowEntry(FXObject*, FXSelector sel, void*) {
    uint32_t target = 0;
    uint8_t type = 0;
    if (!view) return 1;
    view->applyEdits();
    if (tableLink(int32_t(FXSELID(sel) - ID_FOLLOW_ENTRY), target, type)) {
        // A link to the next extended table opens in the table view,
        // whatever else the target's bytes look like.
        followExtended = type == 0x05 || type == 0x0F;
        goToSector(target);
        followExtended = false;
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdFollowLink(FXObject*, FXSelector, void*) {
    uint32_t target = 0;
    uint8_t type = 0;
    if (!view) return 1;
    view->applyEdits();
    if (tableLink(link_at_426, target, type)) goToSector(target);
    focusView();
    return 1;
}

FXint sve_switcher::onCmdFollowAtCursor(FXObject* sender, FXSelector, void* data) {
    const int32_t n = table_entry_at_offset(cursor.offset);
    if (viewIndex != view_partition_table || n < 0) return 1;
    return onCmdFollowEntry(sender, FXSEL(SEL_COMMAND, ID_FOLLOW_ENTRY + FXSelector(n)), data);
}

FXint sve_switcher::onCmdSearch(FXObject*, FXSelector, void*) {
    if (!view) return 1;
    view->applyEdits();
    if (readable() && editor_->search_dialog) {
        // The dialog may change the pattern: its table is made again.
        search.dropTable();
        if (editor_->search_dialog(*editor_, this, search, disk->sector_size)) findNext(false);
    }
    focusView();
    return 1;
}

FXint sve_switcher::onCmdFindNext(FXObject*, FXSelector, void*) {
    findNext(true);
    return 1;
}

void sve_switcher::findNext(bool from_next) {
    if (!view) return;
    view->applyEdits();
    if (!readable() || search.length == 0) {
        focusView();
        return;
    }
    // The search starts one byte on, but the cursor stays where it is until
    // the result is taken: a changed sector the cursor leaves is asked
    // about even when that byte already lies in the next sector.
    sve_position from(cursor);
    if (from_next && !from.nextByte(lastSector())) {
        focusView();
        return;
    }
    sve_position result(disk);
    bool found = false;
    {
        editor_->progress_owner = view->window();
        found = search_range(*editor_, result, from, lastSector(), search, search.isUtf16(editor_->codepages),
                             sve_current_ui().collator());
        editor_->progress_owner = nullptr;
    }
    const bool other_sector = result.sector != cursor.sector;
    cursor.moveTo(result);
    view->cursorMoved(nullptr);
    if (cursor.sector == result.sector && cursor.offset == result.offset) {
        view->anchor.moveTo(cursor);
        if (found) {
            if (search.length > 1) view->anchor.forward(search.length - 1, lastSector());
            view->startExtending();
        }
        view->refresh();
        // The history keeps the place the search started from.
        if (other_sector) {
            cursor.swap();
            pushHistory();
            cursor.swap();
        }
    }
    focusView();
}

FXint sve_switcher::onCmdOpen(FXObject*, FXSelector, void*) {
    if (view) view->applyEdits();
    if (editor_->open_new_dialog) editor_->open_new_dialog(*editor_);
    return 1;
}

FXint sve_switcher::onCmdCloseAll(FXObject*, FXSelector, void*) {
    // Only an editor of its own closes its windows itself.
    if (!editor_->permissions || !editor_->permissions->isStandalone() || !editor_->views) return 1;
    editor_->open_dialogs = 0;
    for (sve_list::node* n = editor_->views->head(); n; n = n->next)
        static_cast<sve_control*>(n->element)->applyEdits();
    const std::vector<sve_sector*> changed = cache_changed_sectors(*editor_, nullptr);
    if (!changed.empty()) {
        for (sve_list::node* n = editor_->cache->head(); n; n = n->next)
            static_cast<sve_sector*>(n->element)->asked = true;
        const FXint answer = sve_current_ui().askSave(viewWindow() ? viewWindow() : this, nullptr);
        if (answer != 0 && answer != 1) return 1;
        const bool written = sve_carry_out_answer(changed, answer);
        sve_control::refreshAll(*editor_);
        // A sector that could not be written keeps every window open.
        if (!written) return 1;
    }
    while (editor_->views && !editor_->views->empty()) {
        auto* first = static_cast<sve_control*>(editor_->views->head()->element);
        first->closeWindow();
        // A window that stays (its close refused) ends the loop.
        if (editor_->views && !editor_->views->empty() && editor_->views->head()->element == first) break;
    }
    return 1;
}

FXint sve_switcher::onCmdAbout(FXObject*, FXSelector, void*) {
    static const about_picture picture;
    const bool edits = editor_->permissions && editor_->permissions->canEdit();
    FXPNGIcon icon(getApp(), picture.bytes.get(), picture.length, 0, 0x18, 1, 1);
    showAboutBox(viewWindow(), FXWString(sve_text(msg_product)), edits ? 0x3 : 0x13, 6, 0, 350, &icon, FXWString());
    return 1;
}

FXint sve_switcher::onCmdDiskProperties(FXObject*, FXSelector, void*) {
    disk_prop_dlg::show(viewWindow(), diskNumber);
    return 1;
}
