#pragma once
// Names and descriptions of algorithms are 8-bit texts in the code page of
// their file; the GUI shows them decoded with the converter of that name.
#include "toolkit/FXWString.h"

// Null text gives an empty text; a null code page the default converter.
inline FXWString code_page_text(const char* text, const char* codePage) {
    if (!text) return FXWString();
    FXWString out(text, codePage);
    if (out.isBogus()) out.remove();
    return out;
}
