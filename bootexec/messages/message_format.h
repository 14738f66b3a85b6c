#pragma once
// Fills the format keys of the catalogue without a formatter: the text's
// bytes are copied, "%%" becomes "%", and exactly the conversions of the
// key's default (%s, %u, %lu) take the fixed arguments in order. An override
// whose conversions differ from the default's in kind, number or order is
// not applied: the default's wording is shown. Nothing else a text holds is
// ever read as a conversion.

#include "bootexec/messages/message_keys.h"
#include "platform/nt/nt_string.h"

#include <cstddef>
#include <cstdint>

struct message_argument {
    enum kind_t : std::uint8_t { text, number } kind;
    const char* string;   // for %s; nullptr prints nothing
    std::uint32_t value;  // for %u and %lu

    static message_argument of(const char* s) { return {text, s, 0}; }
    static message_argument of(std::uint32_t v) { return {number, nullptr, v}; }
};

// The key's text with the arguments put in; the arguments must match the
// default's conversions (a missing one prints nothing).
nt_string render_message(message_key key, const message_argument* arguments, std::size_t count);

template <typename... Args>
nt_string render_message(message_key key, Args... args) {
    const message_argument list[] = {message_argument::of(args)..., message_argument::of(nullptr)};
    return render_message(key, list, sizeof...(Args));
}

// For tests and checks: whether pattern fills like the default of key (the
// same conversions in the same order, no other "%" but "%%").
bool same_conversions(const char* pattern, message_key key);
