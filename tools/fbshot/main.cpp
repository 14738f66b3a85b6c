// fbshot: the frame-buffer file a headless screen draws on, from outside.
//
//   fbshot FILE OUT.png               what FILE's screen shows, as a PNG
//   fbshot FILE OUT.ppm               the same as a binary 8-bit PPM (P6),
//                                     quick to read for a driving script
//   fbshot --new FILE WxH FORMAT      a blank file; FORMAT is 4, 8, 15, 16,
//                                     24, 32, or 32a (32 with 8 bits of
//                                     transparency)
//   fbshot --info FILE                the header as name=value lines, with
//                                     the loaded colour map
//
// Exit status: 0 done, 1 the file could not be read or written (one line
// "fbshot: FILE: reason" on the error stream), 2 bad usage.

#include "platform/fbdev/fb_decoder.h"
#include "platform/fbdev/fb_file.h"
#include "platform/fbdev/fbdev_config.h"
#include "platform/fbdev/png_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: fbshot FILE OUT.png|OUT.ppm\n"
                 "       fbshot --new FILE WxH FORMAT   (FORMAT: 4, 8, 15, 16, 24, 32, 32a)\n"
                 "       fbshot --info FILE\n");
    return 2;
}

int fail(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "fbshot: %s: %s\n", file.c_str(), reason.c_str());
    return 1;
}

// Opens and maps a frame-buffer file read-only; the reason on failure.
bool map_file(const std::string& path, fb_file_map& file, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = file.map(fd, false, error);
    close(fd);
    return ok;
}

std::string write_ppm(const fb_decoder& screen, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return path + ": " + std::strerror(errno);
    const uint32_t w = screen.width(), h = screen.height();
    std::fprintf(out, "P6\n%u %u\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = screen.pixel(x, y);
            row[3 * x] = static_cast<unsigned char>(c);
            row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(c >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written) return path + ": " + std::strerror(errno);
    return {};
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int shoot(const std::string& path, const std::string& picture) {
    fb_file_map file;
    std::string error;
    if (!map_file(path, file, error)) return fail(path, error);
    error = fb_file_check_decodable(*file.header());
    if (!error.empty()) return fail(path, error);
    const fb_decoder screen(*file.header(), file.memory());
    error = ends_with(picture, ".ppm") ? write_ppm(screen, picture) : fb_write_png(screen, picture);
    if (!error.empty()) return fail(path, error);
    return 0;
}

int make_blank(const std::string& path, const std::string& size, const std::string& format) {
    unsigned w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(size.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 16384 ||
        h > 16384)
        return usage();
    auto layout = fbdev_layout(format, w, h);
    if (!layout) return usage();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return fail(path, std::strerror(errno));
    std::string error = fb_file_write_blank(fd, *layout);
    close(fd);
    return error.empty() ? 0 : fail(path, error);
}

void print_channel(const char* name, const fb_channel& c) {
    std::printf("%s=%u/%u\n", name, c.offset, c.length);
}

int info(const std::string& path) {
    fb_file_map file;
    std::string error;
    if (!map_file(path, file, error)) return fail(path, error);
    const fb_file_header& h = *file.header();
    std::printf("version=%u\nwidth=%u\nheight=%u\nbits_per_pixel=%u\n", h.version, h.xres, h.yres,
                h.bits_per_pixel);
    print_channel("red", h.red);
    print_channel("green", h.green);
    print_channel("blue", h.blue);
    print_channel("transp", h.transp);
    std::printf("line_length=%u\nsmem_len=%u\nplanes=%u\n", h.line_length, h.smem_len, h.planes);
    std::printf("cmap_start=%u\ncmap_len=%u\n", h.cmap_start, h.cmap_len);
    for (uint32_t i = h.cmap_start; i < h.cmap_start + h.cmap_len; ++i)
        std::printf("cmap.%u=%04x,%04x,%04x\n", i, h.cmap_red[i], h.cmap_green[i], h.cmap_blue[i]);
    if (h.planes == 4) {
        std::printf("vga_index=%u\n", h.vga.index);
        for (unsigned r = 0; r < 9; ++r) std::printf("vga.%u=0x%02x\n", r, h.vga.registers[r]);
        std::printf("latches=0x%02x,0x%02x,0x%02x,0x%02x\n", h.vga.latches[0], h.vga.latches[1],
                    h.vga.latches[2], h.vga.latches[3]);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--new") == 0) return make_blank(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "--info") == 0) return info(argv[2]);
    if (argc == 3 && argv[1][0] != '-') return shoot(argv[1], argv[2]);
    return usage();
}
