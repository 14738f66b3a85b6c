#pragma once
// What exists once per editor process, held by one object that sve_init
// makes and sve_exit destroys: the application and the host's permission
// object, the code pages with their converters, the calendar and the date
// and time formats, the lists of open views and cached sectors, the fixed
// font with its cell metrics and drag types, the clipboard block, the
// dialog hooks and the owner of progress dialogs.
#include <cstdint>

#include "diskeditor/codepages.h"
#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/sve_block.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_list.h"
#include "diskeditor/sve_specimen.h"
#include "toolkit/fxdefs.h"

class FXApp;
class FXFont;
class FXWindow;

class sve_editor {
public:
    // Keeps both pointers, reads the code-page lists from the message table
    // and opens their converters, makes the calendar and the formats; all
    // of them go with the editor.
    sve_editor(FXApp* application, sve_specimen* host_permissions);
    ~sve_editor();
    sve_editor(const sve_editor&) = delete;
    sve_editor& operator=(const sve_editor&) = delete;

    FXApp* app;
    // Owned by the host, never deleted by the editor.
    sve_specimen* permissions;

    sve_codepages codepages;
    sve_date_formats dates;

    // The open views (not owning) and the cached sectors (owning): both exist
    // while at least one editor window does, null otherwise.
    sve_list* views = nullptr;
    sve_list* cache = nullptr;
    // Windows that keep the two lists.
    unsigned list_users = 0;
    // Cached sectors freed with the last window while holding changes that
    // no save question named.
    uint32_t unasked_changes_freed = 0;

    // The fixed-pitch font and its cell metrics, made with the first view
    // switcher and released with the last; the editor's drag type and the
    // types its selection offers.
    FXFont* fixed_font = nullptr;
    FXint char_width = 0;
    FXint line_height = 0;
    FXuint drag_type = 0;
    FXuint clip_types[2] = {0, 0};

    // When true a form field that takes the focus moves the cursor to its
    // byte; a form's own focus placing clears it around the focus change.
    bool follow_focus = true;

    // The one block of the process, pasted in any editor window.
    sve_block clipboard;

    // The windows the switcher's commands open through a hook, set by
    // sve_init; while a hook is unset its command opens nothing. While an
    // open dialog is shown, closing the last editor window does not end the
    // editor.
    sve_search_dialog_runner search_dialog = nullptr;
    sve_open_dialog_maker open_new_dialog = nullptr;
    int32_t open_dialogs = 0;

    // Set by the editor window around each long command, null otherwise.
    FXWindow* progress_owner = nullptr;
};

// Called once by the host after the disk model is started and before the
// toolkit is initialised: makes the editor, has the application make its
// collator, and puts the search and open dialogs in their hooks.
sve_editor& sve_init(FXApp* app, sve_specimen* permissions);
// Called once when the host's application object goes: destroys the editor.
void sve_exit();

// The editor between sve_init and sve_exit, null outside. For the code that
// toolkit messages and the services' seam reach with nothing to carry it.
sve_editor* sve_running_editor();

// Each editor window opens the two lists when it is built and closes them
// when it goes; the last close deletes every cached sector with its copies
// and undo records.
void sve_lists_open(sve_editor& editor);
void sve_lists_close(sve_editor& editor);

// Called when the last editor window has closed, before its views free the
// cache with their windows: counts every cached sector still holding changes
// that no save question named, since those go unasked.
void sve_cache_note_last_close(sve_editor& editor);
