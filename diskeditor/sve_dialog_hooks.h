#pragma once
// The editor's windows that the switcher's commands open through a hook
// of the editor: the search dialog and the open dialog are made by their
// own code, which sve_init puts in place. While a hook is unset its command
// opens nothing.
#include <cstdint>

class FXWindow;
class sve_editor;
class sve_pattern;

// Runs the editor's search dialog modally over the owner on the window's
// pattern and the disk's sector size; whether it was accepted.
using sve_search_dialog_runner = bool (*)(sve_editor& editor, FXWindow* owner, sve_pattern& pattern,
                                          uint32_t sector_size);

// Makes and shows a new open dialog, which is not modal.
using sve_open_dialog_maker = void (*)(sve_editor& editor);
