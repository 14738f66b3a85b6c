#pragma once
// A horizontal slider that shows a whole split in two: the part left of the
// head is filled in the slot colour and labelled with one text, the part
// right of it is filled in white and labelled with another. Both texts are
// made from the value by message patterns ({0}: the part in units of the
// scale, {1}: the value) whenever the scaled value changes, however the
// value was set.
#include "toolkit/FXSlider.h"
#include "toolkit/FXWString.h"

class FXFont;

class FXQSizer : public FXSlider {
    FXDECLARE(FXQSizer)
protected:
    FXFont* font;
    // The whole, in the units of the left text's first argument.
    FXint scale;
    FXColor textColor;
    // The scaled value the texts were last made for, once made.
    FXint lastPart;
    FXbool textsMade;
    FXWString leftFormat;
    FXWString rightFormat;
    FXWString leftText;
    FXWString rightText;

    FXQSizer();

public:
    FXQSizer(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
             FXint w = 0, FXint h = 0, FXint pl = 0, FXint pr = 0, FXint pt = 0, FXint pb = 0);

    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    // The slider's own setting, then the texts.
    virtual void setValue(FXint value);
    // Remakes the texts and repaints when the scaled value differs from the
    // one they were made for.
    virtual void updateTexts(FXint value);

    // The texts follow at the next change of the scaled value.
    void setLeftFormat(const FXWString& pattern);
    void setRightFormat(const FXWString& pattern);
    const FXWString& getLeftFormat() const { return leftFormat; }
    const FXWString& getRightFormat() const { return rightFormat; }
    const FXWString& getLeftText() const { return leftText; }
    const FXWString& getRightText() const { return rightText; }
    void setScale(FXint s) { scale = s; }
    FXint getScale() const { return scale; }
    FXColor getTextColor() const { return textColor; }
    // value x scale / (high - low), truncated; 0 for an empty range.
    FXint scaledValue(FXint value) const;

    // Runs the slider's handler, then brings the texts up to the value it
    // left.
    template <FXint (FXSlider::*Handler)(FXObject*, FXSelector, void*)>
    FXint relay(FXObject* sender, FXSelector sel, void* ptr) {
        const FXint answer = (this->*Handler)(sender, sel, ptr);
        updateTexts(pos);
        return answer;
    }
};
