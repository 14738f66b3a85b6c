#pragma once
// The framework dialogs' pictures: the password dialog's band (320 x 60,
// a pair of keys at the left of a blue gradient), held in the program, and
// the finish dialog's band above the closing text ("congratulation.png"),
// read by name at run time, the splash of the disk programs ("splash.png")
// and the lock dialog's button icons, held in the program. Its side banner and logo are the ones every
// dialog shows ("banner.png", "quenmar.png").
#include "tools/artwork/skin_pictures.h"

#include <vector>

namespace artwork {

sheet password_picture();
sheet finish_congratulation();
// The disk programs' splash (400 x 300): a dark blue field with a disk and
// its platter, the lower band left calm for the progress text and bar.
sheet splash_picture();
// The lock dialog's four button icons, each a 24 x 72 strip of three 24 x 24
// states (normal, shaded, sunken): retry (a closed padlock with a round
// arrow), close the open handles (a padlock with a red cross), the extra
// answer (an open padlock) and cancel (a red cross).
std::vector<sheet> lock_button_icons();

}  // namespace artwork
