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
    FXQ_MESSAGE_COUNT
};

// The message number of the name in the running program's file. Fatal when
// no program profile is set, or the profile is neither program's.
std::uint32_t FXQMessageNumber(FXQMessage name);
// The text of the name; the empty text when the table holds none.
const FXwchar* FXQText(FXQMessage name);
