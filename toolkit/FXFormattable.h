#pragma once
// One argument of the programs' message formatting: an ICU Formattable made
// from a 32-bit integer or from a string (copied). It adds no data, so an
// array of them is an array of Formattables for the message formatter.
#include "toolkit/FXWString.h"

#include <unicode/fmtable.h>

class FXFormattable : public icu::Formattable {
public:
    FXFormattable() = default;
    FXFormattable(FXint value) : icu::Formattable(static_cast<int32_t>(value)) {}
    FXFormattable(const FXWString& value) : icu::Formattable(value) {}
    ~FXFormattable() override = default;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;
};

static_assert(sizeof(FXFormattable) == sizeof(icu::Formattable), "arrays are passed on as Formattables");
