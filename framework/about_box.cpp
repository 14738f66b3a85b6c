/*
 * Puts together a product's name, edition words and version, merges them into translated message
 * patterns and shows the result in a modal box. showAboutBox gathers the parts, formatted fills
 * the patterns through ICU, and the box runs through the aboutBoxRun pointer before it is deleted.
 */
#include "framework/about_box.h"

#include "framework/FXQMessageBox.h"
#include "framework/FXQMessages.h"
#include "toolkit/FXTopWindow.h"

#include <unicode/msgfmt.h>

namespace {

constexpr FXuint kBoxOptions = 0x320000;

// The box object outlives destroy; showAboutBox deletes it afterwards.
FXuint executeBox(FXQMessageBox* box, FXuint placement) {
    const FXuint code = box->execute(placement);
    box->destroy();
    return code;
}

// count must match the length of arguments. When ICU rejects the pattern or the arguments, the raw
// pattern text is returned, so the box never fails for want of a translation.
FXWString formatted(FXQMessage pattern, const icu::Formattable* arguments, int32_t count) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    icu::MessageFormat format(icu::UnicodeString(FXQText(pattern)), icu::Locale::getDefault(), status);
    icu::FieldPosition ignore;
    if (U_SUCCESS(status)) format.format(arguments, count, out, ignore, status);
    return U_SUCCESS(status) ? FXWString(out) : FXWString(FXQText(pattern));
}

// std::to_string adds no digit grouping, so 1234 stays 1234 in every locale.
FXWString decimal(FXint n) { return FXWString(icu::UnicodeString::fromUTF8(std::to_string(n))); }

}  // namespace

FXQAboutBoxRun aboutBoxRun = executeBox;

void showAboutBox(FXWindow* owner, const FXWString& product, FXuint flags, FXint major, FXint minor, FXint build,
                  FXIcon* icon, const FXWString& extra) {
    // Two names are kept because the registered sign goes into the body only. Flags 0x09 give the
    // title product and edition word, the body product, sign and edition word.
    FXWString titleName = product, bodyName = product;
    if (flags & ABOUT_REGISTERED) bodyName += char16_t(0x00AE);
    // The edition words in this order, whatever their flags' values.
    const struct {
        FXuint flag;
        FXQMessage word;
    } editions[] = {{ABOUT_EDITION_08, MSG_ABOUT_EDITION_08},
                    {ABOUT_EDITION_10, MSG_ABOUT_EDITION_10},
                    {ABOUT_EDITION_20, MSG_ABOUT_EDITION_20},
                    {ABOUT_EDITION_40, MSG_ABOUT_EDITION_40}};
    for (const auto& e : editions)
        if (flags & e.flag) {
            const FXWString word = FXWString(u" ") + FXWString(FXQText(e.word));
            titleName += word;
            bodyName += word;
        }
    const icu::Formattable titleArguments[] = {icu::Formattable(titleName)};
    const FXWString title = formatted(MSG_ABOUT_TITLE, titleArguments, 1);

    // Stays empty without a version flag. Otherwise each part ends in a space: 5 and 2 give the
    // version word and "5.2 ", ABOUT_MAJOR gives "5 ".
    FXWString version;
    if (flags & ABOUT_VERSION)
        version += FXWString(FXQText(MSG_ABOUT_VERSION)) + u" " + decimal(major) + u"." + decimal(minor) + u" ";
    if (flags & ABOUT_MAJOR) version += decimal(major) + u" ";
    const icu::Formattable arguments[] = {icu::Formattable(bodyName), icu::Formattable(version),
                                          icu::Formattable(int32_t(build)),
                                          icu::Formattable(int32_t(extra.isEmpty() ? 0 : 1)),
                                          icu::Formattable(extra)};
    const FXWString text = formatted(MSG_ABOUT_TEXT, arguments, 5);

    auto* box = new FXQMessageBox(owner, title, text, MBOX_BUTTON_0001, icon, kBoxOptions, FXWString());
    aboutBoxRun(box, PLACEMENT_SCREEN);
    delete box;
}
