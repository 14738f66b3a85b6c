/*
 * Paints the skin's controls pixel by pixel into sheets of stacked frames. A painter makes a
 * sheet, sets a pen on one frame after another and lays shapes over each other; a later shape
 * replaces what is under it and nothing is blended, so the order of the calls is part of the
 * drawing. Colours go through col, directly or by way of mix, to stay exact on a 5-6-5 screen.
 * skin_sheets and button_sheets gather the results in a fixed order, and frame_probe picks a pixel
 * of a finished frame to compare with the screen.
 */
#include "tools/artwork/skin_pictures.h"

#include <algorithm>
#include <cstdlib>

namespace artwork {

namespace {

// Rounded to the nearest colour a 5-6-5 screen shows exactly.
rgba col(int r, int g, int b, int a = 255) {
    // Rounds to the nearest step and caps at the highest multiple below 256: for red, 252 gives
    // (252 + 4) / 8 * 8 = 256, cut to 248. White therefore comes out as 248, 252, 248. Alpha is
    // not rounded.
    auto q = [](int v, int step) { return uint8_t(std::clamp((v + step / 2) / step * step, 0, 256 - step)); };
    return {q(r, 8), q(g, 4), q(b, 8), uint8_t(a)};
}

rgba mix(rgba p, rgba q, int num, int den) {
    if (den <= 0) return p;
    // Worked out in int, so a channel that falls from a to b has a negative difference and does
    // not wrap. The result is rounded again by col: 240 mixed 1/8 towards 0 gives 210, then 208.
    auto m = [&](int a, int b) { return a + (b - a) * num / den; };
    return col(m(p.r, q.r), m(p.g, q.g), m(p.b, q.b), m(p.a, q.a));
}

const rgba clear{0, 0, 0, 0};

// Drawing into one frame of a sheet: coordinates are the frame's own.
struct pen {
    sheet& s;
    int top;  // first row of the frame
    int w() const { return s.width; }
    int h() const { return s.frameHeight(); }
    void put(int x, int y, rgba c) {
        // Clips to the frame, not the sheet, so a shape that sticks out cannot spill into the
        // state above or below. The pixel is replaced, alpha included, which is how clear can cut
        // corners away.
        if (x >= 0 && y >= 0 && x < w() && y < h()) s.at(x, top + y) = c;
    }
    void fill(int x, int y, int fw, int fh, rgba c) {
        for (int j = y; j < y + fh; ++j)
            for (int i = x; i < x + fw; ++i) put(i, j, c);
    }
    // Top to bottom from a to b.
    void gradient(int x, int y, int fw, int fh, rgba a, rgba b) {
        // Dividing by fh - 1 makes the last row b: with 6 rows the share runs from 0/5 to 5/5. A
        // single row divides by 1 and stays a.
        for (int j = 0; j < fh; ++j) fill(x, y + j, fw, 1, mix(a, b, j, fh > 1 ? fh - 1 : 1));
    }
    void hgradient(int x, int y, int fw, int fh, rgba a, rgba b) {
        for (int i = 0; i < fw; ++i) fill(x + i, y, 1, fh, mix(a, b, i, fw > 1 ? fw - 1 : 1));
    }
    void frame(int x, int y, int fw, int fh, rgba c) {
        fill(x, y, fw, 1, c);
        fill(x, y + fh - 1, fw, 1, c);
        fill(x, y, 1, fh, c);
        fill(x + fw - 1, y, 1, fh, c);
    }
    // An outline whose corner pixels are cut, with the cut corners set to
    // the outside colour.
    void rounded(int x, int y, int fw, int fh, rgba line, rgba outside) {
        frame(x, y, fw, fh, line);
        put(x, y, outside);
        put(x + fw - 1, y, outside);
        put(x, y + fh - 1, outside);
        put(x + fw - 1, y + fh - 1, outside);
        // The pixels just inside the corners join the sides again diagonally once the corners are
        // cut. They lie on the face, so the face has to be painted before this call.
        put(x + 1, y + 1, line);
        put(x + fw - 2, y + 1, line);
        put(x + 1, y + fh - 2, line);
        put(x + fw - 2, y + fh - 2, line);
    }
    // Rows of characters: '#' is c, '.' leaves the pixel.
    void glyph(int x, int y, const std::vector<const char*>& rows, rgba c) {
        for (size_t j = 0; j < rows.size(); ++j)
            for (int i = 0; rows[j][i]; ++i)
                if (rows[j][i] == '#') put(x + i, y + int(j), c);
    }
    void disc(double cx, double cy, double r, rgba c) {
        for (int j = 0; j < h(); ++j)
            for (int i = 0; i < w(); ++i) {
                // Tests pixel centres, so a whole-number cx or cy lies on the line between two
                // pixels. For centre 7.0 and radius 6.5, column 0 has dx = -6.5 and dy is at least
                // 0.5 off: 42.5 > 42.25, so the disc covers columns 1 to 12.
                double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
                if (dx * dx + dy * dy <= r * r) put(i, j, c);
            }
    }
};

// The look of the four states: face top and bottom, outline.
struct state_look {
    rgba top, bottom, line;
};

state_look button_look(int state, bool inactive) {
    static const state_look looks[4] = {
        {col(252, 252, 248), col(224, 228, 216), col(0, 60, 116)},    // normal
        {col(255, 244, 216), col(248, 200, 120), col(232, 144, 0)},   // hot
        {col(200, 208, 224), col(168, 180, 208), col(0, 40, 96)},     // pressed
        {col(240, 240, 232), col(232, 232, 224), col(168, 168, 160)}, // disabled
    };
    state_look l = looks[state & 3];
    if (inactive) {
        rgba grey = col(200, 200, 200);
        l.top = mix(l.top, grey, 1, 2);
        l.bottom = mix(l.bottom, grey, 1, 2);
        l.line = mix(l.line, grey, 1, 2);
    }
    return l;
}

void button_face(pen& p, int state, bool inactive, rgba outside) {
    state_look l = button_look(state, inactive);
    p.gradient(1, 1, p.w() - 2, p.h() - 2, l.top, l.bottom);
    p.rounded(0, 0, p.w(), p.h(), l.line, outside);
}

// Frames of the MDI title buttons: 0-3 active, 4-7 inactive.
sheet mdi_button(int size, int kind) {
    sheet s(size, size * 8, 8, false);
    for (int f = 0; f < 8; ++f) {
        pen p{s, f * size};
        int state = f & 3;
        bool inactive = f >= 4;
        rgba face = kind == 0 ? col(224, 84, 48) : col(40, 104, 232);
        if (state == 1) face = mix(face, col(255, 255, 255), 1, 3);
        if (state == 2) face = mix(face, col(0, 0, 64), 1, 3);
        if (state == 3) face = col(160, 176, 200);
        // Comes after the state tints, so inactive frames still differ by state, only closer to a
        // grey-blue.
        if (inactive) face = mix(face, col(176, 184, 208), 1, 2);
        p.gradient(1, 1, size - 2, size - 2, mix(face, col(255, 255, 255), 1, 4), face);
        p.rounded(0, 0, size, size, col(255, 255, 255), col(0, 84, 224));
        rgba ink = state == 3 ? col(216, 216, 216) : col(255, 255, 255);
        int m = size / 4, g = size - 2 * m;
        switch (kind) {
            case 0:  // a cross
                for (int i = 0; i < g; ++i) {
                    p.fill(m + i, m + i, 2, 1, ink);
                    p.fill(size - m - 2 - i, m + i, 2, 1, ink);
                }
                break;
            case 1:  // a window
                p.frame(m, m, g, g, ink);
                p.fill(m, m + 1, g, 1, ink);
                break;
            case 2:  // a bar at the bottom
                p.fill(m, size - m - 2, g / 2 + 1, 2, ink);
                break;
            default:  // two windows
                p.frame(m + 2, m, g - 2, g - 2, ink);
                // Blanks the part of the rear window that the front one hides, so it has to fall
                // between the two frames.
                p.fill(m, m + 2, g - 2, g - 2, face);
                p.frame(m, m + 2, g - 2, g - 2, ink);
                p.fill(m, m + 3, g - 2, 1, ink);
        }
    }
    return s;
}

sheet mdi_border() {
    sheet s(11, 62, 2, false);
    for (int f = 0; f < 2; ++f) {
        pen p{s, f * 31};
        rgba body = f == 0 ? col(0, 84, 228) : col(120, 144, 216);
        rgba dark = f == 0 ? col(0, 32, 128) : col(88, 104, 160);
        rgba light = f == 0 ? col(96, 152, 248) : col(176, 192, 232);
        p.fill(0, 0, 11, 31, body);
        p.fill(0, 0, 1, 31, dark);
        p.fill(10, 0, 1, 31, dark);
        p.fill(0, 30, 11, 1, dark);
        p.fill(4, 0, 1, 26, light);
        p.fill(6, 0, 1, 26, light);
        p.fill(4, 26, 3, 1, light);
    }
    return s;
}

sheet title_bar(int frameHeight, bool rounded) {
    sheet s(66, frameHeight * 2, 2, false);
    for (int f = 0; f < 2; ++f) {
        pen p{s, f * frameHeight};
        rgba top = f == 0 ? col(56, 144, 248) : col(160, 184, 240);
        rgba mid = f == 0 ? col(0, 84, 228) : col(120, 144, 216);
        rgba low = f == 0 ? col(0, 64, 200) : col(104, 128, 200);
        // The second gradient takes whatever the division leaves, so no row is missed: 29 rows
        // split into 9 and 20, 19 rows into 6 and 13. Both have mid where they meet, which hides
        // the seam.
        p.gradient(0, 0, 66, frameHeight / 3, top, mid);
        p.gradient(0, frameHeight / 3, 66, frameHeight - frameHeight / 3, mid, low);
        p.fill(0, 0, 66, 1, f == 0 ? col(136, 184, 248) : col(200, 216, 248));
        if (rounded) {
            // The cut of each of the top five rows at either end.
            static const int cut[5] = {5, 3, 2, 1, 1};
            // The sheet has no alpha, so the cut corners get a solid dark blue. Only the top
            // corners are cut; cut[0] = 5 takes columns 0-4 and 61-65.
            rgba outside = col(0, 48, 112);
            for (int i = 0; i < 5; ++i) {
                p.fill(0, i, cut[i], 1, outside);
                p.fill(66 - cut[i], i, cut[i], 1, outside);
            }
        }
    }
    return s;
}

sheet check_box(bool round, int frames) {
    sheet s(16, 16 * frames, frames, true);
    for (int f = 0; f < frames; ++f) {
        pen p{s, f * 16};
        // Frames come in groups of four states: 0-3 without a mark, 4-7 with the dot or tick and,
        // for the square box, 8-11 with a filled square.
        int state = f & 3;
        rgba line = state == 3 ? col(184, 184, 176) : col(24, 80, 128);
        rgba top = state == 2 ? col(176, 176, 168) : col(224, 224, 216);
        rgba bottom = state == 3 ? col(240, 240, 232) : col(255, 255, 255);
        rgba ring = state == 1 ? col(248, 176, 48) : state == 2 ? col(152, 152, 144) : bottom;
        rgba mark = state == 3 ? col(184, 184, 176) : col(32, 160, 32);
        if (round) {
            // Each smaller disc covers the middle of the one before and leaves a one-pixel band of
            // it, so they must go from large to small. The columns covered are 1-12, 2-11, 3-10
            // and 4-9.
            p.disc(7.0, 7.0, 6.5, line);
            p.disc(7.0, 7.0, 5.5, top);
            p.disc(7.0, 7.0, 4.5, ring);
            p.disc(7.0, 7.0, 3.5, bottom);
            if (f >= 4) p.disc(7.0, 7.0, 2.2, mark);
        } else {
            p.frame(0, 0, 13, 13, line);
            p.gradient(1, 1, 11, 11, top, bottom);
            p.frame(2, 2, 9, 9, ring);
            if (f >= 8) {
                p.fill(4, 4, 5, 5, mark);
            } else if (f >= 4) {
                p.glyph(3, 3, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."},
                        mark);
            }
        }
    }
    return s;
}

sheet arrow_glyphs() {
    sheet s(10, 160, 16, true);
    static const std::vector<const char*> up = {"..........", "..........", "..........", "....##....",
                                                "...####...", "..######..", ".###..###.", ".##....##.",
                                                "..........", ".........."};
    for (int f = 0; f < 16; ++f) {
        pen p{s, f * 10};
        int state = f & 3, dir = f / 4;
        rgba ink = state == 0 ? col(64, 88, 136) : state == 1 ? col(16, 64, 200) : state == 2 ? col(0, 32, 96)
                                                                                             : col(168, 168, 160);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // Each direction turns the up arrow.
                int sx = x, sy = y;
                // Source row 3 holds the arrow's tip. Reading row 9 - y puts it at the bottom;
                // reading row x puts it in column 3, pointing left, and row 9 - x in column 6,
                // pointing right.
                if (dir == 1) sy = 9 - y;
                if (dir == 2) sx = y, sy = x;
                if (dir == 3) sx = y, sy = 9 - x;
                if (up[size_t(sy)][sx] == '#') p.put(x, y, ink);
            }
    }
    return s;
}

// Scroll-bar buttons, tracks, thumbs and the menu button: panels whose
// frames go through the four states (repeated past frame 3).
sheet panels(int w, int h, int frames, bool rounded, rgba outside) {
    sheet s(w, h * frames, frames, false);
    for (int f = 0; f < frames; ++f) {
        pen p{s, f * h};
        // From frame 4 on the same states return greyed, so in a 16-frame sheet frames 5, 9 and 13
        // are alike.
        if (rounded)
            button_face(p, f & 3, f >= 4, outside);
        else {
            state_look l = button_look(f & 3, false);
            p.gradient(0, 0, w, h, l.top, l.bottom);
        }
    }
    return s;
}

sheet track(bool vertical) {
    sheet s(17, 68, 4, false);
    for (int f = 0; f < 4; ++f) {
        pen p{s, f * 17};
        rgba base = f == 0 ? col(240, 240, 232) : f == 1 ? col(232, 236, 248) : f == 2 ? col(200, 208, 224)
                                                                                      : col(248, 248, 248);
        rgba edge = mix(base, col(0, 0, 0), 1, 8);
        // The dark side is the left one in a vertical track and the top one in a horizontal track,
        // so the shade runs across the direction of travel and stays the same along it.
        if (vertical)
            p.hgradient(0, 0, 17, 17, edge, base);
        else
            p.gradient(0, 0, 17, 17, edge, base);
    }
    return s;
}

sheet thumb(int w, int h, bool vertical) {
    sheet s(w, h * 4, 4, false);
    for (int f = 0; f < 4; ++f) {
        pen p{s, f * h};
        rgba face = f == 0 ? col(200, 212, 248) : f == 1 ? col(216, 232, 255) : f == 2 ? col(168, 184, 240)
                                                                                      : col(224, 224, 224);
        rgba line = f == 3 ? col(176, 176, 176) : col(112, 136, 200);
        if (vertical)
            p.hgradient(1, 1, w - 2, h - 2, mix(face, col(255, 255, 255), 1, 2), face);
        else
            p.gradient(1, 1, w - 2, h - 2, mix(face, col(255, 255, 255), 1, 2), face);
        p.rounded(0, 0, w, h, line, col(240, 240, 232));
    }
    return s;
}

sheet grip(bool vertical) {
    sheet s(8, 32, 4, true);
    for (int f = 0; f < 4; ++f) {
        pen p{s, f * 8};
        rgba dark = f == 3 ? col(176, 176, 176) : f == 2 ? col(64, 88, 168) : col(136, 160, 224);
        rgba light = col(248, 248, 255);
        for (int i = 0; i < 4; ++i) {
            if (vertical) {
                // Light and dark lines alternate, the dark ones shifted by one pixel, which makes
                // the ridges look raised.
                p.fill(1, i * 2, 6, 1, light);
                p.fill(2, i * 2 + 1, 6, 1, dark);
            } else {
                p.fill(i * 2, 1, 1, 6, light);
                p.fill(i * 2 + 1, 2, 1, 6, dark);
            }
        }
    }
    return s;
}

// A disk between two blue bars, fading at the edges; half-transparent
// shadow under it.
sheet logo() {
    const int w = 120, h = 48;
    sheet s(w, h, 1, true);
    pen p{s, 0};
    // The shadow goes down first; the panel then leaves only its last three columns and rows in
    // view.
    for (int y = 3; y < h; ++y)
        for (int x = 3; x < w; ++x) p.put(x, y, col(0, 0, 0, 64));
    p.gradient(0, 0, w - 3, h - 3, col(64, 120, 216), col(0, 48, 136));
    p.rounded(0, 0, w - 3, h - 3, col(0, 32, 96), col(0, 0, 0, 0));
    p.disc(24, 22, 16, col(216, 220, 232));
    p.disc(24, 22, 13, col(160, 168, 184));
    p.disc(24, 22, 4, col(248, 248, 248));
    p.fill(44, 12, 64, 6, col(248, 248, 248));
    p.fill(44, 22, 48, 4, col(184, 208, 248));
    // Replaces the panel's pixels instead of blending with them, so at alpha 160 it is the
    // background behind the logo that shows through this bar.
    p.fill(44, 30, 56, 4, col(184, 208, 248, 160));
    return s;
}

sheet progress_block() {
    sheet s(10, 12, 1, true);
    pen p{s, 0};
    // Columns 8 and 9 stay transparent, a gap when blocks stand side by side. The two halves share
    // their middle colour, so the block is darkest at rows 5 and 6.
    p.gradient(0, 0, 8, 6, col(176, 240, 176), col(48, 200, 48));
    p.gradient(0, 6, 8, 6, col(48, 200, 48), col(136, 224, 136));
    return s;
}

// A light box in a one-pixel outline with a shaded top row: the progress
// bar's frame and the slider's channel.
sheet outlined_box(int w, int h, rgba inside, rgba line, rgba shade) {
    sheet s(w, h, 1, true);
    pen p{s, 0};
    p.fill(1, 1, w - 2, h - 2, inside);
    p.rounded(0, 0, w, h, line, clear);
    p.fill(1, 1, w - 2, 1, shade);
    return s;
}

sheet header_item() {
    sheet s(18, 90, 5, false);
    for (int f = 0; f < 5; ++f) {
        pen p{s, f * 18};
        // Frames 0 and 3 come out the same; only 1, 2 and 4 have colours of their own.
        rgba face = f == 4 ? col(232, 232, 232) : f == 2 ? col(216, 212, 200) : col(248, 248, 240);
        p.fill(0, 0, 18, 18, face);
        rgba low = f == 1 ? col(248, 176, 48) : f == 4 ? col(200, 200, 200) : col(224, 220, 200);
        p.fill(0, 15, 18, 1, low);
        p.fill(0, 16, 18, 1, mix(low, col(0, 0, 0), 1, 8));
        p.fill(0, 17, 18, 1, mix(low, col(0, 0, 0), 1, 4));
        p.fill(16, 3, 1, 11, col(200, 196, 176));
        p.fill(17, 3, 1, 11, col(255, 255, 255));
    }
    return s;
}

sheet header_filler() {
    sheet s(4, 17, 1, false);
    pen p{s, 0};
    p.fill(0, 0, 4, 17, col(248, 248, 240));
    p.fill(0, 14, 4, 1, col(224, 220, 200));
    p.fill(0, 15, 4, 1, col(200, 196, 176));
    p.fill(0, 16, 4, 1, col(168, 164, 152));
    return s;
}

sheet drag_corner() {
    sheet s(32, 17, 1, true);
    pen p{s, 0};
    for (int half = 0; half < 2; ++half)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k <= row; ++k) {
                // k counts leftwards and row downwards: row 0 has one dot at 13, 2 and row 3 has
                // four at x = 13, 9, 5 and 1 with y = 14, so the triangle fills the lower right.
                // The second half repeats the shape 16 columns on.
                int x = half * 16 + 13 - k * 4, y = 14 - (3 - row) * 4;
                // a light dot under a dark one
                p.fill(x + 1, y + 1, 2, 2, col(255, 255, 255));
                p.fill(x, y, 2, 2, half ? col(120, 120, 112) : col(184, 180, 160));
            }
    return s;
}

