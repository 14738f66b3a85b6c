#include "tools/artwork/editor_pictures.h"
#include "tools/artwork/picture_canvas.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

constexpr rgba ink{40, 40, 48, 255};
constexpr rgba paper{250, 250, 244, 255};
constexpr rgba blue{40, 90, 190, 255};
constexpr rgba light_blue{150, 185, 235, 255};
constexpr rgba green{40, 150, 60, 255};
constexpr rgba red{200, 50, 40, 255};
constexpr rgba brown{170, 120, 60, 255};
constexpr rgba grey{150, 150, 150, 255};
constexpr rgba glass{200, 225, 245, 255};

// A sheet of paper with lines of text.
void page(canvas& c, double x0, double y0, double x1, double y1) {
    c.framed(x0, y0, x1, y1, paper, ink);
    for (double y = y0 + 3; y < y1 - 1.5; y += 2) c.line(x0 + 2, y, x1 - 2, y, 0.7, grey);
}

sheet save(int n) {
    canvas c(n);
    c.framed(1, 1, 15, 15, blue, ink);
    c.box(4, 1.5, 12, 6, paper);
    c.box(9, 2, 11, 5, ink);
    c.framed(3.5, 9, 12.5, 15, light_blue, ink);
    return c.s;
}

void curved_back(canvas& c, double y, rgba colour) {
    c.ring(9, y + 4, 4.5, 2.8, colour);
    c.box(0, y + 4, 16, 16, rgba{});  // keeps the upper half of the ring only
    c.head(2.5, y + 4, -1, 2.5, colour);
}

sheet undo(int n) {
    canvas c(n);
    c.ring(9, 9, 5, 3, blue);
    c.box(0, 9, 16, 16, rgba{});
    c.box(12, 9, 14, 13, blue);
    c.head(2, 9, -1, 3, blue);
    return c.s;
}

sheet undo_all(int n) {
    canvas c(n);
    curved_back(c, 1, blue);
    canvas d(n);
    d.ring(9, 11, 4.5, 2.8, red);
    d.box(0, 11, 16, 16, rgba{});
    d.head(2.5, 11, -1, 2.5, red);
    for (size_t i = 0; i < c.s.pixels.size(); ++i)
        if (d.s.pixels[i].a) c.s.pixels[i] = d.s.pixels[i];
    return c.s;
}

sheet copy(int n) {
    canvas c(n);
    page(c, 1, 1, 10, 12);
    page(c, 6, 4, 15, 15);
    return c.s;
}

sheet paste(int n) {
    canvas c(n);
    c.framed(1, 2, 12, 15, brown, ink);
    c.framed(4, 1, 9, 4, grey, ink);
    page(c, 7, 6, 15, 15);
    return c.s;
}

// A page with an arrow: into it (writing to a file) or out of it.
sheet file_arrow(int n, bool into) {
    canvas c(n);
    page(c, 6, 1, 15, 15);
    const rgba colour = into ? green : blue;
    c.line(1, 8, 8.5, 8, 2, colour);
    if (into)
        c.head(10, 8, 1, 3, colour);
    else
        c.head(0.5, 8, -1, 3, colour);
    return c.s;
}

sheet search(int n, bool again) {
    canvas c(n);
    c.ring(6.5, 6.5, 5, 0, glass);
    c.ring(6.5, 6.5, 5, 3.8, ink);
    c.line(10, 10, 14.5, 14.5, 2.2, brown);
    if (again) {
        c.line(10, 2, 14, 2, 1.2, green);
        c.head(15.5, 2, 1, 1.6, green);
    }
    return c.s;
}

sheet go_to(int n) {
    canvas c(n);
    c.line(1, 8, 10, 8, 2, green);
    c.head(12, 8, 1, 4, green);
    c.box(13, 2, 15, 14, ink);
    return c.s;
}

sheet back(int n) {
    canvas c(n);
    c.line(5, 8, 15, 8, 2, blue);
    c.head(1.5, 8, -1, 4, blue);
    return c.s;
}

// A disk slab with a row of hex cells: the window icon and, large, the
// about picture.
sheet editor_mark(int n) {
    canvas c(n);
    c.framed(1, 3, 15, 13, light_blue, ink);
    c.box(1.5, 10, 14.5, 12.5, blue);
    for (int i = 0; i < 4; ++i) c.framed(2.5 + 3 * i, 4.5, 4.5 + 3 * i, 8.5, paper, ink);
    c.ring(13, 11.2, 0.8, 0, green);
    return c.s;
}

// Three linked rings: the tool bar's logo button, wider than high.
sheet logo() {
    canvas c(40, 24);
    c.ring(6, 8, 5, 3.3, blue);
    c.ring(13, 8, 5, 3.3, green);
    c.ring(20, 8, 5, 3.3, red);
    return c.s;
}

// A tool icon's picture as the toolkit's three-state strip: the picture;
// below it the shaded one a button shows under the pointer (lighter); below
// that the sunken one of a disabled command (etched grey, fainter).
sheet three_states(const sheet& one) {
    const int w = one.width, h = one.height;
    sheet out(w, 3 * h, 3, true);
    auto toward_white = [](uint8_t v) { return uint8_t(v + (255 - v) / 4); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rgba p = one.at(x, y);
            out.at(x, y) = p;
            out.at(x, h + y) = rgba{toward_white(p.r), toward_white(p.g), toward_white(p.b), p.a};
            const int luma = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
            const uint8_t level = uint8_t(110 + luma / 3);
            out.at(x, 2 * h + y) = rgba{level, level, level, uint8_t(p.a * 2 / 3)};
        }
    return out;
}

std::vector<named_sheet> tool_pictures() {
    return {
        {"save.png", save(16)},
        {"24-save.png", save(24)},
        {"button_undo.png", undo(16)},
        {"24-undo.png", undo(24)},
        {"undo_all.png", undo_all(16)},
        {"24-undo_all.png", undo_all(24)},
        {"copy.png", copy(16)},
        {"24-copy.png", copy(24)},
        {"paste.png", paste(16)},
        {"24-paste.png", paste(24)},
        {"write_to_file.png", file_arrow(16, true)},
        {"24-write_to_file.png", file_arrow(24, true)},
        {"read_from_file.png", file_arrow(16, false)},
        {"24-read_from_file.png", file_arrow(24, false)},
        {"search.png", search(16, false)},
        {"24-search.png", search(24, false)},
        {"search_again.png", search(16, true)},
        {"24-search_again.png", search(24, true)},
        {"goto.png", go_to(16)},
        {"24-goto.png", go_to(24)},
        {"back.png", back(16)},
        {"24-back.png", back(24)},
        {"quenmar_link_old.png", logo()},
    };
}

}  // namespace

std::vector<named_sheet> editor_pictures() {
    // The window icon and the about picture are single images; every other
    // picture becomes a tool icon, which the toolkit draws from a strip.
    std::vector<named_sheet> out{{"main16.png", editor_mark(16)}};
    for (named_sheet& p : tool_pictures()) out.push_back({p.name, three_states(p.picture)});
    out.push_back({"about_sve.png", editor_mark(64)});
    return out;
}

}  // namespace artwork
