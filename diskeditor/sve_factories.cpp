/*
 * Builds the toolkit widgets of the editor's windows with shared paddings, so that callers give
 * only parent, text, target and message. Text given as a pointer passes through text_or_empty on
 * its way to a widget. The overloads with a target build on the plain ones where the layout is the
 * same, and the dialog rows are put together from make_button.
 */
#include "diskeditor/sve_factories.h"

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuTitle.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

constexpr FXuint label_options = ICON_BEFORE_TEXT;
constexpr FXuint button_options = FRAME_RAISED | FRAME_THICK | ICON_BEFORE_TEXT;
// A row of dialog buttons sits centred under the controls, clear of them.
constexpr FXuint button_row_options = PACK_UNIFORM_WIDTH | LAYOUT_CENTER_X;
// Passed as the row's top padding, which keeps the buttons clear of the controls above.
constexpr FXint button_row_top = 10;

// Keeps a null pointer away from the FXWString constructor that takes text.
FXWString text_or_empty(const char16_t* text) { return text ? FXWString(text) : FXWString(); }

}  // namespace

FXLabel* make_label(FXComposite* parent, const char16_t* text) {
    // The argument is an FXWString, so this picks the overload for strings; passing the bare
    // pointer would call this function again without end.
    return make_label(parent, text_or_empty(text));
}

FXLabel* make_label(FXComposite* parent, const char16_t* text, FXObject* target, FXSelector message, FXuint options) {
    // The four zeros are position and size, which the parent's layout works out; the four twos are
    // the left, right, top and bottom padding.
    auto* label = new FXLabel(parent, text_or_empty(text), NULL, options, 0, 0, 0, 0, 2, 2, 2, 2);
    label->setTarget(target);
    label->setSelector(message);
    return label;
}

FXLabel* make_label(FXComposite* parent, const FXWString& text) {
    return new FXLabel(parent, text, NULL, label_options, 0, 0, 0, 0, 2, 2, 2, 2);
}

FXMatrix* make_matrix(FXComposite* parent, FXint columns) {
    // The last six numbers are the four paddings and the horizontal and vertical gaps. With 2
    // columns the fifth child starts the third row.
    return new FXMatrix(parent, columns, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FXMatrix* make_matrix(FXComposite* parent, FXint columns, FXObject* target, FXSelector message) {
    FXMatrix* matrix = make_matrix(parent, columns);
    matrix->setTarget(target);
    matrix->setSelector(message);
    // A FOX window passes mouse and key events to its target only while enabled, so a matrix with
    // a target is enabled here.
    matrix->enable();
    return matrix;
}

FXTextField* make_text_field(FXComposite* parent, FXint columns, FXObject* target, FXSelector message,
                             FXuint options) {
    return new FXTextField(parent, columns, target, message, options, 0, 0, 0, 0, 2, 2, 2, 2);
}

FXButton* make_button(FXComposite* parent, const char16_t* text, FXObject* target, FXSelector message,
                      FXuint options) {
    // The wide left and right padding of 30 keeps buttons with short texts from becoming narrow;
    // top and bottom get 2.
    return new FXButton(parent, text_or_empty(text), NULL, target, message, options, 0, 0, 0, 0, 30, 30, 2, 2);
}

FXVerticalFrame* make_vframe(FXComposite* parent, FXObject* target, FXSelector message, FXuint options) {
    auto* frame = new FXVerticalFrame(parent, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    frame->setTarget(target);
    frame->setSelector(message);
    // Enabled for the same reason as the matrix with a target: without it the target would miss
    // the frame's mouse events.
    frame->enable();
    return frame;
}

FXHorizontalFrame* make_hframe(FXComposite* parent) {
    // No padding of its own, so it lines up with its neighbours when nested; only the gaps between
    // children are 4.
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

FXHorizontalFrame* make_hframe(FXComposite* parent, FXObject* target, FXSelector message) {
    FXHorizontalFrame* frame = make_hframe(parent);
    frame->setTarget(target);
    frame->setSelector(message);
    frame->enable();
    return frame;
}

FXButton* make_tool_button(FXComposite* parent, const char16_t* text, FXIcon* icon, FXObject* target, FXSelector id) {
    // BUTTON_TOOLBAR draws the raised frame only while the pointer is over the button.
    return new FXButton(parent, text_or_empty(text), icon, target, id, BUTTON_TOOLBAR | FRAME_RAISED, 0, 0, 0, 0, 2,
                        2, 2, 2);
}

FXMenuTitle* make_menu_title(FXComposite* bar, const char16_t* text, FXPopup* pane) {
    return new FXMenuTitle(bar, text_or_empty(text), NULL, pane, 0);
}

FXMenuCommand* make_menu_command(FXComposite* pane, const char16_t* text, FXIcon* icon, FXObject* target,
                                 FXSelector id) {
    return new FXMenuCommand(pane, text_or_empty(text), icon, target, id, 0);
}

FXIcon* make_icon(FXApp* app, const void* bytes, FXuint size) {
    // An icon is given the application and no parent widget, so no parent deletes it; that stays
    // with the caller.
    return new FXPNGIcon(app, bytes, size, 0, IMAGE_THREESTATE | IMAGE_ALPHA, 1, 1);
}

FXButton* make_button_row(FXComposite* parent, FXObject* target, FXint default_index, FXint spacing,
                          const sve_button_spec (&buttons)[3], FXuint frame_options) {
    auto* row = new FXHorizontalFrame(parent, frame_options | button_row_options, 0, 0, 0, 0, 0, 0, button_row_top,
                                      0, spacing, 4);
    FXButton* chosen = NULL;
    // The parameter is a reference to an array of exactly three, so a call with another number of
    // buttons does not compile. A default_index outside 0 to 2 matches no button: none takes the
    // focus and the answer is null.
    for (FXint i = 0; i < 3; ++i) {
        const bool is_default = i == default_index;
        FXButton* button = make_button(row, buttons[i].text, target, buttons[i].id,
                                       is_default ? button_options | BUTTON_DEFAULT : button_options);
        if (is_default) chosen = button;
    }
    // The focus is set once the whole row exists; only this button carries BUTTON_DEFAULT.
    if (chosen) chosen->setFocus();
    return chosen;
}

FXButton* make_ok_cancel_help(FXComposite* parent, FXObject* target, FXint spacing, FXSelector help_id,
                              FXuint frame_options) {
    // A local array is enough, because make_button_row reads it before returning and make_button
    // turns each text into an FXWString.
    const sve_button_spec buttons[3] = {{FXDialogBox::ID_ACCEPT, sve_text(974)},
                                        {FXDialogBox::ID_CANCEL, sve_text(1494)},
                                        {help_id, sve_text(97)}};
    return make_button_row(parent, target, 0, spacing, buttons, frame_options);
}