sheet slider_head(bool up) {
    sheet s(11, 105, 5, true);
    for (int f = 0; f < 5; ++f) {
        pen p{s, f * 21};
        int state = f > 3 ? 0 : f;
        rgba face = state == 1 ? col(255, 232, 184) : state == 2 ? col(216, 232, 255) : state == 3
                                                                                           ? col(232, 232, 224)
                                                                                           : col(248, 248, 240);
        rgba line = state == 3 ? col(176, 176, 168) : col(32, 160, 32);
        if (state == 2) line = col(40, 104, 232);
        for (int y = 0; y < 21; ++y) {
            int r = up ? 20 - y : y;  // distance from the flat end
            // The head narrows to a point: r = 15 still has the full 11 pixels, r = 18 has 11 - 2
            // * 3 = 5, and r = 20 only the middle one, column 5.
            int inset = r < 15 ? 0 : r - 15;
            if (inset > 5) continue;
            p.fill(inset, y, 11 - 2 * inset, 1, face);
            p.put(inset, y, line);
            p.put(10 - inset, y, line);
        }
        p.fill(0, up ? 20 : 0, 11, 1, line);
        p.fill(2, up ? 16 : 4, 7, 1, mix(face, col(0, 0, 0), 1, 6));
    }
    return s;
}

