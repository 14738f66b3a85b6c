#include "graphics/screen/screen.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/events/gui_lock.h"
#include "graphics/fonts/gr_font.h"
#include "graphics/events/gui_lock_internal.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/linux_keyboard.h"
#include "graphics/windows/gr_window.h"
#include "graphics/windows/window_tree_testing.h"
#include "graphics/regions/gr_region.h"
#include "graphics/screen/console_switch.h"
#include "graphics/screen/cube_palette.h"
#include "graphics/screen/headless.h"
#include "graphics/screen/screen_testing.h"
#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/vga_registers.h"

#include <csignal>
#include <cstdio>
#include <sys/mman.h>

gr_screen_record gr_screen;
std::vector<uint8_t> gr_line_buffer;

namespace {

// Once a device is open it stays open across failed attempts; only a close
// gives it up.
int fb_descriptor = -1;
bool screen_open = false;
bool console_active = false;

const char* const device_paths[] = {"/dev/fb0", "/dev/fb/0", "/devfs/fb/0"};

// The pixel format by the kernel's bits per pixel and the sum of its red,
// green and blue lengths (transparency is not counted). The channel offsets
// are never looked at: the layouts are the standard ones.
constexpr uint32_t any_sum = 0;
struct format_row {
    uint32_t bits_per_pixel;
    uint32_t channel_sum;
    gr_pixel_format format;
    uint32_t depth;
};
constexpr format_row format_table[] = {
    {4, any_sum, gr_pixel_format::planar4, 4}, {8, any_sum, gr_pixel_format::palette8, 8},
    {16, 15, gr_pixel_format::rgb15, 15},      {16, 16, gr_pixel_format::rgb16, 16},
    {24, 24, gr_pixel_format::rgb24, 24},      {32, 24, gr_pixel_format::rgb32, 24},
};

const format_row* choose_format(const fb_var_screeninfo& var) {
    uint32_t sum = var.red.length + var.green.length + var.blue.length;
    for (const format_row& row : format_table) {
        if (row.bits_per_pixel == var.bits_per_pixel &&
            (row.channel_sum == any_sum || row.channel_sum == sum))
            return &row;
    }
    return nullptr;
}

bool open_device() {
    if (fb_descriptor >= 0) return true;
    if (!gr_headless_prepare()) return false;
    for (const char* path : device_paths) {
        fb_descriptor = gr_fb().open(path);
        if (fb_descriptor >= 0) return true;
    }
    return false;
}

// Loads the 6x6x6 colour cube that the 8-bit colour model indexes. A failed
// load is not an error: the screen still works, in wrong colours.
void load_cube_palette() {
    std::vector<uint16_t> red(256), green(256), blue(256);
    gr_fill_cube_palette(red.data(), green.data(), blue.data());
    fb_cmap map{};
    map.start = 0;
    map.len = 256;
    map.red = red.data();
    map.green = green.data();
    map.blue = blue.data();
    map.transp = nullptr;
    gr_fb().put_cmap(fb_descriptor, &map);
}

// The planar screen is drawn with enable set/reset on all planes, the
// replace function and write mode 0 until a drawing operation says otherwise.
void set_planar_controller() {
    gr_vga().outw(vga_gc_word(vga_enable_set_reset, 0x0F), vga_gc_index_port);
    gr_vga().outw(vga_gc_word(vga_data_rotate, 0x00), vga_gc_index_port);
    gr_vga().outw(vga_gc_word(vga_mode, 0x00), vga_gc_index_port);
}

// The context over the whole screen. A reopen may run in another format,
// so the context of an earlier open is replaced.
void make_screen_context() {
    delete gr_screen.screen_context;
    GrRegion whole;
    whole.setRect(GrRect{0, 0, int32_t(gr_screen.width), int32_t(gr_screen.height)});
    gr_screen.screen_context = gr_screen.screen_factory(whole, 0, 0);
}

// Black over the whole screen, through the whole-screen context.
void clear_screen() {
    GrRegion whole;
    whole.setRect(GrRect{0, 0, int32_t(gr_screen.width), int32_t(gr_screen.height)});
    gr_screen.screen_context->setForeground(0);
    gr_screen.screen_context->fillRegion(whole);
}

}  // namespace

