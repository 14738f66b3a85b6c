/*
 * Passes progress and message boxes on to the current user interface object, keeping only whether
 * a dialog is open and how many steps were made. progress_start resets the count, which stays
 * readable after progress_end.
 */
#include "diskeditor/sve_services.h"

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_ui.h"

namespace {
constexpr FXuint box_information = 0;
constexpr FXuint buttons_ok = 1;

bool dialog_open = false;
FXint steps = 0;
}  // namespace

void progress_start(const sve_editor& editor, const FXWString& title, FXuchar* cancel) {
    sve_current_ui().progressStart(editor.progress_owner, title, cancel);
    dialog_open = true;
    steps = 0;
}

void progress_step() {
    ++steps;
    sve_current_ui().progressStep(steps);
}

void progress_message(FXlong count) { sve_current_ui().progressMessage(count); }

void progress_end() {
    if (!dialog_open) return;
    // Cleared before the call, so a progress_end reached from inside it returns at once.
    dialog_open = false;
    sve_current_ui().progressEnd();
}

bool progress_open() { return dialog_open; }
FXint progress_count() { return steps; }

void info_box(FXWindow* owner, const FXWString& text) {
    sve_current_ui().messageBox(owner, box_information, text, buttons_ok);
}

void owner_info_box(const sve_editor& editor, const FXWString& text) {
    info_box(editor.progress_owner, text);
}

void read_error_box(FXWindow* owner, uint32_t sector) {
    // The 64-bit argument keeps sector numbers above 2147483647 positive.
    icu::Formattable argument(int64_t{sector});
    info_box(owner, sve_format(msg_read_error, &argument, 1));
}
