/*
 * Converts pattern bytes to hexadecimal text and back, and provides the text field in which such a
 * pattern is typed. The field's onVerify admits hex digits only and turns them to upper case, so
 * text entered there suits hex_text_to_bytes, which reports no errors itself.
 */
#include "wiper/algorithm_pattern_field.h"

#include <unicode/uchar.h>

namespace {

constexpr FXint kPatternColumns = 512;

// Lower case is missing because onVerify converts to upper case before asking.
bool isPatternDigit(FXwchar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

int digitValue(FXwchar unit) {
    // Only the low byte is judged: U+0661 has the low byte 0x61 and would count as "a", 10.
    const unsigned c = unit & 0xFFu;
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    return -1;
}

}  // namespace

void bytes_to_hex_text(FXWString& text, const std::uint8_t* bytes, int n) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    text.remove();
    for (int i = 0; i < n; ++i) {
        // High half first: 0x3C becomes "3C".
        text.append(digits[bytes[i] >> 4]);
        text.append(digits[bytes[i] & 0x0F]);
    }
}

void hex_text_to_bytes(const FXWString& text, std::uint8_t* buffer) {
    const FXint length = text.length();
    // Rounded up, so an odd last digit makes a byte of its own: "ABC" gives 0xAB and 0x0C. The
    // buffer must hold that many bytes; an empty text writes none.
    const FXint n = (length + 1) / 2;
    for (FXint i = 0; i < n; ++i) {
        unsigned value = 0;
        for (FXint k = 2 * i; k < 2 * i + 2 && k < length; ++k) {
            const int d = digitValue(text.charAt(k));
            // Ends only this pair: "1G" gives 1, "G1" gives 0, and the next pair is read as usual.
            if (d < 0) break;
            value = value * 16 + unsigned(d);
        }
        buffer[i] = std::uint8_t(value & 0xFF);
    }
}

FXDEFMAP(AlgorithmPatternField) AlgorithmPatternFieldMap[] = {
    FXMAPFUNC(SEL_VERIFY, 0, AlgorithmPatternField::onVerify),
};

FXIMPLEMENT(AlgorithmPatternField, FXTextField, AlgorithmPatternFieldMap, ARRAYNUMBER(AlgorithmPatternFieldMap))

AlgorithmPatternField::AlgorithmPatternField(FXComposite* p, FXint ncols, FXObject* tgt, FXSelector sel, FXuint opts,
                                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                             FXint pb)
    : FXTextField(p, ncols, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

// Only the digits 0-9 and A-F pass: digits of other scripts would be read
// by their low byte when the text becomes bytes.
FXint AlgorithmPatternField::onVerify(FXObject*, FXSelector, void* ptr) {
    FXwchar* t = static_cast<FXwchar*>(ptr);
    if (!t) return 0;
    for (; *t; ++t) {
        // The range test comes before the narrowing cast, which could otherwise turn a large code
        // point into a digit. Returning 1 rejects the whole text.
        const UChar32 upper = u_toupper(*t);
        if (upper > 0xFFFF || !isPatternDigit(FXwchar(upper))) return 1;
        *t = FXwchar(upper);
    }
    return 0;
}

WizardPatternField::WizardPatternField(FXWString* val, const FXWString& lab, FXuint opts)
    : FXQWizardTextField(val, kPatternColumns, lab, opts) {}

void WizardPatternField::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    // Takes the place of a plain text field, so that input on the page passes through onVerify.
    control = new AlgorithmPatternField(parent, columns, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}
