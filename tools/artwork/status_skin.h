#pragma once
// The status bar's skin: a 68 x 15 palette picture of a beige-grey bar
// face with a lighter top edge and a darker bottom edge.
#include "tools/artwork/tree_box.h"

namespace artwork {

// Palette entries, each a colour a 16-bit screen shows exactly.
enum : uint8_t { STATUS_TOP = 0, STATUS_FACE = 1, STATUS_BOTTOM = 2, STATUS_SHADE = 3 };

palette_picture status_skin();

}  // namespace artwork
