#pragma once
// Keyboard texts: accelerators shown in menus ("Ctrl+S", "F10"), the '&'
// marks of labels, and the character a key stands for.
//
// A hot-key code holds the modifier bits in its high 16 bits and the key in
// its low 16 bits; 0 is no key.
#include "toolkit/fxdefs.h"

class FXWString;

// The code of an accelerator text. The text ends at its end, a tab or a
// line feed. 0 when it names no key.
FXuint fxparseaccel(const FXWString& text);
// Alt with the key that produces the label's marked character, as the
// console keyboard's layouts know it; 0 without a mark and while no
// keyboard is open.
FXuint fxparsehotkey(const FXWString& label);
// Index of the '&' that marks the hot key, or -1. "&&" is a literal '&';
// the search stops at a tab.
FXint fxfindhotkey(const FXWString& label);
// The character a keysym stands for under the state bits (4 Control; 0x2000
// the layout's third level), 0 for keys that type nothing.
FXwchar fxkeysymtochar(FXuint keysym, FXuint state);
