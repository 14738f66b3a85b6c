#pragma once
// Forgets the faces and that the font file was read, so that the next font
// reads it again.
void gr_font_reset_for_tests();
