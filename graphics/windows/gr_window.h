#pragma once
// GrWindow: one shaped area of the screen in the layer's window tree. Every
// coordinate is absolute (screen pixels); moving a window moves its whole
// subtree. Siblings are stacked: the first child is the topmost.
//
// Damage lives in one region, gr_valid_region: everything of the screen
// outside it is out of date. Window operations remove from it what they
// change, and gr_next_expose turns what is missing into expose events, one
// window at a time.
//
// All of it runs under the GUI lock; notifications reach the callback
// before the operation returns.
#include <cstdint>

#include "graphics/regions/gr_region.h"

class GrContext;
struct GrEvent;

class GrWindow {
public:
    static constexpr uint32_t flag_mapped = 1;
    static constexpr uint32_t flag_pending = 4;  // whole visible area damaged, not yet reported
    static constexpr uint32_t flag_shadow = 8;

    // Unmapped, the topmost child of parent; the shape is the rectangle
    // (empty when a size is 0 or less).
    GrWindow(GrWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height, void* user);
    // The children must have been destroyed before.
    ~GrWindow();
    GrWindow(const GrWindow&) = delete;
    GrWindow& operator=(const GrWindow&) = delete;

    void map();
    void unmap();
    // New top-left corner on the screen.
    void move(int32_t x, int32_t y);
    // The region is relative to the window's top-left corner.
    void setShape(const GrRegion& region);
    void setShadow(bool on);
    void raise();
    void lower();
    // Only the links change: the caller moves and repaints.
    void reparent(GrWindow* parent);
    // The rectangle is relative to the window.
    void invalidateRect(const GrRect& rect);
    void invalidate(bool force = false);

    // A context clipped to what shows of the window without its children;
    // the redirect context while the shadow painter has the window painted
    // off screen. Give it back with releaseContext.
    GrContext* getContext();
    void releaseContext(GrContext* context);
    // A context over what shows of the window and its children.
    GrContext* createInclusiveContext();

    // Exposure is pending for the window, an ancestor or the root.
    bool exposurePending() const;

    // Which children the visible area leaves out.
    enum class Children { all_removed, none_removed };
    // What of the window shows: its shape (with its own shadow when shadows
    // count) minus every mapped window above it on the way to the root and
    // minus the chosen children; the root starts from the valid region or
    // from its bounds.
    // ownShadow leaves the window's own shadow out while the shadows of the
    // windows above still count.
    void visibleRegion(GrRegion& out, Children children, bool fromValid, bool shadows) const {
        visibleRegion(out, children, fromValid, shadows, shadows);
    }
    void visibleRegion(GrRegion& out, Children children, bool fromValid, bool shadows, bool ownShadow) const;

    // Repaints the damaged part of the window's shadow: what lies below it,
    // painted off screen and darkened.
    void paintShadow(GrRegion& damaged);

    void* user;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GrRegion shape;
    GrRegion* shadow = nullptr;
    GrContext* redirect = nullptr;
    uint32_t flags = 0;
    GrWindow* parent = nullptr;
    GrWindow* firstChild = nullptr;
    GrWindow* lastChild = nullptr;
    GrWindow* previousSibling = nullptr;  // the next one up
    GrWindow* nextSibling = nullptr;      // the next one down

private:
    friend void gr_init_root_window();
    friend void gr_window_tree_reset_for_tests();
    GrWindow() : user(nullptr) {}
    friend GrWindow& gr_root_window();

    void visibleFrom(GrRegion& out, const GrWindow* stop, bool fromValid, bool shadows, bool ownShadow) const;
    void linkFirst(GrWindow* newParent);
    void unlink();
    void makeShadow();
    void moveSubtree(int32_t dx, int32_t dy);
    void notifyBounds(int32_t type);
};

// The root window: the whole screen, mapped once the screen is open. Its
// shape stays empty; the tree uses its bounds.
GrWindow& gr_root_window();
void gr_init_root_window();

// The area of the screen known to show what it should.
GrRegion& gr_valid_region();

// The deepest mapped window holding the point, the root when no other does,
// null outside the screen. With shadows counted a point on a shadow belongs
// to the shadow's window.
GrWindow* gr_window_at(int32_t x, int32_t y, bool shadows);

// Turns the first piece of damage into an expose event; false, and the
// whole screen valid again, when nothing is damaged. Without a record only
// tells whether there is damage.
bool gr_next_expose(GrEvent* event);
// The expose event of the window under the first point of damage, cut to
// that window; damage is the work region and is changed.
void gr_make_expose(GrRegion& damage, GrEvent& event, bool shadows);
// Paints the part region of rect darkened by a shadow: the windows below
// painted into an image, blended with black, put on the screen.
void gr_paint_shadow_area(const GrRect& rect, const GrRegion& region);
