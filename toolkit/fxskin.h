#pragma once
// Nine-slice drawing of one frame of a skin sheet into any rectangle: the
// four corners are copied, the edges stretched by repeating one line of
// source pixels, the centre filled with one colour.
#include "toolkit/fxdefs.h"

class FXDCWindow;
class FXImage;
struct FXRectangle;

// The parts of fxdrawskin's mask; a corner is drawn when both edges that
// meet in it are in the mask.
enum : FXuint {
    SKIN_LEFT = 1,
    SKIN_TOP = 2,
    SKIN_RIGHT = 4,
    SKIN_BOTTOM = 8,
    SKIN_CENTER = 16,
    SKIN_ALL = 31,
};

// Draws source (a rectangle of image) over target with the parts in mask.
// Corners are as large as half the smallest of the source, the image and
// the target; nothing is drawn unless they are at least 2 x 2. An image
// with an alpha plane is first laid over the context's background colour.
// The image must be created; the foreground colour is kept.
void fxdrawskin(FXDCWindow& dc, const FXRectangle& target, FXImage* image, const FXRectangle& source, FXuint mask);

// Like fxdrawskin with every part, but blending the image by its alpha
// plane onto what the target holds (onto the background colour for an
// IMAGE_OPAQUE image), unclipped, from corners of 1 x 1 up. The foreground
// colour and the clip rectangle are kept.
void fxdrawskinblend(FXDCWindow& dc, const FXRectangle& target, FXImage* image, const FXRectangle& source);
