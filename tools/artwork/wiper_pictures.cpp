#include "tools/artwork/wiper_pictures.h"
#include "tools/artwork/picture_canvas.h"

namespace artwork {

namespace {

constexpr rgba ink{40, 40, 48, 255};
constexpr rgba slab{150, 185, 235, 255};
constexpr rgba edge{40, 90, 190, 255};
constexpr rgba wiped{250, 250, 250, 255};
constexpr rgba data{120, 120, 130, 255};
constexpr rgba brush{210, 60, 40, 255};
constexpr rgba bristle{250, 200, 40, 255};
constexpr rgba sign{250, 200, 40, 255};
constexpr rgba stop_red{200, 30, 30, 255};
constexpr rgba paper{255, 255, 255, 255};

// A disk slab whose left half still holds lines of data and whose right
// half is wiped clean by a broom sweeping across it: the program's mark.
sheet wiper_mark(int n) {
    canvas c(n);
    c.framed(0.5, 5, 15.5, 14, slab, ink);
    c.box(1, 11.5, 15, 13.5, edge);
    c.box(1.5, 6, 14.5, 10.5, wiped);
    for (double y = 6.8; y < 10.5; y += 1.3) c.line(2, y, 7, y, 0.6, data);
    c.line(8, 1, 11.5, 9, 1.2, brush);
    for (double x = 9.5; x <= 14; x += 0.75) c.line(11.5, 9, x, 11, 0.5, bristle);
    return c.s;
}

// A disk wiped white under a broom, larger, for the welcome page.
sheet welcome_picture(int n) {
    canvas c(n);
    c.framed(0.5, 8, 15.5, 15, slab, ink);
    c.box(1, 13, 15, 14.5, edge);
    c.box(1.5, 8.8, 14.5, 12.5, wiped);
    for (double y = 9.6; y < 12.5; y += 1.2) c.line(2, y, 5.5, y, 0.5, data);
    c.line(6, 0.5, 9.5, 8.5, 1.2, brush);
    for (double x = 7.5; x <= 12.5; x += 0.75) c.line(9.5, 8.5, x, 11.5, 0.5, bristle);
    return c.s;
}

// A yellow warning triangle with an exclamation mark.
sheet attention_sign(int n) {
    canvas c(n);
    for (double y = 1.5; y <= 14.5; y += 0.125) {
        const double half = (y - 1.5) * 7.0 / 13.0;
        c.line(8 - half, y, 8 + half, y, 0.25, y > 13.8 ? ink : sign);
    }
    c.line(1, 14.5, 8, 1.5, 0.8, ink);
    c.line(15, 14.5, 8, 1.5, 0.8, ink);
    c.line(8, 5.5, 8, 10, 1.6, ink);
    c.ring(8, 12.2, 0.9, 0, ink);
    return c.s;
}

// A red disc with a white bar.
sheet stop_sign(int n) {
    canvas c(n);
    c.ring(8, 8, 7, 0, stop_red);
    c.ring(8, 8, 7, 0.8, ink);
    c.box(3.5, 6.8, 12.5, 9.2, paper);
    return c.s;
}

// A sheet of paper with three pass lines: an algorithm file.
sheet algorithm_file(int n) {
    canvas c(n);
    c.framed(2.5, 1, 13.5, 15, paper, ink);
    c.line(4.5, 4.5, 11.5, 4.5, 1.2, data);
    c.line(4.5, 8, 11.5, 8, 1.2, brush);
    c.line(4.5, 11.5, 11.5, 11.5, 1.2, edge);
    return c.s;
}

}  // namespace

std::vector<named_sheet> wiper_pictures() {
    return {
        {"main16.png", wiper_mark(16)},
        {"smallico.png", wiper_mark(16)},
        {"aboutico.png", wiper_mark(48)},
        {"welcome.png", welcome_picture(64)},
        {"attention.png", attention_sign(32)},
        {"stop.png", stop_sign(32)},
        {"icon_file_algorithm_16.png", algorithm_file(16)},
    };
}

}  // namespace artwork
