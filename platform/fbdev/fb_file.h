#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// A frame buffer kept in a file (or an anonymous memory file): one page of
// header that describes the screen as the kernel would, then the frame-buffer
// memory: smem_len bytes of pixels, or on the 4-bit planar screen four planes
// of smem_len bytes each. The header also keeps what a viewer needs that the
// kernel keeps elsewhere: the last colour map loaded and the state of the VGA
// graphics controller with its latches. The file is mapped shared, so a
// screen that is still open can be looked at.
//
// All fields are little-endian. The header is written in place while the
// screen runs (colour map, controller state), so it is laid over the mapped
// page directly; the format is therefore tied to little-endian hosts.
static_assert(std::endian::native == std::endian::little, "the frame-buffer file is little-endian");

constexpr char fb_file_magic[8] = {'F', 'B', 'F', 'I', 'L', 'E', '\r', '\n'};
constexpr uint32_t fb_file_version = 1;
constexpr uint32_t fb_file_header_size = 4096;

struct __attribute__((packed)) fb_channel {
    uint32_t offset;
    uint32_t length;
};
static_assert(sizeof(fb_channel) == 8);

struct __attribute__((packed)) fb_vga_state {
    uint8_t index;         // graphics-controller index register
    uint8_t registers[9];  // indices 0 to 8
    uint8_t latches[4];    // one per plane
    uint8_t reserved[2];
};
static_assert(sizeof(fb_vga_state) == 16);

struct __attribute__((packed)) fb_file_header {
    char magic[8];
    uint32_t version;
    uint32_t header_size;
    uint32_t xres;
    uint32_t yres;
    uint32_t bits_per_pixel;
    fb_channel red, green, blue, transp;
    uint32_t line_length;
    uint32_t smem_len;
    uint32_t planes;      // 4 on the planar screen, else 1
    uint32_t cmap_start;  // the last colour map loaded;
    uint32_t cmap_len;    // 0 while none has been
    uint16_t cmap_red[256];
    uint16_t cmap_green[256];
    uint16_t cmap_blue[256];
    fb_vga_state vga;
    uint8_t reserved[2464];
};
static_assert(sizeof(fb_file_header) == fb_file_header_size);
static_assert(offsetof(fb_file_header, cmap_red) == 80);
static_assert(offsetof(fb_file_header, vga) == 1616);

// The geometry and layout a file is made with.
struct fb_layout {
    uint32_t xres = 0, yres = 0, bits_per_pixel = 0;
    fb_channel red{}, green{}, blue{}, transp{};
    uint32_t line_length = 0;
    uint32_t smem_len = 0;
};

// Bytes of frame-buffer memory after the header.
uint64_t fb_file_memory_size(const fb_file_header& h);
// A fresh header: no colour map, controller at its power-on state.
void fb_file_init_header(fb_file_header& h, const fb_layout& layout);
// Empty when the header is sound and fits a file of file_size bytes, else
// what is wrong with it.
std::string fb_file_check(const fb_file_header& h, uint64_t file_size);
// Empty when the visible screen lies inside the memory in a pixel layout a
// viewer can decode, else why not.
std::string fb_file_check_decodable(const fb_file_header& h);

// A whole file mapped shared, read-write or read-only.
class fb_file_map {
public:
    fb_file_map() = default;
    ~fb_file_map();
    fb_file_map(const fb_file_map&) = delete;
    fb_file_map& operator=(const fb_file_map&) = delete;

    // Maps the file open on fd; on failure returns false with the reason.
    bool map(int fd, bool writable, std::string& error);
    fb_file_header* header() const { return reinterpret_cast<fb_file_header*>(base_); }
    uint8_t* memory() const { return base_ + fb_file_header_size; }
    // Plane p (0-3) of the planar screen.
    uint8_t* plane(unsigned p) const { return memory() + uint64_t(p) * header()->smem_len; }

private:
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
};

// Writes a blank file for this layout on fd (truncating it). Returns the
// reason on failure, else empty.
std::string fb_file_write_blank(int fd, const fb_layout& layout);
