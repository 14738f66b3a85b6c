#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/image.h"
#include "graphics/screen/screen.h"
#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/vga_registers.h"

// The saved rows lie one after the other in video memory right after the
// visible screen, each as many bytes as the rectangle spans. In write mode
// 1 a byte read loads all four plane latches and a byte written stores
// them, so one byte copy moves all four planes.

namespace {

void select_write_mode(uint8_t mode) { gr_vga().outw(vga_gc_word(vga_mode, mode), vga_gc_index_port); }

uint8_t* save_area() { return gr_screen.base + size_t(gr_screen.line_length) * gr_screen.height; }

// The mapping must hold the largest rectangle the sprite can save: its rows
// of whole bytes, one more byte when it does not start on a byte boundary.
// A driver that maps only the visible rows gets no sprite.
bool save_area_fits(int32_t width, int32_t height) {
    uint64_t largest = uint64_t(height) * ((uint64_t(width) + 7) / 8 + 1);
    return uint64_t(gr_screen.line_length) * gr_screen.height + largest <= gr_screen.mapped_length;
}

}  // namespace

void GrMaskedCursor4::show() {
    overlap = GrRect{};
    if (!save_area_fits(width(), height()) || !place()) {
        drawn = GrRect{};
        return;
    }
    int32_t sx = drawn.x1 - full.x1, sy = drawn.y1 - full.y1;
    int32_t first = drawn.x1 / 8, last = (drawn.x2 + 7) / 8;
    select_write_mode(1);
    uint8_t* save = save_area();
    for (int32_t row = drawn.y1; row < drawn.y2; ++row) {
        uint8_t* line = gr_screen.base + size_t(row) * gr_screen.line_length;
        for (int32_t b = first; b < last; ++b) {
            gr_vga().read(line + b);
            gr_vga().write(save++, 0);
        }
    }
    select_write_mode(2);
    draw(*gr_screen.screen_context, drawn, sx, sy);
    // From here on the rectangle is the bytes that were saved.
    drawn.x1 = first * 8;
    drawn.x2 = last * 8;
}

void GrMaskedCursor4::restoreUnder(const GrRect&) {
    if (drawn.x2 <= drawn.x1 || drawn.y2 <= drawn.y1) return;
    int32_t first = drawn.x1 / 8, count = (drawn.x2 - drawn.x1) / 8;
    select_write_mode(1);
    uint8_t* save = save_area();
    for (int32_t row = drawn.y1; row < drawn.y2; ++row) {
        uint8_t* line = gr_screen.base + size_t(row) * gr_screen.line_length;
        for (int32_t b = 0; b < count; ++b) {
            gr_vga().read(save++);
            gr_vga().write(line + first + b, 0);
        }
    }
}
