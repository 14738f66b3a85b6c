#pragma once
// Fitting a list's stretchable columns to the width it has.
#include <vector>

#include "toolkit/fxdefs.h"

struct FittedColumn {
    FXint width = 0;
    FXint minWidth = -1;
    FXbool stretch = FALSE;
    FXbool hidden = FALSE;  // takes no part and keeps its width
};

// Grows or shrinks the stretchable columns in proportion to their widths
// when the available width differs from the one of the last fit, never
// below a column's minimum; then gives whatever is still left over or
// missing to the last stretchable column that can take it. fittedWidth
// becomes the available width. Answers whether any width changed.
FXbool fitColumns(std::vector<FittedColumn>& columns, FXint available, FXint& fittedWidth);
