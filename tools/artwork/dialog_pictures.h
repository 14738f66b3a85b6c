#pragma once
// The framework dialogs' pictures: the password dialog's band (320 x 60,
// a pair of keys at the left of a blue gradient), held in the program, and
// the finish dialog's pictures, read by name at run time: the side banner
// ("banner.png"), the logo under it ("quenmar.png") and the band above the
// closing text ("congratulation.png").
#include "tools/artwork/skin_pictures.h"

namespace artwork {

sheet password_picture();
sheet finish_banner();
sheet finish_logo();
sheet finish_congratulation();

}  // namespace artwork
