#pragma once
// What exists once per editor process: the application, the host's
// permission object, the calendar and the date and time formats, and the
// lists of open views and cached sectors.
#include <unicode/calendar.h>
#include <unicode/datefmt.h>

#include "diskeditor/sve_list.h"
#include "diskeditor/sve_specimen.h"

class FXApp;

extern FXApp* sve_app;
extern sve_specimen* sve_permissions;

// Default time zone and locale, fields cleared, lenient parsing off.
extern icu::Calendar* sve_calendar;
// Short date and medium time styles of the default locale.
extern icu::DateFormat* sve_date_format;
extern icu::DateFormat* sve_time_format;

// The open views (not owning) and the cached sectors (owning): both exist
// while at least one editor window does. Null otherwise.
extern sve_list* sve_views;
extern sve_list* sve_cache;

// Called once by the host after the disk model is started and before the
// toolkit is initialised: keeps both pointers, opens the code-page
// converters, makes the calendar and the formats, and has the application
// make its collator; puts the search dialog in its hook.
void sve_init(FXApp* app, sve_specimen* permissions);
// Called once when the host's application object goes: closes the
// converters and deletes the calendar and the formats.
void sve_exit();

// Each editor window opens the two lists when it is built and closes them
// when it goes; the last close deletes every cached sector with its copies
// and undo records.
void sve_lists_open();
void sve_lists_close();

// Called when the last editor window has closed, before its views free the
// cache with their windows: notes every cached sector still holding changes
// that no save question named, since those go unasked.
void sve_cache_note_last_close();

namespace sve_cache_testing {
// The sectors noted so, since the program started (or the last reset).
uint32_t unasked_changes_freed();
void reset_unasked_changes_freed();
}  // namespace sve_cache_testing
