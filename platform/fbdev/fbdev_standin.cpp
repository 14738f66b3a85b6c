/*
 * Answers the frame-buffer calls, port writes and planar memory accesses of both device tables
 * from a file, and logs the device calls made. Either way of making the object ends in attach,
 * which maps the file and sets up the VGA emulator on its memory; install then puts the object
 * behind the process-wide tables. On a four-plane screen, map hands out addresses that fault when
 * touched, and read, write and fill turn such an address into an offset for the emulator, so map
 * has to come first. On other screens the caller stores straight into the mapped file.
 */
#include "platform/fbdev/fbdev_standin.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// Compares whole entries, so an open is found only together with its path, as in "open /dev/fb0".
size_t fbdev_log::count(const std::string& call) const {
    return size_t(std::count(calls.begin(), calls.end(), call));
}

// A constructor cannot return a reason, so failure ends the process. The error text also decides
// the path: attach runs only when the blank file was written.
fbdev_standin::fbdev_standin(const fbdev_config& config) : config_(config) {
    std::string error;
    int fd = memfd_create("fbdev-standin", MFD_CLOEXEC);
    if (fd < 0)
        error = std::strerror(errno);
    else
        error = fb_file_write_blank(fd, config.layout);
    if (error.empty() && attach(fd, error)) return;
    std::fprintf(stderr, "fbdev stand-in: cannot make the frame buffer: %s\n", error.c_str());
    std::abort();
}

std::unique_ptr<fbdev_standin> fbdev_standin::on_file(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    std::unique_ptr<fbdev_standin> s(new fbdev_standin);
    if (!s->attach(fd, error)) return nullptr;
    const fb_file_header& h = s->header();
    // Only the layout comes from the file. The accepted paths and the injected errors keep their
    // defaults until the caller sets them through config().
    s->config_.layout = {h.xres, h.yres,   h.bits_per_pixel, h.red,     h.green,
                         h.blue, h.transp, h.line_length,    h.smem_len};
    return s;
}

bool fbdev_standin::attach(int fd, std::string& error) {
    // Stored before the mapping is tried, so that the destructor closes the descriptor even when
    // attach fails.
    fd_ = fd;
    if (!file_.map(fd, true, error)) return false;
    const fb_file_header& h = header();
    uint8_t* planes[4];
    for (unsigned p = 0; p < 4; ++p) planes[p] = h.planes == 4 ? file_.plane(p) : file_.memory();
    // Without four planes the size is 0, which makes the emulator refuse an access of even one
    // byte.
    vga_ = std::make_unique<vga_emulator>(file_.header()->vga, planes, h.planes == 4 ? h.smem_len : 0);
    return true;
}

fbdev_standin::~fbdev_standin() {
    if (&gr_fb() == this) gr_use_fb_ops(nullptr);
    if (&gr_vga() == this) gr_use_vga_ops(nullptr);
    if (fd_ >= 0) ::close(fd_);
}

// The tables keep bare pointers and own nothing; the object must live as long as calls go through
// them.
void fbdev_standin::install() {
    gr_use_fb_ops(this);
    gr_use_vga_ops(this);
}

namespace {

// A call the configuration makes fail: errno set, true.
bool injected(int error) {
    // Zero means that no failure is configured; errno is then left as it was.
    if (!error) return false;
    errno = error;
    return true;
}

}  // namespace

void fbdev_standin::log_ioctl(unsigned long request) {
    // The longest entry has 8 characters before the digits, 16 hex digits and the final zero: 25
    // bytes.
    char name[32];
    std::snprintf(name, sizeof name, "ioctl 0x%lx", request);
    log_.calls.push_back(name);
    log_.ioctls.push_back(request);
}

