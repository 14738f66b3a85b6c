#pragma once
// GrRegion: the area type of the graphics layer (clip and visible regions of
// drawing contexts, window shapes, shadows and damage, the cursor bracket).
//
// A region is a list of bands of rows, each band a sorted list of horizontal
// spans; every interval is half-open. Bands follow each other without gaps
// (an empty band fills a vertical gap), so a band count above 0 does not mean
// the region has pixels. Regions are not canonical: touching spans may stay
// separate and neighbouring bands with the same spans need not be merged.
//
// Operations change the region in place and never shrink its storage: every
// band slot up to the band capacity owns its span array, and a region reused
// as a clip stops allocating once it has reached its working size. Running
// out of memory throws std::bad_alloc out of the operation; the region may
// then hold a partly rewritten band list but still owns exactly its storage.
//
// The rectangle operations share one scratch region: no region operation may
// run on two threads at once.
#include <cstdint>

#include "graphics/regions/gr_rect.h"

struct GrRegionSpan {
    int32_t x1;
    int32_t x2;
};

// The drawing code reads bands and spans directly; only GrRegion writes them.
struct GrRegionBand {
    int32_t y1;
    int32_t y2;
    GrRegionSpan* spans;
    int32_t spanCount;
    int32_t spanCapacity;
};

class GrRegion {
public:
    constexpr GrRegion() noexcept = default;
    ~GrRegion() { release(); }
    GrRegion(const GrRegion&) = delete;
    GrRegion& operator=(const GrRegion&) = delete;

    // Becomes a copy of the other's bands and spans (never sharing storage).
    void assign(const GrRegion& other);
    // Becomes the rectangle; an empty rectangle empties the region.
    void setRect(const GrRect& r);
    void uniteRect(const GrRect& r);
    void subtractRect(const GrRect& r);
    // An empty rectangle empties the region.
    void intersectRect(const GrRect& r);
    void unite(const GrRegion& other);
    void subtract(const GrRegion& other);
    void intersect(const GrRegion& other);
    void offset(int32_t dx, int32_t dy);

    // Smallest rectangle holding the region; (0, 0, 0, 0) when empty.
    void bounds(GrRect& out) const;
    // Leftmost pixel of the topmost row; (0, 0) when empty.
    void firstPoint(int32_t& x, int32_t& y) const;
    bool contains(int32_t x, int32_t y) const;
    bool notEmpty() const;
    // The band in use that covers row y, or null.
    const GrRegionBand* bandAt(int32_t y) const;

    // Frees every span array up to the band capacity and the band array; the
    // region is then empty, owns nothing and can be used again.
    void release() noexcept;

    const GrRegionBand* bands() const { return bands_; }
    int32_t bandCount() const { return bandCount_; }
    int32_t bandCapacity() const { return bandCapacity_; }

private:
    enum class Rule { unite, subtract, intersect };
    friend class GrBandRewriter;

    // The shared scratch region holding the rectangle.
    static const GrRegion& scratchWith(const GrRect& r);
    void sweep(const GrRegion& other, Rule rule);
    void growBands(int32_t capacity);
    void growBandsOpening(int32_t at, int32_t slots);
    int32_t firstBandEndingAfter(int32_t y) const;
    bool overlapsInY(const GrRegion& other) const;

    GrRegionBand* bands_ = nullptr;
    int32_t bandCount_ = 0;
    int32_t bandCapacity_ = 0;
};
