/*
 * Copies the text one UTF-16 unit at a time; escaping twice would show the tag itself.
 */
#include "framework/markup_escape.h"

FXWString markupEscape(const icu::UnicodeString& text) {
    FXWString out;
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t c = text.charAt(i);
        if (c == u'<')
            out.append(u"<lt>", 4);
        else
            out.append(c);
    }
    return out;
}
