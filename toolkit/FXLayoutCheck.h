#pragma once
// What a person would see as a broken layout, found by walking the shown
// windows below a window after its layout is done:
//   OUTSIDE   a window reaches past the client area of its parent (the
//             parent's rectangle less its border); the content of a scroll
//             area is meant to be larger and is left out
//   TEXT      a label, button, check box or radio button lays out a text
//             wider than its room, or a header caption is wider than its
//             column; a label that cuts its text with "..." on purpose is
//             left out
//   OVERLAP   two shown sibling windows share pixels
// Each finding is one line naming the window by its class and text, its
// ancestors' classes before it, and what is wrong with the numbers.
#include <string>
#include <vector>

#include "toolkit/fxdefs.h"

class FXWindow;

struct FXLayoutCounts {
    FXint windows = 0;  // windows looked at
    std::vector<std::string> findings;
};

// Checks `top` against its parent and every shown window below it.
void fxCheckLayout(const FXWindow* top, FXLayoutCounts& counts);
