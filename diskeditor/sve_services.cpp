#include "diskeditor/sve_services.h"

#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_ui.h"

FXWindow* sve_progress_owner = nullptr;

namespace {
constexpr FXuint box_information = 0;
constexpr FXuint buttons_ok = 1;
}  // namespace

void set_progress_owner(FXWindow* owner) { sve_progress_owner = owner; }

void info_box(FXWindow* owner, const FXWString& text) {
    sve_current_ui().messageBox(owner, box_information, text, buttons_ok);
}

void read_error_box(FXWindow* owner, uint32_t sector) {
    icu::Formattable argument(int64_t{sector});
    info_box(owner, sve_format(msg_read_error, &argument, 1));
}
