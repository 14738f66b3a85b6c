#include "tools/artwork/recovery_pictures.h"
#include "tools/artwork/picture_canvas.h"

namespace artwork {

namespace {

constexpr rgba ink{40, 40, 48, 255};
constexpr rgba slab{150, 185, 235, 255};
constexpr rgba edge{40, 90, 190, 255};
constexpr rgba lost{235, 235, 235, 255};
constexpr rgba found{250, 210, 60, 255};
constexpr rgba glass{220, 240, 250, 255};
constexpr rgba handle{170, 120, 60, 255};
constexpr rgba green{40, 150, 60, 255};
constexpr rgba sign{250, 200, 40, 255};

// A disk slab whose middle area is a lost partition, marked by a dashed
// outline, under a magnifying glass: the program's mark.
sheet recovery_mark(int n) {
    canvas c(n);
    c.framed(0.5, 4, 15.5, 13, slab, ink);
    c.box(1, 10.5, 15, 12.5, edge);
    c.box(3, 5.5, 10, 9.5, lost);
    for (double x = 3; x < 10; x += 2) {
        c.box(x, 5.5, x + 1, 6, ink);
        c.box(x, 9, x + 1, 9.5, ink);
    }
    c.ring(11, 6, 3.6, 0, glass);
    c.ring(11, 6, 3.6, 2.6, ink);
    c.line(13.6, 8.6, 15.5, 10.5, 1.6, handle);
    return c.s;
}

// A disk whose lost partition comes back: the found partition in yellow and
// a green arrow bringing it into the disk.
sheet welcome_picture(int n) {
    canvas c(n);
    c.framed(0.5, 7, 15.5, 15, slab, ink);
    c.box(1, 13, 15, 14.5, edge);
    c.framed(2, 8.5, 6, 12, found, ink);
    c.framed(10, 8.5, 14, 12, found, ink);
    c.framed(6, 1, 10, 4.5, found, ink);
    c.line(8, 4.5, 8, 7, 1.2, green);
    for (double i = 0; i <= 2; i += 0.25) c.line(8 - i, 8.5 - i, 8 + i, 8.5 - i, 0.5, green);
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

}  // namespace

std::vector<named_sheet> recovery_pictures() {
    return {
        {"main16.png", recovery_mark(16)},
        {"smallico.png", recovery_mark(16)},
        {"aboutico.png", recovery_mark(48)},
        {"welcome.png", welcome_picture(64)},
        {"attention.png", attention_sign(32)},
    };
}

}  // namespace artwork