// Loaded with the others and drawn by no hook: plain panels that still tell
// a person what they are.
sheet spare(int w, int h, bool alpha, rgba face) {
    sheet s(w, h, 1, alpha);
    pen p{s, 0};
    p.gradient(1, 1, w - 2, h - 2, mix(face, col(255, 255, 255), 1, 2), face);
    p.rounded(0, 0, w, h, col(96, 96, 96), alpha ? clear : col(240, 240, 232));
    return s;
}

}  // namespace

std::vector<sheet> skin_sheets() {
    const rgba desk = col(0, 84, 224), paper = col(240, 240, 232);
    std::vector<sheet> all;
    // A sheet is known by its place in this list: adding or removing one in the middle renumbers
    // those after it.
    all.push_back(mdi_border());
    all.push_back(title_bar(29, true));
    all.push_back(title_bar(29, false));
    for (int kind = 0; kind < 4; ++kind) all.push_back(mdi_button(21, kind));
    all.push_back(check_box(true, 8));
    all.push_back(check_box(false, 12));
    all.push_back(arrow_glyphs());
    all.push_back(panels(17, 17, 16, true, paper));
    all.push_back(track(true));
    all.push_back(track(false));
    all.push_back(thumb(15, 22, true));
    all.push_back(thumb(22, 15, false));
    all.push_back(grip(true));
    all.push_back(grip(false));
    all.push_back(logo());
    all.push_back(progress_block());
    all.push_back(outlined_box(9, 19, col(255, 255, 255), col(104, 104, 104), col(192, 192, 192)));
    all.push_back(header_item());
    all.push_back(header_filler());
    all.push_back(title_bar(19, false));
    for (int kind = 0; kind < 3; ++kind) all.push_back(mdi_button(13, kind));
    all.push_back(drag_corner());
    all.push_back(panels(15, 16, 4, true, desk));
    all.push_back(spare(22, 20, true, col(192, 216, 248)));
    all.push_back(outlined_box(7, 7, col(240, 240, 232), col(160, 160, 152), col(200, 200, 192)));
    all.push_back(spare(21, 55, true, col(216, 232, 200)));
    all.push_back(spare(21, 55, true, col(248, 224, 200)));
    all.push_back(slider_head(true));
    all.push_back(slider_head(false));
    return all;
}

