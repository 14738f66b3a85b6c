#pragma once
// What the file copy commands copy: a file, an offset in it and a number of
// bytes. Kept by the editor window from one copy to the next.

#include <cstdint>

#include "toolkit/FXWString.h"

struct file_copy_params {
    FXWString fileName;  // relative to the current directory
    uint32_t fileOffset = 0;
    uint32_t byteCount = 0;
};
