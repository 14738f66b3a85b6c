#pragma once
// A packer that places its children in a grid: by rows (the default,
// children go down the first column, then the next) or by columns
// (MATRIX_BY_COLUMNS: along the first row, then the next). Each column is
// as wide as its widest child and each row as tall as its tallest; spare
// room stays right and below. A matrix of one column lays it over its
// whole room instead, as a vertical frame does: a child that fills across
// gets the matrix's width, however wide it would like to be, so that it
// never reaches past the matrix's edge.
#include <vector>

#include "toolkit/FXPacker.h"

constexpr FXuint MATRIX_BY_ROWS = 0;
constexpr FXuint MATRIX_BY_COLUMNS = 0x00020000;

class FXMatrix : public FXPacker {
    FXDECLARE(FXMatrix)
protected:
    FXint num;  // rows, or columns with MATRIX_BY_COLUMNS; at least 1

    FXMatrix() : num(1) {}

public:
    explicit FXMatrix(FXComposite* p, FXint n = 1, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                      FXint h = 0, FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING,
                      FXint pt = DEFAULT_SPACING, FXint pb = DEFAULT_SPACING, FXint hs = DEFAULT_SPACING,
                      FXint vs = DEFAULT_SPACING);
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;

    void setNumRows(FXint nr);
    FXint getNumRows() const;
    void setNumColumns(FXint nc);
    FXint getNumColumns() const;
    void setMatrixStyle(FXuint ms);
    FXuint getMatrixStyle() const { return options & MATRIX_BY_COLUMNS; }

    void save(FXStream& store) const override;
    void load(FXStream& store) override;

private:
    // Row and column of the child with index i.
    void cellOf(FXint i, FXint& r, FXint& c) const;
    // Column widths and row heights of the grid as the children ask.
    // Column widths and row heights; a single column is `room` wide when
    // room is above 0, and rows are as tall as their children are at their
    // columns' widths.
    void measure(std::vector<FXint>& colw, std::vector<FXint>& rowh, FXint room = 0);
    FXint numChildrenInGrid() const;
};
