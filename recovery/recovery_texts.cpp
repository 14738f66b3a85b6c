/*
 * Guards each lookup in the message table: with a profile count of 1000, number 999 is read and
 * 1000 gives empty text.
 */
#include "recovery/recovery_texts.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

FXWString recoveryText(std::uint32_t number) {
    if (!message_table || !program_message_profile || number >= program_message_profile->count) return FXWString();
    const char16_t* text = message_table[number];
    return text ? FXWString(text) : FXWString();
}
