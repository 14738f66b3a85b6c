/*
 * Paints a strip of twelve check box frames, three kinds by four looks, and three plain framed
 * squares as list icons. Both are built from the same small fill and frame helpers, and later
 * strokes overwrite earlier ones, so the drawing order matters.
 */
#include "tools/artwork/check_boxes.h"

#include <cstdlib>

namespace artwork {

namespace {

constexpr int kBox = 16;

// x1 and y1 are exclusive, here and in frame: 1 to 14 covers 13 pixels.
void fill(sheet& s, int x0, int y0, int x1, int y1, rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) s.at(x, y) = c;
}

void frame(sheet& s, int x0, int y0, int x1, int y1, rgba c) {
    for (int x = x0; x < x1; ++x) s.at(x, y0) = s.at(x, y1 - 1) = c;
    for (int y = y0; y < y1; ++y) s.at(x0, y) = s.at(x1 - 1, y) = c;
}

// The check mark: a short stroke down to the right, then a long one up.
void check(sheet& s, int top, rgba c) {
    // Each point is a column and a row below top, drawn two pixels tall; the lowest, {7, 10},
    // fills rows 10 and 11.
    const int pts[][2] = {{4, 7}, {5, 8}, {6, 9}, {7, 10}, {8, 9}, {9, 8}, {10, 7}, {11, 6}, {12, 5}};
    for (const auto& p : pts)
        for (int d = 0; d < 2; ++d) s.at(p[0], top + p[1] + d) = c;
}

}  // namespace

sheet check_box_strip() {
    sheet s(kBox, kBox * 12, 12, true);
    const rgba outline{28, 81, 128, 255}, hot{248, 179, 48, 255}, grey{160, 160, 160, 255};
    const rgba white{255, 255, 255, 255}, pressed{176, 176, 167, 255}, disabledInside{240, 240, 234, 255};
    const rgba green{33, 161, 33, 255}, greyMark{170, 170, 170, 255};
    for (int kind = 0; kind < 3; ++kind)
        for (int look = 0; look < 4; ++look) {
            // Kind 2 with look 3 is frame 11 and starts at row 176.
            const int top = (kind * 4 + look) * kBox;
            const bool disabled = look == 3;
            fill(s, 0, top, kBox, top + kBox, rgba{0, 0, 0, 0});
            fill(s, 1, top + 1, 14, top + 14, disabled ? disabledInside : look == 2 ? pressed : white);
            frame(s, 1, top + 1, 14, top + 14, disabled ? grey : outline);
            if (look == 1) frame(s, 2, top + 2, 13, top + 13, hot);
            const rgba mark = disabled ? greyMark : green;
            // Drawn after the hot ring, because the mark's last column, 12, lies on that ring.
            // Kind 0 gets no mark.
            if (kind == 1) check(s, top, mark);
            if (kind == 2) fill(s, 4, top + 4, 11, top + 11, mark);
        }
    return s;
}

std::vector<sheet> list_test_icons() {
    const int sizes[] = {16, 32, 24};
    const rgba colours[] = {{220, 40, 40, 255}, {40, 180, 60, 255}, {40, 80, 220, 255}};
    std::vector<sheet> out;
    for (int i = 0; i < 3; ++i) {
        const int n = sizes[i];
        sheet s(n, n, 1, true);
        fill(s, 0, 0, n, n, colours[i]);
        frame(s, 0, 0, n, n, rgba{40, 40, 40, 255});
        out.push_back(s);
    }
    return out;
}

}  // namespace artwork