int fbdev_standin::open(const char* path) {
    // Logged before the path is checked, so refused paths show up too.
    log_.calls.push_back(std::string("open ") + path);
    log_.paths.push_back(path);
    if (std::find(config_.openable.begin(), config_.openable.end(), path) == config_.openable.end()) {
        errno = ENOENT;
        return -1;
    }
    return fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

int fbdev_standin::get_fscreeninfo(int fd, fb_fix_screeninfo* info) {
    log_ioctl(FBIOGET_FSCREENINFO);
    if (injected(config_.fscreeninfo_errno)) return -1;
    // The answer follows config_.layout, not the file header: a layout changed through config()
    // changes what is reported but not the file.
    const fb_layout& l = config_.layout;
    // Fields not set below must read as zero, not as whatever the caller's memory held.
    std::memset(info, 0, sizeof *info);
    std::snprintf(info->id, sizeof info->id, "stand-in");
    info->smem_len = l.smem_len;
    info->line_length = l.line_length;
    info->type = l.bits_per_pixel == 4 ? FB_TYPE_VGA_PLANES : FB_TYPE_PACKED_PIXELS;
    info->type_aux = l.bits_per_pixel == 4 ? FB_AUX_VGA_PLANES_VGA4 : 0;
    info->visual = l.bits_per_pixel <= 8 ? FB_VISUAL_PSEUDOCOLOR : FB_VISUAL_TRUECOLOR;
    return 0;
}

int fbdev_standin::get_vscreeninfo(int fd, fb_var_screeninfo* info) {
    log_ioctl(FBIOGET_VSCREENINFO);
    if (injected(config_.vscreeninfo_errno)) return -1;
    const fb_layout& l = config_.layout;
    std::memset(info, 0, sizeof *info);
    // The virtual size equals the visible one, so there is no room to pan.
    info->xres = info->xres_virtual = l.xres;
    info->yres = info->yres_virtual = l.yres;
    info->bits_per_pixel = l.bits_per_pixel;
    auto field = [](fb_bitfield& f, const fb_channel& c) {
        f.offset = c.offset;
        f.length = c.length;
    };
    field(info->red, l.red);
    field(info->green, l.green);
    field(info->blue, l.blue);
    field(info->transp, l.transp);
    return 0;
}

int fbdev_standin::put_cmap(int fd, const fb_cmap* map) {
    log_ioctl(FBIOPUTCMAP);
    if (injected(config_.put_cmap_errno)) return -1;
    // Subtracting avoids the 32-bit wrap that start + len could have. With start 16, a len of 240
    // passes and 241 is refused.
    if (map->start > 256 || map->len > 256 - map->start) {
        errno = EINVAL;
        return -1;
    }
    fbdev_log::colour_map m;
    m.start = map->start;
    m.len = map->len;
    m.red.assign(map->red, map->red + map->len);
    m.green.assign(map->green, map->green + map->len);
    m.blue.assign(map->blue, map->blue + map->len);
    m.had_transp = map->transp != nullptr;
    // The header keeps the bounds of the last load only, while entries outside them keep their
    // earlier colours.
    fb_file_header& h = *file_.header();
    h.cmap_start = map->start;
    h.cmap_len = map->len;
    std::copy(m.red.begin(), m.red.end(), h.cmap_red + map->start);
    std::copy(m.green.begin(), m.green.end(), h.cmap_green + map->start);
    std::copy(m.blue.begin(), m.blue.end(), h.cmap_blue + map->start);
    log_.cmap = std::move(m);
    return 0;
}

void* fbdev_standin::map(size_t length, int fd) {
    log_.calls.push_back("mmap");
    if (injected(config_.map_errno)) return MAP_FAILED;
    if (header().planes == 4) {
        // Address space only: a plain store into it faults.
        void* p = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // Only the newest planar mapping is remembered; addresses from an older one no longer pass
        // planar_offset.
        if (p != MAP_FAILED) {
            planar_base_ = static_cast<uint8_t*>(p);
            planar_length_ = length;
        }
        return p;
    }
    // The offset skips the header, so the first mapped byte is the first byte of video memory.
    return mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, fb_file_header_size);
}

int fbdev_standin::unmap(void* base, size_t length) {
    log_.calls.push_back("munmap");
    // Forgetting the base makes a later planar access abort instead of reaching the emulator
    // through a dead address.
    if (base == planar_base_) {
        planar_base_ = nullptr;
        planar_length_ = 0;
    }
    return munmap(base, length);
}

int fbdev_standin::close(int fd) {
    log_.calls.push_back("close");
    return ::close(fd);
}

int fbdev_standin::halt() {
    log_.calls.push_back("halt");
    // Nothing is started; the caller gets the configured status.
    ++log_.halts;
    return config_.halt_status;
}

int fbdev_standin::ioperm(unsigned long from, unsigned long count, int turn_on) {
    log_.calls.push_back("ioperm");
    log_.ioperms.push_back({from, count, turn_on});
    if (injected(config_.ioperm_errno)) return -1;
    return 0;
}

void fbdev_standin::outw(uint16_t value, uint16_t port) {
    log_.calls.push_back("outw");
    // The log entry puts the port first, the reverse of the argument order.
    log_.port_writes.push_back({port, value});
    vga_->outw(value, port);
}

// Turns an address in the planar mapping into an offset, or ends the process. In a mapping of 100
// bytes, offset 99 with count 1 passes and count 2 does not. The length is the one the caller
// asked for, so the emulator still checks against the real plane size.
size_t fbdev_standin::planar_offset(const volatile uint8_t* at, size_t count) const {
    const volatile uint8_t* base = planar_base_;
    if (!base || at < base || size_t(at - base) > planar_length_ ||
        count > planar_length_ - size_t(at - base)) {
        std::fprintf(stderr, "fbdev stand-in: planar access outside the mapped video memory\n");
        std::abort();
    }
    return size_t(at - base);
}

uint8_t fbdev_standin::read(const volatile uint8_t* at) { return vga_->read(planar_offset(at, 1)); }

void fbdev_standin::write(volatile uint8_t* at, uint8_t value) { vga_->write(planar_offset(at, 1), value); }

void fbdev_standin::fill(volatile uint8_t* at, uint8_t value, size_t count) {
    vga_->fill(planar_offset(at, count), value, count);
}
