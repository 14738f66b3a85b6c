#pragma once
// The owner window of progress dialogs and of the error boxes of long
// operations, and the editor's message boxes.
#include <cstdint>

#include "toolkit/FXWString.h"

class FXWindow;

// Set by the editor window around each long command, null otherwise.
extern FXWindow* sve_progress_owner;
void set_progress_owner(FXWindow* owner);

// An information box with one button.
void info_box(FXWindow* owner, const FXWString& text);
// The box that names a sector that could not be read.
void read_error_box(FXWindow* owner, uint32_t sector);
