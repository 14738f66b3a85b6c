#pragma once
// A text in the bytes of the default code page, for names that go into
// files and messages.
#include "toolkit/FXWString.h"
#include "toolkit/fxcodepage.h"

#include <memory>
#include <string>

inline std::string fxdefaulttext(const FXWString& s) {
    FXchar* raw = NULL;
    fxencodealloc(&raw, s.text(), NULL);
    std::unique_ptr<FXchar[]> owned(raw);
    return raw ? std::string(raw) : std::string();
}
