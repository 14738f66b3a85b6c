/*
 * Creates, checks and maps frame-buffer files. A blank file gets its header from
 * fb_file_init_header(), and mapping runs fb_file_check() on a private copy of the header before
 * the file's size fields are used. fb_file_check_decodable() is a separate, stricter test that
 * map() does not run, so a mapped file may still hold a layout that cannot be decoded.
 */
#include "platform/fbdev/fb_file.h"

#include "platform/fbdev/vga_registers.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

uint64_t fb_file_memory_size(const fb_file_header& h) { return uint64_t(h.planes) * h.smem_len; }

void fb_file_init_header(fb_file_header& h, const fb_layout& l) {
    // Zeroing also sets cmap_len to 0, which marks that no colour map has been loaded.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, fb_file_magic, sizeof h.magic);
    h.version = fb_file_version;
    h.header_size = fb_file_header_size;
    h.xres = l.xres;
    h.yres = l.yres;
    h.bits_per_pixel = l.bits_per_pixel;
    h.red = l.red;
    h.green = l.green;
    h.blue = l.blue;
    h.transp = l.transp;
    h.line_length = l.line_length;
    h.smem_len = l.smem_len;
    h.planes = l.bits_per_pixel == 4 ? 4 : 1;
    // After reset every bit of a byte is written.
    h.vga.registers[vga_bit_mask] = 0xFF;
}

std::string fb_file_check(const fb_file_header& h, uint64_t file_size) {
    // The size is tested first, so a header that was only partly read is turned down before its
    // other fields count.
    if (file_size < fb_file_header_size || std::memcmp(h.magic, fb_file_magic, sizeof h.magic) != 0)
        return "not a frame-buffer file";
    if (h.version != fb_file_version) return "unknown version " + std::to_string(h.version);
    if (h.header_size != fb_file_header_size)
        return "header size " + std::to_string(h.header_size) + " is not " +
               std::to_string(fb_file_header_size);
    // The memory size is planes times smem_len, so a wrong plane count would give a wrong mapping
    // size.
    if (h.planes != (h.bits_per_pixel == 4 ? 4u : 1u))
        return std::to_string(h.planes) + " planes for " + std::to_string(h.bits_per_pixel) +
               " bits per pixel";
    // Subtracting avoids a sum that could wrap around: with start 200 and length 100, 100 > 56 is
    // refused.
    if (h.cmap_start > 256 || h.cmap_len > 256 - h.cmap_start) return "colour map beyond 256 entries";
    uint64_t need = fb_file_header_size + fb_file_memory_size(h);
    if (file_size < need)
        return "cut short: " + std::to_string(file_size) + " bytes, the header needs " + std::to_string(need);
    return {};
}

std::string fb_file_check_decodable(const fb_file_header& h) {
    if (h.xres == 0 || h.yres == 0) return "empty screen";
    uint32_t bpp = h.bits_per_pixel;
    uint64_t row_bytes = bpp == 4 ? (h.xres + 7) / 8 : uint64_t(h.xres) * (bpp / 8);
    if (bpp == 4 || bpp == 8) {
        // by plane bits or colour-map index
    } else if (bpp == 16 || bpp == 24 || bpp == 32) {
        for (const fb_channel* c : {&h.red, &h.green, &h.blue}) {
            // The decoder shifts by offset and length, so both must stay within the pixel. transp
            // is left out because the decoder does not read it.
            if (c->length == 0 || c->length > 16 || c->offset + c->length > bpp)
                return "a colour channel lies outside the " + std::to_string(bpp) + "-bit pixel";
        }
    } else {
        return "no viewer for " + std::to_string(bpp) + " bits per pixel";
    }
    // On the planar screen line_length counts half a byte per pixel, but a plane holds one bit per
    // pixel, so the row bytes serve as the stride.
    uint64_t stride = bpp == 4 ? row_bytes : h.line_length;
    if (stride < row_bytes) return "line length " + std::to_string(h.line_length) + " is shorter than a row";
    // The last row needs only its visible bytes: 10 rows of 80 bytes at stride 100 need 9 * 100 +
    // 80 = 980. The zero-height test above keeps yres - 1 from wrapping.
    if (stride * (h.yres - 1) + row_bytes > h.smem_len) return "the visible screen is larger than the memory";
    return {};
}

fb_file_map::~fb_file_map() {
    if (base_) munmap(base_, size_);
}

bool fb_file_map::map(int fd, bool writable, std::string& error) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Only plain files: a device named by mistake is never mapped.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    fb_file_header h{};
    ssize_t n = pread(fd, &h, sizeof h, 0);
    if (n < 0) {
        error = std::strerror(errno);
        return false;
    }
    // After a short read the byte count stands in for the file size, so the check fails instead of
    // accepting a partial header.
    error = fb_file_check(h, n == ssize_t(sizeof h) ? uint64_t(st.st_size) : uint64_t(n));
    if (!error.empty()) return false;
    // The length comes from the header, so extra bytes at the end of a longer file are not asked
    // for.
    size_t size = size_t(fb_file_header_size + fb_file_memory_size(h));
    int prot = PROT_READ | (writable ? PROT_WRITE : 0);
    void* p = mmap(nullptr, size, prot, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        error = std::strerror(errno);
        return false;
    }
    // Set only once everything has succeeded, so after a failed first call the destructor has
    // nothing to unmap.
    base_ = static_cast<uint8_t*>(p);
    size_ = size;
    return true;
}

std::string fb_file_write_blank(int fd, const fb_layout& layout) {
    // Only plain files: a device named by mistake is never truncated or
    // written.
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    fb_file_header h;
    fb_file_init_header(h, layout);
    uint64_t size = fb_file_header_size + fb_file_memory_size(h);
    // Cutting to zero drops the old contents, and growing again makes the whole file read as
    // zeros, so only the header has to be written.
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, off_t(size)) != 0) return std::strerror(errno);
    if (pwrite(fd, &h, sizeof h, 0) != ssize_t(sizeof h)) return errno ? std::strerror(errno) : "short write";
    return {};
}
