#pragma once
// Small helpers of the view tests: texts as UTF-8 and files written whole.
#include "toolkit/FXWString.h"

#include <fstream>
#include <string>

inline std::string bytes(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline void touch(const std::string& path, const std::string& content = "") { std::ofstream(path) << content; }
