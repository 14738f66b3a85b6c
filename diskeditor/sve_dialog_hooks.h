#pragma once
// The editor's windows that the switcher's commands open through a hook:
// the search dialog and the open dialog are made by their own code, which
// puts its function in place. While a hook is unset its command opens
// nothing.
#include <cstdint>

class FXWindow;
class sve_pattern;

// Runs the search dialog modally over the owner on the window's pattern
// and the disk's sector size; whether it was accepted.
using sve_search_dialog_runner = bool (*)(FXWindow* owner, sve_pattern& pattern, uint32_t sector_size);
extern sve_search_dialog_runner sve_search_dialog;

// Makes and shows a new open dialog, which is not modal.
using sve_open_dialog_maker = void (*)();
extern sve_open_dialog_maker sve_open_new_dialog;

// The open dialogs shown at the moment: while one is, closing the last
// editor window does not end the editor.
extern int32_t sve_open_dialogs;