std::vector<sheet> button_sheets() {
    // Corners cut to transparent, so the window's background shows there.
    auto strip = [](int frames, bool toolbar) {
        sheet s(20, 23 * frames, frames, true);
        for (int f = 0; f < frames; ++f) {
            pen p{s, f * 23};
            // Handled apart because state 4 would wrap to the normal look through the mask in
            // button_look.
            if (!toolbar && f == 4) {
                // Focused or default: a pale blue face inside a blue ring.
                p.gradient(1, 1, p.w() - 2, p.h() - 2, col(232, 240, 255), col(192, 208, 240));
                p.rounded(0, 0, p.w(), p.h(), col(0, 60, 116), clear);
                p.frame(1, 1, 18, 21, col(104, 152, 240));
                p.frame(2, 2, 16, 19, col(184, 208, 248));
            } else if (toolbar && f >= 4) {
                button_face(p, f & 3, true, clear);
            } else {
                button_face(p, f, false, clear);
            }
        }
        return s;
    };
    return {strip(5, false), strip(6, true)};
}

// frame has to be from 0 to s.frames - 1, as top is used to index the pixels directly. The
// returned y counts from the frame's own top row.
probe frame_probe(const sheet& s, int frame) {
    const int fh = s.frameHeight(), top = frame * fh;
    const int qw = std::max(s.width / 2, 1), qh = std::max(fh / 2, 1);
    // The opaque pixel nearest the quarter's centre.
    probe best;
    int bestDistance = -1;
    for (int y = 0; y < qh; ++y)
        for (int x = 0; x < qw; ++x) {
            const rgba& c = s.at(x, top + y);
            // A partly transparent pixel would mix with whatever lies behind it, so its colour on
            // screen could not be compared.
            if (c.a != 255) continue;
            // Twice the distance from the centre, across plus down, to stay in whole numbers. In a
            // 20 x 23 frame the quarter is 10 x 11, and columns 4 and 5 of row 5 tie at 1; the
            // strict comparison keeps the first, 4.
            int d = std::abs(2 * x + 1 - qw) + std::abs(2 * y + 1 - qh);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = {x, y, c};
            }
        }
    // With no opaque pixel in the quarter this is the default probe: 0, 0 and a colour whose alpha
    // is 0.
    return best;
}

}  // namespace artwork
