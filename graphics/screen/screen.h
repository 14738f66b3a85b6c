#pragma once
#include <cstdint>
#include <pthread.h>
#include <vector>

class GrContext;
class GrImage;
class GrRegion;

// The pixel formats a screen can run in; one holds for the whole run.
enum class gr_pixel_format : uint8_t {
    none,
    planar4,   // 16 colours in four VGA bit planes
    palette8,  // 8-bit colour-map index, the 6x6x6 cube
    rgb15,     // 5:5:5 in 16 bits
    rgb16,     // 5:6:5
    rgb24,     // 8:8:8 in three bytes
    rgb32,     // 8:8:8 in four bytes
};

// Make a drawing context over the screen through a visible region with a
// base origin, or over an image.
using GrScreenContextFactory = GrContext* (*)(const GrRegion& visible, int32_t base_x, int32_t base_y);
using GrImageContextFactory = GrContext* (*)(GrImage& image);

struct gr_factory_pair {
    GrScreenContextFactory screen = nullptr;
    GrImageContextFactory image = nullptr;
};

// The drawing-context factories of each format, indexed by gr_pixel_format.
extern gr_factory_pair gr_context_factories[7];

// The screen record: written by gr_open_screen, read by the rest of the layer.
struct gr_screen_record {
    uint8_t* base = nullptr;              // mapped frame buffer (planar: reached through gr_vga() only)
    uint32_t width = 0, height = 0;       // visible pixels
    uint32_t depth = 0;                   // 4, 8, 15, 16 or 24, as reported to the toolkit
    uint32_t bytes_per_pixel = 0;         // 1 on the planar and the 8-bit screen
    uint32_t line_length = 0;             // bytes per row; width / 8 on the planar screen
    GrContext* screen_context = nullptr;  // the whole screen, base origin (0, 0)
    GrScreenContextFactory screen_factory = nullptr;
    GrImageContextFactory image_factory = nullptr;
    uint32_t mapped_length = 0;  // smem_len, the length of the mapping
    pthread_t gui_thread{};      // the thread that opened the screen
    gr_pixel_format format = gr_pixel_format::none;
};

extern gr_screen_record gr_screen;

// Row buffer of width x 12 bytes for the image transfer, made at open on
// screens of fewer than 3 bytes per pixel, empty otherwise.
extern std::vector<uint8_t> gr_line_buffer;

// Opens the frame buffer in the mode the kernel has set. The three
// variables receive the screen's size and depth on success; on failure they
// keep their values and the result is false. A second open while the screen
// is open fails at once.
bool gr_open_screen(uint32_t& width, uint32_t& height, uint32_t& depth);
// Unmaps and closes the frame buffer; nothing unless the screen is open.
// A later open opens the device afresh.
void gr_close_screen();
bool gr_screen_is_open();
// The console-active flag: clear while another console has the display.
bool gr_console_active();

// The bell: one BEL byte on the error stream.
void gr_beep();
// Halts the machine through the device table; returns the command's status.
int gr_halt();
