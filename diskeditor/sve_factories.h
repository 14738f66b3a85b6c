#pragma once
// The editor's widgets with its fixed paddings and options: labels,
// matrices, frames, text fields, buttons, menu entries, icons and the row
// of three dialog buttons. Each widget is made as a child of the parent,
// which owns it. A null text (a message the table lacks) is the empty text.
#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class FXApp;
class FXButton;
class FXComposite;
class FXHorizontalFrame;
class FXIcon;
class FXLabel;
class FXMatrix;
class FXMenuCommand;
class FXMenuTitle;
class FXObject;
class FXPopup;
class FXTextField;
class FXVerticalFrame;

FXLabel* make_label(FXComposite* parent, const char16_t* text);
FXLabel* make_label(FXComposite* parent, const char16_t* text, FXObject* target, FXSelector message, FXuint options);
FXLabel* make_label(FXComposite* parent, const FXWString& text);

// Filled row by row with the given number of columns.
FXMatrix* make_matrix(FXComposite* parent, FXint columns);
FXMatrix* make_matrix(FXComposite* parent, FXint columns, FXObject* target, FXSelector message);

FXTextField* make_text_field(FXComposite* parent, FXint columns, FXObject* target, FXSelector message,
                             FXuint options);
FXButton* make_button(FXComposite* parent, const char16_t* text, FXObject* target, FXSelector message,
                      FXuint options);
FXVerticalFrame* make_vframe(FXComposite* parent, FXObject* target, FXSelector message, FXuint options);
FXHorizontalFrame* make_hframe(FXComposite* parent);
FXHorizontalFrame* make_hframe(FXComposite* parent, FXObject* target, FXSelector message);
FXButton* make_tool_button(FXComposite* parent, const char16_t* text, FXIcon* icon, FXObject* target, FXSelector id);
FXMenuTitle* make_menu_title(FXComposite* bar, const char16_t* text, FXPopup* pane);
FXMenuCommand* make_menu_command(FXComposite* pane, const char16_t* text, FXIcon* icon, FXObject* target,
                                 FXSelector id);
// A PNG icon of the editor's application from the image's bytes.
FXIcon* make_icon(FXApp* app, const void* bytes, FXuint size);

// One button of a row: its identifier and text.
struct sve_button_spec {
    FXSelector id;
    const char16_t* text;
};

// A row of three buttons under the dialog's other controls, the given
// horizontal spacing between them. The one at default_index (0 to 2) may
// become the default button and takes the keyboard focus; it is answered.
FXButton* make_button_row(FXComposite* parent, FXObject* target, FXint default_index, FXint spacing,
                          const sve_button_spec (&buttons)[3], FXuint frame_options);
// OK (accept, the default), Cancel and Help with the given identifier.
FXButton* make_ok_cancel_help(FXComposite* parent, FXObject* target, FXint spacing, FXSelector help_id,
                              FXuint frame_options);
