#pragma once
// The sector editor's pictures: its window icon, the menu (16 x 16) and
// tool bar (24 x 24) icons of its commands, the tool bar's logo button and
// the about box's picture. Simple pictograms on a see-through background;
// each command icon and the logo is a strip of three such pictures, one
// below the other: normal, shaded (under the pointer) and sunken (disabled).
#include "tools/artwork/skin_pictures.h"

#include <string>
#include <vector>

namespace artwork {

struct named_sheet {
    std::string name;  // the resource's file name
    sheet picture;
};

// The 24 images in the editor's order, then "about_sve.png".
std::vector<named_sheet> editor_pictures();

}  // namespace artwork
