#pragma once
// The editor's help: one text of the message table per topic, shown
// read-only in a modal dialog with one closing button.
#include "toolkit/FXDialogBox.h"

// Topics: 0 the editor window, 1 the open dialog, 2 the fill dialog, 3 and
// 4 loading a file and saving into one, 5 the search dialog, 6 the go-to
// dialog.
enum : FXint {
    help_editor = 0,
    help_open = 1,
    help_fill = 2,
    help_load_file = 3,
    help_save_file = 4,
    help_search = 5,
    help_goto = 6,
};

class sve_help_dlg : public FXDialogBox {
public:
    // A null text shows the empty text.
    sve_help_dlg(FXWindow* owner, const char16_t* text);
    ~sve_help_dlg() override;
};

// Nothing for a topic outside 0 to 6 or one whose message has no text.
void showHelp(FXWindow* owner, FXint topic);
// Runs the dialog centred on the screen and deletes it.
void showHelpText(FXWindow* owner, const char16_t* text);