bool gr_open_screen(uint32_t& width, uint32_t& height, uint32_t& depth) {
    if (screen_open) return false;
    gr_screen.gui_thread = pthread_self();
    if (!open_device()) return false;

    // Every message names /dev/fb0, whichever path opened.
    fb_fix_screeninfo fix{};
    if (gr_fb().get_fscreeninfo(fb_descriptor, &fix) != 0) {
        std::perror("reading /dev/fb0");
        return false;
    }
    fb_var_screeninfo var{};
    if (gr_fb().get_vscreeninfo(fb_descriptor, &var) != 0) {
        std::perror("reading /dev/fb0 ");
        return false;
    }
    gr_screen.bytes_per_pixel = var.bits_per_pixel / 8;
    gr_screen.line_length = fix.line_length;
    gr_screen.width = var.xres;
    gr_screen.height = var.yres;
    gr_screen.mapped_length = fix.smem_len;

    void* base = gr_fb().map(fix.smem_len, fb_descriptor);
    if (base == MAP_FAILED) {
        std::perror("mapping /dev/fb0");
        return false;
    }
    gr_screen.base = static_cast<uint8_t*>(base);

    const format_row* format = choose_format(var);
    if (!format) return false;
    bool planar = format->format == gr_pixel_format::planar4;
    uint32_t line_length = planar ? gr_screen.width / 8 : gr_screen.line_length;
    // Every row of the visible screen must lie inside the mapping: drawing
    // addresses line length x height bytes from the base. A driver that
    // reports less memory cannot be drawn on.
    if (uint64_t(line_length) * gr_screen.height > gr_screen.mapped_length) return false;
    if (planar) {
        if (gr_vga().ioperm(vga_gc_index_port, 2, 1) != 0) {
            std::perror("DURAZODU: ioperm");
            return false;
        }
        gr_screen.line_length = line_length;
        gr_screen.bytes_per_pixel = 1;
    } else if (format->format == gr_pixel_format::palette8) {
        load_cube_palette();
        gr_screen.bytes_per_pixel = 1;
    }
    gr_screen.depth = format->depth;
    gr_screen.format = format->format;
    gr_screen.screen_factory = gr_context_factories[size_t(format->format)].screen;
    gr_screen.image_factory = gr_context_factories[size_t(format->format)].image;

    gr_font_container_create();
    screen_open = true;
    console_active = true;
    make_screen_context();
    if (gr_screen.bytes_per_pixel < 3)
        gr_line_buffer.assign(size_t(gr_screen.width) * 12, 0);
    else
        gr_line_buffer.clear();
    // The planar clear writes through the controller, which another program
    // may have left under a function other than replace: set it up first.
    if (planar) set_planar_controller();
    clear_screen();
    gr_init_root_window();
    // Without SA_RESTART: the signal is there to cut a sleeping select() short.
    struct sigaction wake {};
    wake.sa_handler = gr_wake_signal;
    sigemptyset(&wake.sa_mask);
    sigaction(SIGUSR1, &wake, nullptr);
    // The keyboard is optional: without it the programs run on the mouse.
    gr_keyboard_create();
    // The opening thread is the GUI thread: it holds the lock from here on,
    // except while its event wait sleeps.
    gr_lock();
    if (planar) set_planar_controller();

    width = gr_screen.width;
    height = gr_screen.height;
    depth = gr_screen.depth;
    return true;
}

void gr_close_screen() {
    if (!screen_open) return;
    clear_screen();
    gr_fb().unmap(gr_screen.base, gr_screen.mapped_length);
    gr_screen.base = nullptr;
    // The descriptor is given up with the screen: a later open starts afresh.
    gr_fb().close(fb_descriptor);
    fb_descriptor = -1;
    // Gives the console back its keyboard and display modes.
    gr_keyboard_destroy();
    // Normally the closing GUI thread still holds the lock, which then stays.
    gr_gui_lock_renew_if_free();
    screen_open = false;
}

bool gr_screen_is_open() { return screen_open; }
bool gr_console_active() { return console_active; }
void gr_set_console_active(bool active) { console_active = active; }

void gr_screen_reset_for_tests() {
    fb_descriptor = -1;
    screen_open = false;
    console_active = false;
    delete gr_screen.screen_context;
    gr_screen = {};
    gr_line_buffer.clear();
    gr_window_tree_reset_for_tests();
    gr_set_mouse_queue(nullptr);
    gr_keyboard_forget_for_tests();
    gr_set_keyboard(nullptr);
    gr_gui_lock_reset_for_tests();
}
