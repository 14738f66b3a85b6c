#pragma once
// The text form of a byte pattern and the field that edits it. A pattern
// text holds two hexadecimal digits per byte, the high half first, with no
// separator or prefix; a text of odd length ends in a lone digit that is a
// byte of its own.
#include "framework/FXQWizardTextSubitems.h"
#include "toolkit/FXTextField.h"

#include <cstdint>

// Replaces text by the pattern text of the first n bytes (upper-case digits).
void bytes_to_hex_text(FXWString& text, const std::uint8_t* bytes, int n);
// Writes (length + 1) / 2 bytes into buffer, which must hold that many; a
// pair that holds a character other than a hexadecimal digit is read up to
// that character (none read gives 0).
void hex_text_to_bytes(const FXWString& text, std::uint8_t* buffer);

// A one-line field that takes hexadecimal digits only: what is typed or
// pasted is upper-cased as it goes in, and a text holding anything but
// 0-9 and A-F is refused with a beep. Texts set by the program are taken
// as they are.
class AlgorithmPatternField : public FXTextField {
    FXDECLARE(AlgorithmPatternField)
protected:
    AlgorithmPatternField() {}

public:
    AlgorithmPatternField(FXComposite* p, FXint ncols, FXObject* tgt = NULL, FXSelector sel = 0,
                          FXuint opts = TEXTFIELD_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                          FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
                          FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);
    // The tentative text, upper-cased in place; 0 accepts it, 1 refuses.
    FXint onVerify(FXObject*, FXSelector, void*);
};

// The pattern field on a wizard page, bound to a pattern text.
class WizardPatternField : public FXQWizardTextField {
public:
    WizardPatternField(FXWString* value, const FXWString& label, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
