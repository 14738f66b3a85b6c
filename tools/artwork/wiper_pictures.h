#pragma once
// The wiper program's pictures: its window and small icons, the about
// box's picture, the welcome page's picture, the warning and stop signs of
// the welcome and error pages and the algorithm file's list icon. Simple
// pictograms on a see-through background.
#include "tools/artwork/editor_pictures.h"

#include <vector>

namespace artwork {

// "main16.png", "smallico.png", "aboutico.png", "welcome.png",
// "attention.png", "stop.png" and "icon_file_algorithm_16.png".
std::vector<named_sheet> wiper_pictures();

}  // namespace artwork
