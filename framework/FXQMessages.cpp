#include "framework/FXQMessages.h"

#include "framework/display_messages.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "toolkit/fxmessages.h"

namespace {

// scourwell's number of each name, indexed by FXQMessage; recover's comes
// from the same number map as the other framework texts.
constexpr std::uint16_t table[] = {
    899,  // MSG_BOX_TITLE_QUESTION
    900,  // MSG_BOX_TITLE_ERROR
    901,  // MSG_BOX_TITLE_INFORMATION
    902,  // MSG_BOX_TITLE_WARNING
    106,  // MSG_BOX_BUTTON_0001
    127,  // MSG_BOX_BUTTON_0004
    111,  // MSG_BOX_BUTTON_0010
    112,  // MSG_BOX_BUTTON_0020
    114,  // MSG_BOX_BUTTON_0040
    99,   // MSG_BOX_BUTTON_0080
    100,  // MSG_BOX_BUTTON_0100
    104,  // MSG_BOX_BUTTON_0008
    80,   // MSG_BOX_BUTTON_0002
    1431, // MSG_PASSWORD_USER
    1079, // MSG_PASSWORD_ONE
    976,  // MSG_PASSWORD_OLD
    956,  // MSG_PASSWORD_NEW
    1235, // MSG_PASSWORD_REPEAT
    955,  // MSG_PASSWORD_MISMATCH
    91,   // MSG_FINISH_OK
    181,  // MSG_ABOUT_TITLE
    180,  // MSG_ABOUT_TEXT
    1,    // MSG_ABOUT_VERSION
    391,  // MSG_ABOUT_EDITION_08
    394,  // MSG_ABOUT_EDITION_10
    392,  // MSG_ABOUT_EDITION_20
    395,  // MSG_ABOUT_EDITION_40
    187,  // MSG_SHARE_CREDENTIALS_TEXT
    188,  // MSG_SHARE_CREDENTIALS_TITLE
};
static_assert(sizeof table / sizeof table[0] == FXQ_MESSAGE_COUNT, "one number per name");

std::uint32_t number(const char* caller, FXQMessage name) {
    const message_profile* profile = program_message_profile;
    if (!profile) fxerror("%s: no program message profile is set.\n", caller);
    if (name >= FXQ_MESSAGE_COUNT) fxerror("%s: unknown message name %u.\n", caller, unsigned(name));
    if (profile == &scourwell_messages || profile == &recover_messages) return displayMessageNumber(table[name]);
    fxerror("%s: the message profile \"%s\" is neither program's.\n", caller, profile->file_name);
}

}  // namespace

std::uint32_t FXQMessageNumber(FXQMessage name) { return number("FXQMessageNumber", name); }

const FXwchar* FXQText(FXQMessage name) {
    std::uint32_t n = number("FXQText", name);
    const char16_t* text = message_table && n < program_message_profile->count ? message_table[n] : nullptr;
    return text ? text : u"";
}
