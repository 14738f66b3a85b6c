#pragma once
#include "platform/fbdev/fb_file.h"
#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/fbdev_config.h"
#include "platform/fbdev/vga_emulator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the user of a stand-in asked of the device, in order.
struct fbdev_log {
    struct colour_map {
        uint32_t start = 0, len = 0;
        std::vector<uint16_t> red, green, blue;
        bool had_transp = false;
    };
    struct port_write {
        uint16_t port;
        uint16_t value;
    };
    struct ioperm_call {
        unsigned long from, count;
        int turn_on;
    };
    // Every device call by name: "open PATH", "ioctl 0x4602", "mmap",
    // "munmap", "close", "halt", "ioperm", "outw". Video-memory accesses are
    // not calls of the device and are not listed.
    std::vector<std::string> calls;
    std::vector<std::string> paths;
    std::vector<unsigned long> ioctls;
    std::optional<colour_map> cmap;  // the last one loaded
    std::vector<ioperm_call> ioperms;
    std::vector<port_write> port_writes;
    int halts = 0;

    size_t count(const std::string& call) const;
};

// A frame buffer that serves both device tables from a frame-buffer file,
// either an anonymous one in memory or a named one on disk. The descriptors
// and mappings it hands out are real ones of that file; the planar screen's
// mapping is address space without access, so that only the table's planar
// calls, which run the VGA emulator, reach the planes.
class fbdev_standin : public gr_fb_ops, public gr_vga_ops {
public:
    // In memory, made blank from the configuration.
    explicit fbdev_standin(const fbdev_config& config);
    // On an existing file (made by fbshot --new): nothing on failure, with
    // the reason in error.
    static std::unique_ptr<fbdev_standin> on_file(const std::string& path, std::string& error);
    ~fbdev_standin() override;
    fbdev_standin(const fbdev_standin&) = delete;
    fbdev_standin& operator=(const fbdev_standin&) = delete;

    // Makes this stand-in both process-wide device tables; the destructor
    // puts the Linux tables back if they still point here.
    void install();

    fbdev_config& config() { return config_; }
    const fbdev_log& log() const { return log_; }
    void clear_log() { log_ = {}; }
    const fb_file_header& header() const { return *file_.header(); }
    uint8_t* memory() const { return file_.memory(); }
    vga_emulator& vga() { return *vga_; }

    int open(const char* path) override;
    int get_fscreeninfo(int fd, fb_fix_screeninfo* info) override;
    int get_vscreeninfo(int fd, fb_var_screeninfo* info) override;
    int put_cmap(int fd, const fb_cmap* map) override;
    void* map(size_t length, int fd) override;
    int unmap(void* base, size_t length) override;
    int close(int fd) override;
    int halt() override;

    int ioperm(unsigned long from, unsigned long count, int turn_on) override;
    void outw(uint16_t value, uint16_t port) override;
    uint8_t read(const volatile uint8_t* at) override;
    void write(volatile uint8_t* at, uint8_t value) override;
    void fill(volatile uint8_t* at, uint8_t value, size_t count) override;

private:
    fbdev_standin() = default;
    bool attach(int fd, std::string& error);
    void log_ioctl(unsigned long request);
    size_t planar_offset(const volatile uint8_t* at, size_t count) const;

    fbdev_config config_;
    fbdev_log log_;
    int fd_ = -1;
    fb_file_map file_;
    std::unique_ptr<vga_emulator> vga_;
    uint8_t* planar_base_ = nullptr;  // the last planar mapping handed out
    size_t planar_length_ = 0;
};
