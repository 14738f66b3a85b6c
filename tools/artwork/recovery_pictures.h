#pragma once
// The recovery program's pictures: its window and small icons, the about
// box's picture, the welcome page's picture and the warning sign beside the
// welcome page's caution. Simple pictograms on a see-through background.
#include "tools/artwork/editor_pictures.h"

#include <vector>

namespace artwork {

// "main16.png", "smallico.png", "aboutico.png", "welcome.png" and
// "attention.png", in this order.
std::vector<named_sheet> recovery_pictures();

}  // namespace artwork
