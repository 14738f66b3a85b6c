#include "diskeditor/sve_texts.h"

#include <unicode/fmtable.h>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "files/text/formatting.h"

namespace {
constexpr uint32_t msg_title = 308;
constexpr uint32_t msg_read_only = 1178;
}  // namespace

icu::UnicodeString format_two(const icu::UnicodeString& pattern, const icu::UnicodeString& first,
                              const icu::UnicodeString& second) {
    const icu::Formattable arguments[2] = {icu::Formattable(first), icu::Formattable(second)};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(pattern, arguments, 2, out, status);
    return out;
}

icu::UnicodeString window_title_base(const sve_editor& editor, bool read_only) {
    icu::UnicodeString title(sve_text(msg_title));
    // A missing permissions object counts as no permission to edit, so the null test has to come
    // before canEdit.
    if (read_only || !editor.permissions || !editor.permissions->canEdit())
        title.append(u' ').append(sve_text(msg_read_only));
    return title;
}

const char* default_codepage_name() { return sve_byte_text(msg_default_codepage); }
