#pragma once
// The framework's texts by name. The two programs number their message
// files differently: each name stands for one number in scourwell's file
// and one in recover's, and the running program's message profile picks
// which. Framework code asks for texts by these names only.
#include "toolkit/FXWString.h"

#include <cstdint>

enum FXQMessage : std::uint32_t {
    MSG_BOX_TITLE_QUESTION,
    MSG_BOX_TITLE_ERROR,
    MSG_BOX_TITLE_INFORMATION,
    MSG_BOX_TITLE_WARNING,
    // The message box's button labels, by button flag.
    MSG_BOX_BUTTON_0001,
    MSG_BOX_BUTTON_0004,
    MSG_BOX_BUTTON_0010,
    MSG_BOX_BUTTON_0020,
    MSG_BOX_BUTTON_0040,
    MSG_BOX_BUTTON_0080,
    MSG_BOX_BUTTON_0100,
    MSG_BOX_BUTTON_0008,
    MSG_BOX_BUTTON_0002,
    // The password dialog's row labels and its mismatch error.
    MSG_PASSWORD_USER,
    MSG_PASSWORD_ONE,
    MSG_PASSWORD_OLD,
    MSG_PASSWORD_NEW,
    MSG_PASSWORD_REPEAT,
    MSG_PASSWORD_MISMATCH,
    // The finish dialog's OK button.
    MSG_FINISH_OK,
    // The about box: title and body patterns, the version word and the
    // edition words appended to the product name.
    MSG_ABOUT_TITLE,
    MSG_ABOUT_TEXT,
    MSG_ABOUT_VERSION,
    MSG_ABOUT_EDITION_08,
    MSG_ABOUT_EDITION_10,
    MSG_ABOUT_EDITION_20,
    MSG_ABOUT_EDITION_40,
    // The network-share credentials question.
    MSG_SHARE_CREDENTIALS_TEXT,
    MSG_SHARE_CREDENTIALS_TITLE,
    FXQ_MESSAGE_COUNT
};

// The message number of the name in the running program's file. Fatal when
// no program profile is set, or the profile is neither program's.
std::uint32_t FXQMessageNumber(FXQMessage name);
// The text of the name; the empty text when the table holds none.
const FXwchar* FXQText(FXQMessage name);
