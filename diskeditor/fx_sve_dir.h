#pragma once
// The FAT directory form: the 16 entries of the first 512 bytes of the
// sector as rows of a grid, each led by a box that says how the entry is
// read (8.3 entry, long-name entry or volume label) and followed by the 12
// cells of that reading. The kinds live in the sector's cache record; a
// move to another sector classifies its entries afresh.
#include <cstdint>

#include "diskeditor/fx_form_view.h"

class FXComboBox;
class FXMatrix;

class fx_sve_dir : public fx_form_view {
    FXDECLARE_ABSTRACT(fx_sve_dir)
public:
    static constexpr uint32_t rows = 16;
    static constexpr uint32_t columns = 12;
    // The kind box of row r sends ID_KIND + r.
    enum : FXSelector { ID_KIND = 59, ID_KIND_LAST = ID_KIND + rows - 1 };

    fx_sve_dir(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_dir() override;

    void create() override;
    // The walk visits the grid row by row, all 192 cells.
    sve_form* firstField(sve_list_iterator*& holder) override;
    sve_form* nextField(sve_list_iterator*& holder) override;
    void endFields(sve_list_iterator*& holder) override;
    // Rows whose entry reads as another kind on the new sector are rebuilt.
    void sectorChanged() override;

    FXint onCmdEntryKind(FXObject*, FXSelector, void*);

    FXMatrix* matrix = nullptr;
    FXComboBox* kindBox[rows] = {};
    sve_form* cells[rows][columns] = {};

private:
    uint32_t* kinds();
    uint32_t entryOffset(uint32_t row) const { return 32 * row; }
    void addHeader();
    void buildRow(uint32_t row, bool initial, bool keep_shared);
    void buildShortRow(uint32_t row, uint32_t kind, bool initial, bool keep_shared);
    void buildLongNameRow(uint32_t row, bool initial);
    // Puts the cell in its grid place; while the form is shown the new
    // widget takes the old one's place in the matrix and the old cell goes.
    void setCell(uint32_t row, uint32_t column, sve_form* cell, bool initial);
    void showKind(uint32_t row);
};

// The names of the three entry kinds, in kind order.
extern const FXWString dir_kind_names[3];
