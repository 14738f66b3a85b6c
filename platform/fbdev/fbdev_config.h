#pragma once
#include "platform/fbdev/fb_file.h"

#include <optional>
#include <string>
#include <vector>

// What a stand-in frame buffer looks like to its user, and which calls fail.
struct fbdev_config {
    fb_layout layout;
    // The device paths that open; any other fails with ENOENT.
    std::vector<std::string> openable = {"/dev/fb0", "/dev/fb/0", "/devfs/fb/0"};
    // errno a call fails with, 0 for success.
    int fscreeninfo_errno = 0;
    int vscreeninfo_errno = 0;
    int put_cmap_errno = 0;
    int map_errno = 0;
    int ioperm_errno = 0;
    int halt_status = 0;
};

// The standard layouts by name: "4" (planar), "8" (colour map), "15"
// (5:5:5 red at 10), "16" (5:6:5 red at 11), "24" and "32" (red 16, green 8,
// blue 0), "32a" (as 32 with 8 bits of transparency at 24). Line length is
// the kernel's (the 4-bit screen reports half a byte per pixel), memory is
// exactly the visible rows, at least 64 KiB on the planar screen for what
// lies after them. Nothing for an unknown name.
std::optional<fb_layout> fbdev_layout(const std::string& name, uint32_t width, uint32_t height);
