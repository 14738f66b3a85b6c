// Storage, look-ups and the rectangle operations of GrRegion; the band sweep
// behind union, difference and intersection is in gr_region_sweep.cpp.
#include "graphics/regions/gr_region.h"

#include <algorithm>
#include <cstring>

#include "graphics/regions/band_spans.h"

namespace {

constexpr int32_t first_band_room = 10;
constexpr int32_t first_span_room = 10;

// The rectangle operations load their rectangle into this region and run the
// region operation with it. It is constant-initialised, so it is usable
// before any other static initialiser runs; its storage (one band of one
// span) is made on first use and freed at exit.
constinit GrRegion scratch;

// The trailing () zeroes each slot, so spans starts null and both counts 0. release() and the span
// growth code rely on that. The capacity is set only after the allocation has succeeded.
void allocateBandArray(GrRegionBand*& bands, int32_t& capacity, int32_t count) {
    bands = new GrRegionBand[static_cast<size_t>(count)]();
    capacity = count;
}

}  // namespace

void GrRegion::release() noexcept {
    // Runs to the capacity, not the band count: slots past the count may still own span arrays
    // from earlier, larger results.
    for (int32_t i = 0; i < bandCapacity_; ++i) delete[] bands_[i].spans;
    delete[] bands_;
    bands_ = nullptr;
    bandCount_ = 0;
    bandCapacity_ = 0;
}

// Opening the new slots at the old capacity puts them at the end, so no existing band changes its
// index.
void GrRegion::growBands(int32_t capacity) { growBandsOpening(bandCapacity_, capacity - bandCapacity_); }

// New cleared slots are opened at `at`; the old slots from `at` on move up by
// `slots`. Span arrays move with their slots: only the band array is freed.
void GrRegion::growBandsOpening(int32_t at, int32_t slots) {
    // Allocated before any member changes, so a throw here leaves the region as it was.
    GrRegionBand* fresh = new GrRegionBand[static_cast<size_t>(bandCapacity_ + slots)]();
    if (at > 0) std::memcpy(fresh, bands_, sizeof(GrRegionBand) * static_cast<size_t>(at));
    // Slots past the band count move too, since they own span arrays. With capacity 10, at 4 and
    // slots 10, old slots 4 to 9 land in 14 to 19, and 4 to 13 are the cleared ones.
    if (bandCapacity_ > at)
        std::memcpy(fresh + at + slots, bands_ + at,
                    sizeof(GrRegionBand) * static_cast<size_t>(bandCapacity_ - at));
    delete[] bands_;
    bands_ = fresh;
    bandCapacity_ += slots;
}

void GrRegion::assign(const GrRegion& other) {
    // Without this, zeroing spanCount below would wipe the source as well.
    if (&other == this) return;
    if (other.bandCapacity_ > bandCapacity_) growBands(other.bandCapacity_);
    for (int32_t i = 0; i < other.bandCount_; ++i) {
        GrRegionBand& band = bands_[i];
        const GrRegionBand& source = other.bands_[i];
        // Growth copies spanCount spans into the new array; at 0, the outdated ones are not
        // carried over.
        band.spanCount = 0;
        gr_band::growSpansTo(band, source.spanCapacity);
        gr_band::copySpans(band, source);
        band.y1 = source.y1;
        band.y2 = source.y2;
    }
    bandCount_ = other.bandCount_;
}

void GrRegion::setRect(const GrRect& r) {
    if (r.empty()) {
        bandCount_ = 0;
        return;
    }
    if (!bands_) allocateBandArray(bands_, bandCapacity_, first_band_room);
    GrRegionBand& band = bands_[0];
    band.spanCount = 0;
    // A slot can lack a span array even when the band array exists, because growth adds cleared
    // slots.
    if (!band.spans) gr_band::reserveSpans(band, first_span_room);
    band.y1 = r.y1;
    band.y2 = r.y2;
    band.spans[0] = {r.x1, r.x2};
    band.spanCount = 1;
    bandCount_ = 1;
}

// The rectangle is stored unchecked, so callers filter out empty ones first. The result holds only
// until the next call, which overwrites it.
const GrRegion& GrRegion::scratchWith(const GrRect& r) {
    if (!scratch.bands_) allocateBandArray(scratch.bands_, scratch.bandCapacity_, 1);
    GrRegionBand& band = scratch.bands_[0];
    band.spanCount = 0;
    gr_band::reserveSpans(band, 1);
    band.y1 = r.y1;
    band.y2 = r.y2;
    band.spans[0] = {r.x1, r.x2};
    band.spanCount = 1;
    scratch.bandCount_ = 1;
    return scratch;
}

