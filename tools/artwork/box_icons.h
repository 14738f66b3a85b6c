#pragma once
// The message box's four pictures, 60 x 60 with an alpha channel: a red
// disc with a white cross (error), a green disc with a white letter i
// (information), a yellow triangle with a black exclamation mark
// (warning) and a blue disc with a white question mark (question).
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

// In the order error, information, warning, question.
std::vector<sheet> box_icon_sheets();

}  // namespace artwork
