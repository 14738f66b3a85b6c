#pragma once
// The framework dialogs' pictures: the password dialog's band (320 x 60,
// a pair of keys at the left of a blue gradient), held in the program, and
// the finish dialog's band above the closing text ("congratulation.png"),
// read by name at run time. Its side banner and logo are the ones every
// dialog shows ("banner.png", "quenmar.png").
#include "tools/artwork/skin_pictures.h"

namespace artwork {

sheet password_picture();
sheet finish_congratulation();

}  // namespace artwork
