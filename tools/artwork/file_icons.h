#pragma once
// The file browser's built-in icons: 13 strips of 16 x 48 pixels, three
// stacked 16 x 16 states each (normal, highlighted, greyed). Opaque black
// is the icons' transparent colour, so no picture uses it; outlines are a
// dark grey.
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

// In the browser's order: desktop computer, globe, workgroup, host on a
// network line, blank document, program window, closed folder, open
// folder, shared folder on a network line, floppy drive, hard-disk drive,
// network drive, CD drive.
std::vector<sheet> file_icon_sheets();

// A 16 x 16 picture, one character per pixel ('.' transparent, colours by
// the function), as a strip of its three states.
constexpr int kStripSize = 16;
sheet three_state_strip(const char* const* rows, rgba (*colour)(char));

}  // namespace artwork
