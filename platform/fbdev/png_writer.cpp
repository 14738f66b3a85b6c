/*
 * Encodes a decoded screen as a PNG through libpng, one row at a time. Errors inside libpng reach
 * on_error, which saves the text and jumps back to the setjmp point in fb_write_png, where the
 * structures and the file are released.
 */
#include "platform/fbdev/png_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

struct png_failure {
    char text[256] = "";
};

// libpng does not allow an error handler to return, hence the jump. The text is copied first, cut
// to 255 characters if longer.
void on_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<png_failure*>(png_get_error_ptr(png));
    std::snprintf(failure->text, sizeof failure->text, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

std::string fb_write_png(const fb_decoder& screen, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return path + ": " + std::strerror(errno);
    png_failure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png could not be made, so one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(out);
        return "out of memory";
    }
    uint32_t w = screen.width(), h = screen.height();
    std::vector<png_byte> row(size_t(w) * 3);
    // Nothing below setjmp may need destruction when libpng jumps back.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return failure.text;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c = screen.pixel(x, y);
            // Red is the lowest byte of a pixel: 0x302010 gives the bytes 0x10, 0x20, 0x30.
            row[3 * x] = png_byte(c);
            row[3 * x + 1] = png_byte(c >> 8);
            row[3 * x + 2] = png_byte(c >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered data may be written only here, so a full disk can first show up at this point.
    if (std::fclose(out) != 0) return path + ": " + std::strerror(errno);
    return {};
}
