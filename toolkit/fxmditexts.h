#pragma once
// The texts of the MDI title buttons, the window button and the window
// menu. They live in the program's message file: each program numbers its
// eleven texts from a first number of its own, which the toolkit takes from
// the program's message profile or from fxSetMDITextBase. A missing text,
// or no numbering, reads empty.
#include "toolkit/FXWString.h"

// The eleven texts, in their order in the message files.
enum FXMDIText : FXint {
    MDI_TEXT_CLOSE_BUTTON = 0,
    MDI_TEXT_MAXIMIZE_BUTTON = 1,
    MDI_TEXT_WINDOW_BUTTON_TIP = 2,
    MDI_TEXT_MINIMIZE_BUTTON = 3,
    MDI_TEXT_RESTORE_BUTTON = 4,
    MDI_TEXT_MENU_CLOSE = 5,
    MDI_TEXT_MENU_MAXIMIZE = 6,
    MDI_TEXT_MENU_MINIMIZE = 7,
    MDI_TEXT_MENU_NEXT = 8,
    MDI_TEXT_MENU_PREVIOUS = 9,
    MDI_TEXT_MENU_RESTORE = 10,
    MDI_TEXT_COUNT = 11,
};

// Sets the message number of the first text; a negative number (the
// start) falls back to the program's message profile.
void fxSetMDITextBase(FXint first);
FXint fxGetMDITextBase();

// The text from the program's message table.
FXWString fxMDIText(FXMDIText which);
