#pragma once
// The window menu's four icons: 15 x 14 pixels, a black glyph on a silver
// background that the icons make see-through (palette entry 0 silver,
// entry 1 black).
#include "tools/artwork/tree_box.h"

#include <string>
#include <vector>

namespace artwork {

struct named_icon {
    std::string name;  // close, maximize, minimize, restore
    palette_picture picture;
};

std::vector<named_icon> mdi_menu_icons();

}  // namespace artwork
