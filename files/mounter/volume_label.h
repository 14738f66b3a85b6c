#pragma once
#include "files/mounter/drive_mounter.h"

#include <string>

// The text of a partition's volume label as the user sees it. NTFS labels
// are 32 UTF-16 units, zero units inside shown as blanks; FAT labels are 11
// bytes in the OEM code page ("cpN" for the given code page, else "ascii"),
// trailing blanks dropped. False for other file systems or when the code
// page has no converter.
bool volume_label_text(const drive_record& record, uint32_t code_page, std::u16string& text);
