#pragma once
// The disk browser's 27 icons: nine pictures (computer, disk, primary,
// active primary, hidden primary, logical, hidden logical, free area,
// partition table) at 16, 32 and 48 pixels, in the browser's order
// (3 x picture + size). Each is a strip of three square frames (normal,
// highlighted, greyed), except the computer's 32 and 48 pixel pictures,
// which hold the normal frame alone. Written as RGBA; the transparent
// pixels are black with alpha 0, and no picture uses opaque black.
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

std::vector<sheet> disk_browser_icons();

}  // namespace artwork
