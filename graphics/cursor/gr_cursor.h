#pragma once
// Software cursors: the frame buffer has no pointer of its own, so the
// layer draws a sprite with a hot spot over the screen, keeps the pixels it
// covers in a save-under image and puts them back when it moves or goes.
//
// Overlapping moves are composed off the screen (the uncovered strips of
// the old position are restored, the newly covered strips read, and sprite
// plus background written in one block), so the pointer never flickers.
// Every move runs under the cursor mutex and uses only the Direct image
// operations: the mouse thread never touches a region or the GUI lock.
#include "graphics/regions/gr_rect.h"

#include <cstdint>

class GrBitmap;
class GrContext;
class GrImage;

class GrCursor {
public:
    // Frees the sprite, the mask and both images. A current cursor stops
    // being current under the cursor mutex, so the mouse thread never moves
    // a freed sprite; its pixels stay on the screen until repainted.
    virtual ~GrCursor();
    GrCursor(const GrCursor&) = delete;
    GrCursor& operator=(const GrCursor&) = delete;

    // Draws the part of the sprite that starts at (sx, sy) into rect of the
    // target: the screen context or the composition image's context.
    virtual void draw(GrContext& target, const GrRect& rect, int32_t sx, int32_t sy) = 0;
    // Puts the saved pixels back over rect (part of the drawn rectangle).
    virtual void restoreUnder(const GrRect& rect);
    // Saves what lies under the sprite at its position and draws it; after
    // a move whose rectangles overlap, composes off the screen.
    virtual void show();

    // The pointer moved: takes the cursor mutex, and unless the sprite is
    // hidden (an open bracket, or the pointer not shown yet) moves it.
    void move(int32_t x, int32_t y);
    // The same with the cursor mutex already held.
    void moveLocked(int32_t x, int32_t y);

    int32_t width() const;
    int32_t height() const;

    GrImage* sprite;
    GrBitmap* mask;
    int32_t hotX, hotY;
    int32_t x = 0, y = 0;  // the pointer position the sprite is drawn at
    int32_t previousX = 0, previousY = 0;
    GrRect drawn{};    // on the screen, clamped to it
    GrRect full{};     // unclamped
    GrRect overlap{};  // during a move: what the old and new rectangles share
    GrRect oldPieces[2]{}, newPieces[2]{};
    GrImage* composition;
    GrContext* compositionContext;
    // The screen under the drawn rectangle, at the rectangle's offset
    // inside the sprite.
    GrImage* saveUnder;

protected:
    GrCursor(GrImage* sprite, GrBitmap* mask, int32_t hotX, int32_t hotY);
    // Sets full and drawn from the position; false when nothing of the
    // sprite is on the screen.
    bool place();
};

// Drawn through its 1-bit mask.
class GrMaskedCursor : public GrCursor {
public:
    GrMaskedCursor(GrImage* sprite, GrBitmap* mask, int32_t hotX, int32_t hotY)
        : GrCursor(sprite, mask, hotX, hotY) {}
    void draw(GrContext& target, const GrRect& rect, int32_t sx, int32_t sy) override;
};

// The 16-colour planar screen: the pixels under the sprite are kept in
// video memory after the visible rows and copied through the VGA latches,
// all four planes at once, in whole bytes. Every move restores and draws
// afresh.
class GrMaskedCursor4 : public GrMaskedCursor {
public:
    using GrMaskedCursor::GrMaskedCursor;
    void restoreUnder(const GrRect& rect) override;
    void show() override;
};

// Blended through the sprite's alpha plane (premultiplied), undithered.
class GrAlphaCursor : public GrCursor {
public:
    GrAlphaCursor(GrImage* sprite, int32_t hotX, int32_t hotY) : GrCursor(sprite, nullptr, hotX, hotY) {}
    void draw(GrContext& target, const GrRect& rect, int32_t sx, int32_t sy) override;
};

// A new cursor owning sprite and mask: masked (planar below depth 5) with a
// mask, alpha-blended without one. Needs an open screen.
GrCursor* gr_create_cursor(GrImage* sprite, GrBitmap* mask, int32_t hotX, int32_t hotY);
// Makes the cursor the current one, at the old one's position (the screen
// centre when there was none); drawn at once when the pointer is shown.
void gr_set_cursor(GrCursor* cursor);
// The current cursor, or null.
GrCursor* gr_current_cursor();

// The mouse start shows the pointer for the first time: the hide count's
// initial 1 goes, and the current cursor is drawn. The mouse stop takes the
// sprite off and hides the pointer again. Both take the cursor mutex.
void gr_cursor_pointer_start();
void gr_cursor_pointer_stop();
// The mouse thread's move of whatever cursor is current, under the cursor
// mutex.
void gr_cursor_move_current(int32_t x, int32_t y);
