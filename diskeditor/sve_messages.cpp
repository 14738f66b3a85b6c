/*
 * Finds texts by number in the message table and turns a missing one into an empty text, so
 * callers need no null check. Formatting uses the text found as its pattern.
 */
#include "diskeditor/sve_messages.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/text/formatting.h"

namespace {

const char16_t* entry(uint32_t n) {
    if (!message_table) return nullptr;
    if (program_message_profile && n >= program_message_profile->count) return nullptr;
    return message_table[n];
}

}  // namespace

const char16_t* sve_text(uint32_t n) {
    const char16_t* text = entry(n);
    return text ? text : u"";
}

const char* sve_byte_text(uint32_t n) {
    const char16_t* text = entry(n);
    // Byte entries share the table with UTF-16 ones; the pointer is reinterpreted, not converted.
    return text ? reinterpret_cast<const char*>(text) : "";
}

icu::UnicodeString sve_format(uint32_t n, const icu::Formattable* arguments, int32_t count) {
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(icu::UnicodeString(sve_text(n)), arguments, count, out, status);
    return out;
}
