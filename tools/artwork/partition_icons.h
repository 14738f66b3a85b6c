#pragma once
// The partition lists' six row icons and the disk lists' disk icon: strips
// of 16 x 48 pixels, three stacked 16 x 16 states each (normal,
// highlighted, greyed), opaque black transparent.
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

// Primary partition (a small disk with a green marker), active primary
// (red marker), hidden primary (the primary one half see-through), logical
// (no marker), hidden logical, unallocated area (a blue cross over the
// disk).
std::vector<sheet> partition_row_icons();
// A hard-disk drive with its lamp.
sheet disk_icon();

}  // namespace artwork
