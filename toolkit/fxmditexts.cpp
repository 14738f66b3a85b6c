#include "toolkit/fxmditexts.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

namespace {
FXint textBase = -1;

// The numbering of the running program: the one set, else the one of the
// program's message file.
FXint currentBase() {
    if (textBase >= 0) return textBase;
    if (program_message_profile) return program_message_profile->mdi_texts_first;
    return -1;
}
}  // namespace

void fxSetMDITextBase(FXint first) { textBase = first; }
FXint fxGetMDITextBase() { return currentBase(); }

FXWString fxMDIText(FXMDIText which) {
    const FXint base = currentBase();
    if (base < 0 || which < 0 || which >= MDI_TEXT_COUNT || !message_table) return FXWString();
    const FXuint n = FXuint(base + which);
    if (program_message_profile && n >= program_message_profile->count) return FXWString();
    const char16_t* text = message_table[n];
    if (!text) return FXWString();
    return FXWString(icu::UnicodeString(text));
}
