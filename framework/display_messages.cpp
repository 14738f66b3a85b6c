/*
 * Looks up message texts by scourwell number, translating the number through the running program's
 * profile before indexing the loaded table.
 */
#include "framework/display_messages.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

// Without shared runs the number stands as it is. With a run first 480, last 482, own_first 300,
// number 481 becomes 301; a number outside the runs gives 0.
std::uint32_t displayMessageNumber(std::uint32_t n) {
    const message_profile* profile = program_message_profile;
    if (!profile || !profile->shared_runs) return n;
    for (std::uint32_t i = 0; i < profile->shared_run_count; ++i) {
        const message_number_run& r = profile->shared_runs[i];
        if (n >= r.first && n <= r.last) return r.own_first + (n - r.first);
    }
    return 0;
}

const char16_t* displayText(std::uint32_t scourwell_number) {
    if (!message_table) return nullptr;
    std::uint32_t n = displayMessageNumber(scourwell_number);
    if (n == 0) return nullptr;
    if (program_message_profile && n >= program_message_profile->count) return nullptr;
    return message_table[n];
}

FXWString displayString(std::uint32_t scourwell_number) {
    const char16_t* text = displayText(scourwell_number);
    return text ? FXWString(text) : FXWString();
}
