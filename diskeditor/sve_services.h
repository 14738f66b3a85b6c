#pragma once
// The owner window of progress dialogs and of the error boxes of long
// operations, the one progress dialog of those operations, and the
// editor's message boxes.
#include <cstdint>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class FXWindow;

// The running editor's progress owner: set by the editor window around each
// long command, null otherwise.
FXWindow* current_progress_owner();
void set_progress_owner(FXWindow* owner);

// Opens the progress dialog over the progress owner with a title and the
// operation's cancel flag, which its cancel button sets.
void progress_start(const FXWString& title, FXuchar* cancel);
// One more step of the bar (of 100); pending events are processed, which
// is when a click on cancel arrives.
void progress_step();
// Shows how much is left.
void progress_message(FXlong count);
// Closes the dialog; nothing when none is open.
void progress_end();
// Whether a progress dialog is open, and its steps so far.
bool progress_open();
FXint progress_count();

// An information box with one button.
void info_box(FXWindow* owner, const FXWString& text);
// The same over the progress owner.
void owner_info_box(const FXWString& text);
// The box that names a sector that could not be read.
void read_error_box(FXWindow* owner, uint32_t sector);
