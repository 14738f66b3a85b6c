/*
 * Holds the editor's process-wide objects and controls how long they live. sve_init sets up ICU
 * before the converters, calendar and formats that use it, and sve_exit releases them. The view
 * and cache lists have a separate lifetime, counted by their users.
 */
#include "diskeditor/sve_globals.h"

#include "diskeditor/codepages.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_open_dlg.h"
#include "diskeditor/sve_search_dlg.h"
#include "diskeditor/sve_ui.h"
#include "diskmodel/disks/disk.h"
#include "files/text/icu_setup.h"

FXApp* sve_app = nullptr;
sve_specimen* sve_permissions = nullptr;
icu::Calendar* sve_calendar = nullptr;
icu::DateFormat* sve_date_format = nullptr;
icu::DateFormat* sve_time_format = nullptr;
sve_list* sve_views = nullptr;
sve_list* sve_cache = nullptr;

namespace {
unsigned list_users = 0;
}

// The null test on the permission object refuses edits before sve_init and after sve_exit.
bool sve_edit_allowed(const stddisk* disk) {
    return disk && sve_permissions && sve_permissions->canEdit() && disk->writable;
}

void sve_init(FXApp* app, sve_specimen* permissions) {
    sve_app = app;
    sve_permissions = permissions;
    prepare_icu();
    codepages_open();
    UErrorCode status = U_ZERO_ERROR;
    sve_calendar = icu::Calendar::createInstance(status);
    if (U_FAILURE(status)) {
        delete sve_calendar;
        sve_calendar = nullptr;
    }
    if (sve_calendar) {
        // Clearing drops the current time, so unset fields don't leak into a date; without
        // lenience 31 February is an error instead of a day in March.
        sve_calendar->clear();
        sve_calendar->setLenient(false);
    }
    sve_date_format = icu::DateFormat::createDateInstance(icu::DateFormat::kShort);
    sve_time_format = icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium);
    sve_current_ui().collator();
    sve_search_dialog = run_search_dlg;
    sve_open_new_dialog = [] { sve_show_open_dialog(); };
}

void sve_exit() {
    codepages_close();
    delete sve_calendar;
    sve_calendar = nullptr;
    delete sve_date_format;
    sve_date_format = nullptr;
    delete sve_time_format;
    sve_time_format = nullptr;
    sve_app = nullptr;
    sve_permissions = nullptr;
}

void sve_lists_open() {
    if (list_users++ == 0) {
        sve_views = new sve_list(false);
        sve_cache = new sve_list(true);
    }
}

void sve_lists_close() {
    // With two users the first close only lowers the count to 1 and the second deletes the lists.
    // A close at zero returns before the unsigned count could wrap.
    if (list_users == 0 || --list_users != 0) return;
    delete sve_views;
    sve_views = nullptr;
    delete sve_cache;
    sve_cache = nullptr;
}
