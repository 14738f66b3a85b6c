/*
 * Builds and runs one dialog that serves both replacing and searching. The constructors hand the
 * form and the button texts to build, which creates the widgets and points the buttons at this
 * dialog's message IDs. execute shows it, and the handlers end the modal run with an answer code.
 * The caller then reads the texts and the mode from the widgets, which are the only place they are
 * kept.
 */
#include "toolkit/fox/FXReplaceDialog.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXSeparator.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

// The range entry sends every ID from ID_NEXT to ID_PREV to one handler, so these two must stay
// adjacent and in this order.
FXDEFMAP(FXReplaceDialog) FXReplaceDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXReplaceDialog::ID_ALL, FXReplaceDialog::onCmdAll),
    FXMAPFUNCS(SEL_COMMAND, FXReplaceDialog::ID_NEXT, FXReplaceDialog::ID_PREV, FXReplaceDialog::onCmdNext),
};

FXIMPLEMENT(FXReplaceDialog, FXDialogBox, FXReplaceDialogMap, ARRAYNUMBER(FXReplaceDialogMap))

FXReplaceDialog::FXReplaceDialog()
    : searchlabel(NULL),
      searchtext(NULL),
      replacelabel(NULL),
      replacetext(NULL),
      ignorecase(NULL),
      forward(NULL),
      backward(NULL),
      accept(NULL),
      every(NULL) {}

FXReplaceDialog::FXReplaceDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic, FXuint opts, FXint x,
                                 FXint y, FXint w, FXint h)
    : FXReplaceDialog(owner, caption, ic, opts, x, y, w, h, TRUE,
                      {u"&Replace", u"Replace &next", u"Replace &previous"}) {}

// The widget pointers start as NULL because build leaves replacelabel, replacetext and every unset
// when replacing is FALSE.
FXReplaceDialog::FXReplaceDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic, FXuint opts, FXint x,
                                 FXint y, FXint w, FXint h, FXbool replacing, const texts& labels)
    : FXDialogBox(owner, caption, opts | DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, x, y, w, h, 10, 10, 10, 10, 6,
                  6),
      searchlabel(NULL),
      searchtext(NULL),
      replacelabel(NULL),
      replacetext(NULL),
      ignorecase(NULL),
      forward(NULL),
      backward(NULL),
      accept(NULL),
      every(NULL) {
    build(ic, replacing, labels);
}

void FXReplaceDialog::build(FXIcon* ic, FXbool replacing, const texts& labels) {
    // The buttons stand in a column on the right, the accepting one first.
    auto* buttons = new FXVerticalFrame(this, LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 4);
    accept = new FXButton(buttons, labels.accept, NULL, this, ID_ACCEPT,
                          BUTTON_NORMAL | BUTTON_DEFAULT | BUTTON_INITIAL | LAYOUT_FILL_X);
    // Created between the accept button and Next, since creation order is the order in the column.
    if (replacing) every = new FXButton(buttons, u"Replace &all", NULL, this, ID_ALL, BUTTON_NORMAL | LAYOUT_FILL_X);
    new FXButton(buttons, labels.next, NULL, this, ID_NEXT, BUTTON_NORMAL | LAYOUT_FILL_X);
    new FXButton(buttons, labels.previous, NULL, this, ID_PREV, BUTTON_NORMAL | LAYOUT_FILL_X);
    new FXButton(buttons, u"&Cancel", NULL, this, ID_CANCEL, BUTTON_NORMAL | LAYOUT_FILL_X);
    // Packed after the button column and before the body, so it stands between the two.
    new FXVerticalSeparator(this, SEPARATOR_GROOVE | LAYOUT_SIDE_RIGHT | LAYOUT_FILL_Y);

    auto* body = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    if (ic) new FXLabel(body, FXWString(), ic, LAYOUT_CENTER_Y | JUSTIFY_NORMAL | ICON_BEFORE_TEXT);
    auto* column = new FXVerticalFrame(body, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    // Return in either field is the accept button.
    const FXuint fieldOpts = TEXTFIELD_NORMAL | TEXTFIELD_ENTER_ONLY | LAYOUT_FILL_X;
    searchlabel = new FXLabel(column, u"Search &text:", NULL, JUSTIFY_LEFT | ICON_BEFORE_TEXT | LAYOUT_FILL_X);
    // Sends the same ID_ACCEPT as the accept button, so both end the run by the same route.
    searchtext = new FXTextField(column, 24, this, ID_ACCEPT, fieldOpts);
    if (replacing) {
        replacelabel = new FXLabel(column, u"Replace &with:", NULL, JUSTIFY_LEFT | ICON_BEFORE_TEXT | LAYOUT_FILL_X);
        replacetext = new FXTextField(column, 24, this, ID_ACCEPT, fieldOpts);
    }
    auto* choices = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 6, 0, 10, 0);
    // The check box and the radio buttons have no target: nothing reacts to a click, and
    // getSearchMode reads their state when asked.
    ignorecase = new FXCheckButton(choices, u"&Ignore case", NULL, 0, CHECKBUTTON_NORMAL | LAYOUT_CENTER_Y);
    // The group box switches the other radio button off.
    auto* direction = new FXGroupBox(choices, u"Direction", GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_RIGHT);
    forward = new FXRadioButton(direction, u"&Forward", NULL, 0, RADIOBUTTON_NORMAL | LAYOUT_SIDE_LEFT);
    backward = new FXRadioButton(direction, u"&Backward", NULL, 0, RADIOBUTTON_NORMAL | LAYOUT_SIDE_LEFT);
    // Gives the direction a defined start, so a first getSearchMode without any setting returns 0.
    forward->setCheck(TRUE);
}

