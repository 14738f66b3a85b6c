#pragma once
// The pictures a partition cell is drawn from, in the order the program
// creates them: the cell's frame (two 60 x 58 states: normal, greyed), the
// shape of the colour band (11 x 11, alpha), the file-system error badge
// (12 x 12), the selection tick (14 x 12), the bullet (13 x 13), the bar of
// the space in use (two 9 x 15 states), the frame over the colour band (two
// 11 x 11 states, clear inside) and the red strip of a selected cell
// (60 x 4).
#include <vector>

#include "tools/artwork/skin_pictures.h"

namespace artwork {

std::vector<sheet> partition_cell_pictures();

}  // namespace artwork
