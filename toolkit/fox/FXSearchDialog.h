#pragma once
// The search dialog: a search text, an ignore-case choice and a direction,
// with Search (answers SEARCH and closes), Next and Previous (SEARCH_NEXT,
// the direction set forward or backward; the caller searches and runs the
// dialog again) and Cancel (DONE).
#include "toolkit/fox/FXReplaceDialog.h"

class FXSearchDialog : public FXReplaceDialog {
    FXDECLARE(FXSearchDialog)
protected:
    FXSearchDialog() {}

public:
    FXSearchDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic = NULL, FXuint opts = 0, FXint x = 0,
                   FXint y = 0, FXint w = 0, FXint h = 0);
};
