#pragma once
// The nine pictures of the graphical disk map, in the order of the map's
// table: box skin (60 x 116, two 58-row halves, enabled and disabled), used
// fill (9 x 30, two halves), selection band (60 x 4, written with a
// palette), colour mask (11 x 11, opaque centre), colour overlay (11 x 22,
// two halves, clear centre), disk skin (60 x 174, the first 58 rows used),
// error marker (12 x 12), mark symbols A (14 x 12) and B (13 x 13). Every
// colour is exact on a 16-bit screen.
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

std::vector<sheet> map_images();

// The centre colours a test can look for on screen.
struct map_colours {
    rgba boxFace, boxFaceDisabled, usedFace, bandFace, diskFace;
};
map_colours map_image_colours();

}  // namespace artwork
