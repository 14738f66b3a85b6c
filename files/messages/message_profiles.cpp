/*
 * Finds a text number in a profile's list of 8-bit entries, and holds the running program's
 * profile pointer.
 */
#include "files/messages/message_profiles.h"

constinit const message_profile* program_message_profile = nullptr;

bool is_byte_entry(const message_profile& profile, std::uint32_t n) {
    for (std::uint32_t i = 0; i < profile.byte_entry_count; ++i)
        if (profile.byte_entries[i] == n) return true;
    return false;
}
