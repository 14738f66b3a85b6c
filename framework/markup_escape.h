#pragma once
// Text from outside the program (volume labels, type names, file names)
// joins marked-up text only through markupEscape: every "<" becomes the
// tag "<lt>", which the rich-text view shows as one "<", so such text can
// never open a tag, restyle or blank the text around it.
#include "toolkit/FXWString.h"

FXWString markupEscape(const icu::UnicodeString& text);
