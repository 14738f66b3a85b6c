#pragma once
// The hand-made bitmap face for text tests: every glyph 5 x 7 pixels of
// ink, advance 7, lines of height 10 with the baseline 8 rows down.
#include "graphics/fonts/tests/font_files.h"

namespace tktest {

inline void use_test_font() {
    fonttest::use_faces(
        {fonttest::hand_face(1, 400, false, " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:&")});
}

}  // namespace tktest
