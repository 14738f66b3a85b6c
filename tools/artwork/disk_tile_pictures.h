#pragma once
// The disk tile's pictures: its skin (three 60 x 58 states stacked: normal,
// selected, disabled), the cross and tick marks shown over a selected
// tile's picture, and the two 32 x 32 disk pictures (a disk of this
// computer, a disk held in an image file) as three-state strips with
// alpha.
#include "tools/artwork/skin_pictures.h"

namespace artwork {

sheet disk_tile_skin();
sheet disk_tile_cross();  // 14 x 12, with alpha
sheet disk_tile_tick();   // 11 x 10, with alpha
sheet local_disk_picture();
sheet image_disk_picture();

}  // namespace artwork
