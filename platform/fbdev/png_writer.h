#pragma once
#include "platform/fbdev/fb_decoder.h"

#include <string>

// Writes what a frame-buffer file shows as an 8-bit RGB PNG. Empty on
// success, else the reason.
std::string fb_write_png(const fb_decoder& screen, const std::string& path);
