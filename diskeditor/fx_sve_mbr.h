#pragma once
// The partition-table form: the boot record at 426-439 with the checksum
// and length it needs shown beside the stored ones, the disk signature,
// the four entries as a grid (type, boot flag, CHS parts, start, size) and
// the boot signature. Buttons follow the boot record's sector and each
// entry; the switcher carries them out and enables them.
#include <cstdint>

#include "diskeditor/fx_form_view.h"

class fx_sve_mbr : public fx_form_view {
public:
    fx_sve_mbr(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_mbr() override;

    // Focuses the type of the first entry and lets the cursor follow it to
    // byte 450.
    void focusFirstField() override;

    // The display of the checksum the boot record needs; every boot-record
    // field refreshes it after itself.
    sve_form* checksumField = nullptr;

private:
    void addTypeRow(FXComposite* parent, uint32_t offset, const FXWString& caption, sve_form** link);
    void addChsFields(FXComposite* parent, uint32_t offset);
    void addFollowButton(FXComposite* parent, FXSelector id);
    void addBootRecord();
    void addEntryGrid();
};
