#pragma once
// The field forms of boot sectors and of the FAT32 FSInfo sector: layouts
// of captioned fields over the form view, which does everything else.
#include "diskeditor/fx_form_view.h"

// A FAT12 or FAT16 boot sector: 21 fields, the serial number's high word
// (41) left of its low word (39).
class fx_sve_fat16 : public fx_form_view {
public:
    fx_sve_fat16(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_fat16() override;
};

// A FAT32 boot sector: 29 fields. Bytes 40 to 43 are shown as byte 40,
// a version row of bytes 42 and 41, and byte 43.
class fx_sve_fat32 : public fx_form_view {
public:
    fx_sve_fat32(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_fat32() override;
};

// An NTFS boot sector: 26 fields; bytes 64 and 68 as 32-bit fields, 38-39
// as one word, the serial number as four words, most significant first.
class fx_sve_ntfs : public fx_form_view {
public:
    fx_sve_ntfs(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_ntfs() override;
};

// The FAT32 FSInfo sector: its signatures, free count and next-free hint.
class fx_sve_fs32 : public fx_form_view {
public:
    fx_sve_fs32(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_fs32() override;
};