// The search text gets the focus but is not selected: selecting it would
// take the application's selection from the caller, whose search loop
// goes on from the match it selected.
FXuint FXReplaceDialog::execute(FXuint placement) {
    // The windows must exist before the focus can be set, so create comes ahead of the base
    // class's execute.
    create();
    searchtext->setFocus();
    return FXDialogBox::execute(placement);
}

void FXReplaceDialog::setSearchText(const FXWString& text) { searchtext->setText(text); }

FXWString FXReplaceDialog::getSearchText() const { return searchtext->getText(); }

void FXReplaceDialog::setReplaceText(const FXWString& text) {
    // The search form has no replacement field; there the text is dropped and getReplaceText
    // returns an empty string.
    if (replacetext) replacetext->setText(text);
}

FXWString FXReplaceDialog::getReplaceText() const { return replacetext ? replacetext->getText() : FXWString(); }

// Sets both choices from the bits, so a missing bit switches its choice off. Mode 0 means forward
// with case respected.
void FXReplaceDialog::setSearchMode(FXuint mode) {
    ignorecase->setCheck((mode & SEARCH_IGNORECASE) ? TRUE : FALSE);
    setBackward((mode & SEARCH_BACKWARD) != 0);
}

// Rebuilds the mode from the widgets. With Backward and Ignore case both checked the result is
// SEARCH_BACKWARD | SEARCH_IGNORECASE.
FXuint FXReplaceDialog::getSearchMode() const {
    FXuint mode = 0;
    if (ignorecase->getCheck() == TRUE) mode |= SEARCH_IGNORECASE;
    if (backward->getCheck() == TRUE) mode |= SEARCH_BACKWARD;
    return mode;
}

// Sets both buttons explicitly, so one is on and the other off whatever their state was.
void FXReplaceDialog::setBackward(FXbool back) {
    forward->setCheck(back ? FALSE : TRUE);
    backward->setCheck(back ? TRUE : FALSE);
}

FXint FXReplaceDialog::onCmdAll(FXObject*, FXSelector, void*) {
    // The second argument is the answer that the modal run ends with; hiding the dialog leaves its
    // widgets and texts in place for the next run.
    getApp()->stopModal(this, REPLACE_ALL);
    hide();
    return 1;
}

FXint FXReplaceDialog::onCmdNext(FXObject*, FXSelector sel, void*) {
    // The direction is stored before the run ends, so the caller finds it in getSearchMode:
    // Previous gives SEARCH_BACKWARD, Next clears it. The answer code is the same for both.
    setBackward(FXSELID(sel) == ID_PREV);
    getApp()->stopModal(this, SEARCH_NEXT);
    hide();
    return 1;
}
