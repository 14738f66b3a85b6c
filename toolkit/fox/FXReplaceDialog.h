#pragma once
// The replace dialog: a search text, a replacement text, an ignore-case
// choice and a direction, with Replace (answers REPLACE and closes), Replace
// all (REPLACE_ALL), Replace next and Replace previous (REPLACE_NEXT, the
// direction set forward or backward; the caller replaces and runs the
// dialog again) and Cancel (DONE). Return in a text field is Replace. The
// texts and choices stay from one run to the next. The search dialog is
// the same without the replacement row and Replace all.
#include "toolkit/FXDialogBox.h"
#include "toolkit/fxsearchflags.h"

class FXIcon;
class FXTextField;
class FXLabel;
class FXCheckButton;
class FXRadioButton;
class FXButton;

class FXReplaceDialog : public FXDialogBox {
    FXDECLARE(FXReplaceDialog)
protected:
    FXLabel* searchlabel;
    FXTextField* searchtext;
    FXLabel* replacelabel;
    FXTextField* replacetext;
    FXCheckButton* ignorecase;
    FXRadioButton* forward;
    FXRadioButton* backward;
    FXButton* accept;
    FXButton* every;

    FXReplaceDialog();
    // The search dialog's form: no replacement row, no Replace all, and
    // its own button texts.
    struct texts {
        const char16_t* accept;
        const char16_t* next;
        const char16_t* previous;
    };
    FXReplaceDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic, FXuint opts, FXint x, FXint y, FXint w,
                    FXint h, FXbool replacing, const texts& labels);

public:
    // Answers of execute.
    enum : FXuint {
        DONE = 0,
        SEARCH = 1,
        REPLACE = 1,
        SEARCH_NEXT = 2,
        REPLACE_NEXT = 2,
        REPLACE_ALL = 3,
    };
    enum : FXuint {
        ID_ALL = 61,
        ID_NEXT,
        ID_PREV,
        ID_LAST,
    };

    FXReplaceDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic = NULL, FXuint opts = 0, FXint x = 0,
                    FXint y = 0, FXint w = 0, FXint h = 0);

    // The search text has the focus when the run starts.
    FXuint execute(FXuint placement = PLACEMENT_CURSOR) override;

    void setSearchText(const FXWString& text);
    FXWString getSearchText() const;
    void setReplaceText(const FXWString& text);
    FXWString getReplaceText() const;
    // SEARCH_BACKWARD and SEARCH_IGNORECASE; other bits are not kept (the
    // dialogs offer no wrapping: the caller adds SEARCH_WRAP itself).
    void setSearchMode(FXuint mode);
    FXuint getSearchMode() const;

    FXint onCmdAll(FXObject*, FXSelector, void*);
    FXint onCmdNext(FXObject*, FXSelector, void*);

private:
    void build(FXIcon* ic, FXbool replacing, const texts& labels);
    void setBackward(FXbool back);
};
