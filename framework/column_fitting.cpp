/*
 * Distributes a change of the available width over the visible stretchable columns. A proportional
 * step runs first, when the width differs from that of the last fit; a second step then hands the
 * remaining difference to a single column. The widths are changed in place, and the copy taken at
 * the start decides the answer.
 */
#include "framework/column_fitting.h"

#include <algorithm>

namespace {

// Doubles keep the product from overflowing. The result is cut towards zero, so three columns of
// 33 gaining 1 pixel each get 0, and the last step places that pixel.
FXint share(FXint w, FXint d, FXint s) { return FXint(double(w) * double(d) / double(s)); }

FXint floorOf(const FittedColumn& c) { return std::max(c.minWidth, 0); }

}  // namespace

FXbool fitColumns(std::vector<FittedColumn>& columns, FXint available, FXint& fittedWidth) {
    std::vector<FXint> before;
    FXint total = 0, stretchSum = 0, stretchCount = 0;
    for (const FittedColumn& c : columns) {
        before.push_back(c.width);
        if (c.hidden) continue;
        total += c.width;
        if (c.stretch) {
            stretchSum += c.width;
            stretchCount++;
        }
    }
    // Leaves fittedWidth as it was, since nothing was fitted.
    if (stretchCount == 0) return FALSE;

    FXint change = available - total;
    // The proportional step is skipped when the stretchable columns have no
    // width to share by.
    if (available != fittedWidth && change != 0 && stretchSum > 0) {
        if (change > 0) {
            for (FittedColumn& c : columns)
                if (!c.hidden && c.stretch) c.width += share(c.width, change, stretchSum);
        } else {
            std::vector<FXbool> fixed(columns.size(), FALSE);
            FXbool again = TRUE;
            // Each column pinned at its minimum changes the shares of the others, so the scan
            // restarts. Widths 100 and 50 (minimum 45) with change -30: the second would get 40
            // and is pinned, leaving sum 100 and change -25, so the first ends at 75.
            while (again && stretchSum > 0) {
                again = FALSE;
                for (size_t i = 0; i < columns.size(); i++) {
                    const FittedColumn& c = columns[i];
                    if (c.hidden || !c.stretch || fixed[i]) continue;
                    const FXint w = c.width + share(c.width, change, stretchSum);
                    if (w < 1 || w < c.minWidth) {
                        fixed[i] = TRUE;
                        stretchSum -= c.width;
                        change += c.width - floorOf(c);
                        again = TRUE;
                        break;
                    }
                }
            }
            for (size_t i = 0; i < columns.size(); i++) {
                FittedColumn& c = columns[i];
                if (c.hidden || !c.stretch) continue;
                if (fixed[i])
                    c.width = floorOf(c);
                else if (stretchSum > 0)
                    c.width += share(c.width, change, stretchSum);
            }
        }
    }

    total = 0;
    for (const FittedColumn& c : columns)
        if (!c.hidden) total += c.width;
    change = available - total;
    if (change != 0) {
        // Searches from the right. If no column can take the whole difference, the widths keep it.
        for (size_t i = columns.size(); i-- > 0;) {
            FittedColumn& c = columns[i];
            if (c.hidden || !c.stretch) continue;
            const FXint w = c.width + change;
            if (w >= 1 && w >= c.minWidth) {
                c.width = w;
                break;
            }
        }
    }
    fittedWidth = available;
    for (size_t i = 0; i < columns.size(); i++)
        if (columns[i].width != before[i]) return TRUE;
    return FALSE;
}