void GrRegion::uniteRect(const GrRect& r) {
    if (r.empty()) return;
    // For a region without storage, unite() would end in assign(), which copies the scratch
    // region's capacity of one band; setRect() makes room for 10.
    if (!notEmpty())
        setRect(r);
    else
        unite(scratchWith(r));
}

void GrRegion::subtractRect(const GrRect& r) {
    if (!r.empty()) subtract(scratchWith(r));
}

void GrRegion::intersectRect(const GrRect& r) {
    if (r.empty())
        bandCount_ = 0;
    else
        intersect(scratchWith(r));
}

// All bands shift alike, so their order and the lack of gaps survive. The shifted coordinates must
// fit in int32_t.
void GrRegion::offset(int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < bandCount_; ++i) {
        GrRegionBand& band = bands_[i];
        band.y1 += dy;
        band.y2 += dy;
        if (dx != 0)
            for (int32_t s = 0; s < band.spanCount; ++s) {
                band.spans[s].x1 += dx;
                band.spans[s].x2 += dx;
            }
    }
}

bool GrRegion::notEmpty() const {
    for (int32_t i = 0; i < bandCount_; ++i)
        if (bands_[i].spanCount > 0) return true;
    return false;
}

void GrRegion::bounds(GrRect& out) const {
    out = GrRect{};
    bool found = false;
    for (int32_t i = 0; i < bandCount_; ++i) {
        const GrRegionBand& band = bands_[i];
        // Empty bands have no spans[0] to read, and at the top or bottom they must not widen the
        // result.
        if (band.spanCount == 0) continue;
        int32_t x1 = band.spans[0].x1;
        int32_t x2 = band.spans[band.spanCount - 1].x2;
        if (!found) {
            out = GrRect{x1, band.y1, x2, band.y2};
            found = true;
        } else {
            out.x1 = std::min(out.x1, x1);
            out.x2 = std::max(out.x2, x2);
            // Bands run downwards, so the latest y2 is the largest. Spans [10, 20) in rows [0, 5)
            // and [4, 12) in rows [8, 12) give (4, 0, 20, 12).
            out.y2 = band.y2;
        }
    }
}

void GrRegion::firstPoint(int32_t& x, int32_t& y) const {
    for (int32_t i = 0; i < bandCount_; ++i)
        if (bands_[i].spanCount > 0) {
            x = bands_[i].spans[0].x1;
            y = bands_[i].y1;
            return;
        }
    x = 0;
    y = 0;
}

const GrRegionBand* GrRegion::bandAt(int32_t y) const {
    int32_t lo = 0, hi = bandCount_;  // last band with y1 <= y is lo - 1
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (bands_[mid].y1 <= y)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo is 0 when there are no bands or y lies above the first. With bands [0, 5) and [5, 9), y =
    // 5 finds the second, while y = 9 also ends at lo = 2 but fails the y2 test.
    if (lo == 0 || y >= bands_[lo - 1].y2) return nullptr;
    return &bands_[lo - 1];
}

bool GrRegion::contains(int32_t x, int32_t y) const {
    const GrRegionBand* band = bandAt(y);
    if (!band) return false;
    int32_t s = gr_band::lastSpanStartingAtOrBefore(*band, x);
    // Spans are sorted and disjoint, so only this one can hold x. s is -1 when x lies left of
    // every span or the band is empty.
    return s >= 0 && x < band->spans[s].x2;
}

// Relies on y2 rising from band to band, and returns the band count if none ends after y. The
// sweep starts reading here, so a union or difference leaves the bands above untouched.
int32_t GrRegion::firstBandEndingAfter(int32_t y) const {
    int32_t lo = 0, hi = bandCount_;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (bands_[mid].y2 > y)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Both regions need at least one band; callers check notEmpty() first. Merely touching row ranges,
// such as [0, 5) and [5, 9), do not overlap. Empty bands count towards the range, so true does not
// promise shared pixels.
bool GrRegion::overlapsInY(const GrRegion& other) const {
    return other.bands_[0].y1 < bands_[bandCount_ - 1].y2 &&
           other.bands_[other.bandCount_ - 1].y2 > bands_[0].y1;
}
