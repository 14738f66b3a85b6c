/*
 * Owns the process's single editor and decides when its shared lists live. sve_init builds the
 * editor and fills its dialog hooks; windows then open and close the view and cache lists by a use
 * count, and sve_exit destroys the editor.
 */
#include "diskeditor/sve_editor.h"

#include <memory>

#include "diskeditor/sve_open_dlg.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_search_dlg.h"
#include "diskeditor/sve_ui.h"
#include "diskmodel/disks/disk.h"

namespace {
// The one editor of the process, between sve_init and sve_exit.
std::unique_ptr<sve_editor> running;
}  // namespace

// The clipboard gets a reference to an editor still being built, so its constructor may rely only
// on members declared before it.
sve_editor::sve_editor(FXApp* application, sve_specimen* host_permissions)
    : app(application), permissions(host_permissions), clipboard(*this) {}

sve_editor::~sve_editor() = default;

sve_editor* sve_running_editor() { return running.get(); }

bool sve_edit_allowed(const sve_editor& editor, const stddisk* disk) {
    return disk && editor.permissions && editor.permissions->canEdit() && disk->writable;
}

sve_editor& sve_init(FXApp* app, sve_specimen* permissions) {
    running = std::make_unique<sve_editor>(app, permissions);
    sve_current_ui().collator();
    running->search_dialog = run_search_dlg;
    running->open_new_dialog = [](sve_editor& editor) { sve_show_open_dialog(editor); };
    return *running;
}

// reset() clears the pointer before deleting, so sve_running_editor answers null while the
// destructor runs.
void sve_exit() { running.reset(); }

void sve_cache_note_last_close(sve_editor& editor) {
    for (sve_list::node* n = editor.cache ? editor.cache->head() : nullptr; n; n = n->next) {
        const auto* s = static_cast<const sve_sector*>(n->element);
        if (s->hasChanges() && !s->asked) ++editor.unasked_changes_freed;
    }
}

void sve_lists_open(sve_editor& editor) {
    if (editor.list_users++ == 0) {
        editor.views = new sve_list(false);
        editor.cache = new sve_list(true);
    }
}

void sve_lists_close(sve_editor& editor) {
    // With two users the first close only lowers the count to 1; the second deletes the lists. A
    // count of 0 is left alone, since lowering it would wrap.
    if (editor.list_users == 0 || --editor.list_users != 0) return;
    delete editor.views;
    editor.views = nullptr;
    delete editor.cache;
    editor.cache = nullptr;
}
