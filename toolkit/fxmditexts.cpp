#include "toolkit/fxmditexts.h"

#include "files/messages/message_file.h"

namespace {
FXint textBase = -1;
}

void fxSetMDITextBase(FXint first) { textBase = first; }
FXint fxGetMDITextBase() { return textBase; }

FXWString fxMDIText(FXMDIText which) {
    if (textBase < 0 || which < 0 || which >= MDI_TEXT_COUNT || !message_table) return FXWString();
    const char16_t* text = message_table[textBase + which];
    if (!text) return FXWString();
    return FXWString(icu::UnicodeString(text));
}
