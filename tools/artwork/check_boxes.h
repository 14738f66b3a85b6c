#pragma once
// The icon list's check-box strip, 16 x 192: twelve 16 x 16 states stacked
// from the top, an empty box, a box with a green check mark and a box with
// a filled green square, each normal, hot (orange frame), pressed (darker
// inside) and disabled (grey). Also three square test icons for the list's
// small, large and medium sizes (16, 32 and 24 pixels), each one flat
// colour inside a dark frame so that a test can tell which size is drawn.
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

sheet check_box_strip();

// Small (red), large (green), medium (blue).
std::vector<sheet> list_test_icons();

}  // namespace artwork
