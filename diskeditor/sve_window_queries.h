#pragma once
// Where the keyboard focus and the selection are, and where a window lies
// inside one of its ancestors.
#include "toolkit/fxdefs.h"

class FXApp;
class FXWindow;

// The innermost window that holds the keyboard focus: from the
// application's focus window along each window's focused child. Null when
// no window has the focus.
FXWindow* focus_window(FXApp* app);
// Whether the window holding the application's selection is this window or
// one of its descendants.
bool owns_selection(FXWindow* window);
// Adds the positions of the window and of each parent up to, not
// including, the ancestor.
void offset_to_ancestor(FXint& x, FXint& y, FXWindow* window, FXWindow* ancestor);
