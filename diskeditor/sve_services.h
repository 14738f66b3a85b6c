#pragma once
// The one progress dialog of the long operations, shown over the editor's
// progress owner like their error boxes, and the editor's message boxes.
#include <cstdint>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class FXWindow;
class sve_editor;

// Opens the progress dialog over the editor's progress owner (the window
// of the command that runs, null outside) with a title and the
// operation's cancel flag, which its cancel button sets.
void progress_start(const sve_editor& editor, const FXWString& title, FXuchar* cancel);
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
// The same over the editor's progress owner.
void owner_info_box(const sve_editor& editor, const FXWString& text);
// The box that names a sector that could not be read.
void read_error_box(FXWindow* owner, uint32_t sector);
