/*
 * Shows help texts from the message table in a modal, resizable dialog. showHelp turns a topic
 * number into a message and passes its text to showHelpText, which builds, runs and deletes the
 * dialog.
 */
#include "diskeditor/sve_help_dlg.h"

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXText.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

// Indexed by topic, so the order must follow the help_ constants: help_fill is 2 and selects
// message 474. A new topic needs an entry at its own index.
constexpr uint32_t topic_messages[] = {873, 978, 474, 1181, 1513, 1269, 506};
constexpr uint32_t msg_help_title = 733;
constexpr uint32_t msg_ok = 974;

constexpr FXuint help_options =
    DECOR_TITLE | DECOR_MAXIMIZE | DECOR_CLOSE | DECOR_BORDER | DECOR_RESIZE | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
constexpr FXint help_width = 600, help_height = 350;
constexpr FXuint sunken_fill = FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

sve_help_dlg::sve_help_dlg(FXWindow* owner, const char16_t* text)
    : FXDialogBox(owner, FXWString(sve_text(msg_help_title)), help_options, 0, 0, help_width, help_height, 10, 10,
                  10, 10, 4, 4) {
    auto* outer = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* inner = new FXVerticalFrame(outer, sunken_fill, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* view = new FXText(inner, NULL, 0, TEXT_READONLY | TEXT_WORDWRAP | sunken_fill);
    view->setText(text ? FXWString(text) : FXWString());
    // The button sends ID_ACCEPT to the dialog itself, so the base class closes it and no message
    // map is needed here.
    make_button(outer, sve_text(msg_ok), this, ID_ACCEPT,
                BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | ICON_BEFORE_TEXT | LAYOUT_CENTER_X);
}

sve_help_dlg::~sve_help_dlg() = default;

void showHelp(FXWindow* owner, FXint topic) {
    if (topic < 0 || topic >= FXint(sizeof topic_messages / sizeof topic_messages[0])) return;
    const char16_t* text = sve_text(topic_messages[topic]);
    if (!*text) return;
    showHelpText(owner, text);
}

void showHelpText(FXWindow* owner, const char16_t* text) {
    auto* dialog = new sve_help_dlg(owner, text);
    // Returns only once the dialog is closed, which is why it can be deleted on the next line.
    dialog->execute(PLACEMENT_SCREEN);
    delete dialog;
}
