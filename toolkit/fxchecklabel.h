#pragma once
// What the check box and the radio button draw alike around their boxes in
// the classic look: the label's text, etched when disabled, and the dotted
// focus rectangle around it.
#include "toolkit/fxdefs.h"

class FXDCWindow;
class FXLabel;
struct FXRectangle;

// Draws the label's text; with the focus on an enabled button, the focus
// rectangle around the text. Answers FALSE, drawing nothing, when the
// label has no text.
FXbool fxdrawchecklabel(FXDCWindow& dc, FXLabel* button, const FXRectangle& clip);
