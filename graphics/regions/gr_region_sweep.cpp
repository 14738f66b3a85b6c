// Union, difference and intersection: one band sweep that rewrites the
// region's band array in place.
//
// A reader walks this region's bands, a writer stores the result bands in the
// same array behind it, and a cursor walks the other region's bands. The
// writer never passes the reader: when it would overwrite a band not yet
// read, room is opened first (the unread bands move up by all the free slots
// at once, or the array grows by 10 and they land 10 slots further on). Bands
// move between slots by swapping whole slots, so every slot keeps owning
// exactly one span array and a failed allocation leaves nothing doubly owned
// or lost. Growth reallocates the band array: hold indices, never references.
//
// Where a band of this region and the other's current band overlap only
// partly in y, this band is split at the boundary: the part above is written
// as a band of its own, the rest keeps its spans with y1 moved down. Every
// band written (except the first, and the bands a union appends below this
// region) is merged into the band before it when both have the same spans.
#include <algorithm>
#include <utility>

#include "graphics/regions/band_spans.h"
#include "graphics/regions/gr_region.h"

class GrBandRewriter {
public:
    GrBandRewriter(GrRegion& region, int32_t write, int32_t read)
        : r_(region), read_(read), write_(write), end_(region.bandCount_), first_(write) {}

    bool more() const { return read_ < end_; }
    GrRegionBand& reader() { return r_.bands_[read_]; }
    const GrRegionBand& lastWritten() const { return r_.bands_[write_ - 1]; }

    // A new band for rows [y1, y2) at the writer's slot, with no spans yet;
    // the caller fills it and then calls commit.
    GrRegionBand& open(int32_t y1, int32_t y2) {
        if (write_ == read_ && read_ < end_)
            openRoom();
        else if (write_ == r_.bandCapacity_)
            r_.growBandsOpening(write_, band_step);
        GrRegionBand& band = r_.bands_[write_];
        band.y1 = y1;
        band.y2 = y2;
        band.spanCount = 0;
        return band;
    }

    // The reader's band, as it now is, becomes the next result band.
    void moveReader() {
        if (write_ != read_) std::swap(r_.bands_[write_], r_.bands_[read_]);
        ++read_;
        commit(true);
    }

    // Keeps the band at the writer's slot, merged into the previous result
    // band when `merge` is set and both have the same spans.
    void commit(bool merge) {
        GrRegionBand* bands = r_.bands_;
        if (merge && write_ > first_ && gr_band::sameSpans(bands[write_ - 1], bands[write_]))
            bands[write_ - 1].y2 = bands[write_].y2;
        else
            ++write_;
    }

    // The unread bands stay, moved down behind the written ones and merged
    // like every band written.
    void keepRest() {
        while (more()) moveReader();
    }

    void finish() { r_.bandCount_ = write_; }

private:
    static constexpr int32_t band_step = 10;

    void openRoom() {
        int32_t free = r_.bandCapacity_ - end_;
        if (free > 0) {
            for (int32_t i = end_ - 1; i >= read_; --i) std::swap(r_.bands_[i], r_.bands_[i + free]);
        } else {
            free = band_step;
            r_.growBandsOpening(read_, free);
        }
        read_ += free;
        end_ += free;
    }

    GrRegion& r_;
    int32_t read_;
    int32_t write_;
    int32_t end_;
    const int32_t first_;
};

void GrRegion::unite(const GrRegion& other) {
    if (&other == this || !other.notEmpty()) return;
    if (!notEmpty()) {
        assign(other);
        return;
    }
    sweep(other, Rule::unite);
}

void GrRegion::subtract(const GrRegion& other) {
    if (&other == this) {
        bandCount_ = 0;
        return;
    }
    if (!notEmpty() || !other.notEmpty() || !overlapsInY(other)) return;
    sweep(other, Rule::subtract);
}

void GrRegion::intersect(const GrRegion& other) {
    if (&other == this || !notEmpty()) return;
    if (!other.notEmpty() || !overlapsInY(other)) {
        bandCount_ = 0;
        return;
    }
    sweep(other, Rule::intersect);
}

void GrRegion::sweep(const GrRegion& other, Rule rule) {
    const GrRegionBand* theirs = other.bands_;
    const int32_t theirCount = other.bandCount_;
    const int32_t start = firstBandEndingAfter(theirs[0].y1);
    GrBandRewriter w(*this, rule == Rule::intersect ? 0 : start, start);
    int32_t o = 0;
    int32_t top = theirs[0].y1;  // first row of the other's band o not yet swept
    auto applyRule = [rule](GrRegionBand& band, const GrRegionBand& their) {
        switch (rule) {
        case Rule::unite: gr_band::addSpans(band, their); break;
        case Rule::subtract: gr_band::removeSpans(band, their); break;
        case Rule::intersect: gr_band::keepSpans(band, their); break;
        }
    };

    if (w.more()) {
        const int32_t firstRow = w.reader().y1;
        if (rule != Rule::unite) {
            // Rows of the other above this region's bands play no part.
            while (o < theirCount && theirs[o].y2 <= firstRow) ++o;
            top = std::max(theirs[o].y1, firstRow);
            if (rule == Rule::intersect) w.reader().y1 = top;  // the rows above are dropped
        } else if (top < firstRow) {
            // The other's rows above this region: copies of its bands, the
            // last one cut at this region's first row, or an empty band for
            // a gap between them and this region.
            while (o < theirCount && theirs[o].y2 <= firstRow) {
                gr_band::copySpans(w.open(top, theirs[o].y2), theirs[o]);
                w.commit(true);
                top = theirs[o].y2;
                ++o;
            }
            if (top < firstRow) {
                GrRegionBand& band = w.open(top, firstRow);
                if (o < theirCount) gr_band::copySpans(band, theirs[o]);
                w.commit(true);
                top = firstRow;
            }
        }
    }

    while (w.more() && o < theirCount) {
        const int32_t y1 = w.reader().y1;
        const int32_t y2 = w.reader().y2;
        if (top > y1) {
            // Rows of this band above the other's first band keep their
            // spans (only the first band read can start above it).
            GrRegionBand& above = w.open(y1, top);
            gr_band::copySpans(above, w.reader());
            w.commit(true);
            w.reader().y1 = top;
            continue;
        }
        const int32_t theirY2 = theirs[o].y2;
        if (theirY2 < y2) {
            GrRegionBand& above = w.open(y1, theirY2);
            gr_band::copySpans(above, w.reader());
            applyRule(above, theirs[o]);
            w.commit(true);
            w.reader().y1 = theirY2;
            top = theirY2;
            ++o;
        } else {
            applyRule(w.reader(), theirs[o]);
            w.moveReader();
            top = y2;
            if (theirY2 == y2) ++o;
        }
    }

    if (w.more()) {
        if (rule != Rule::intersect) w.keepRest();
    } else if (rule == Rule::unite && o < theirCount) {
        // This region ran out first: the rest of the other is appended as it
        // is, after an empty band for any gap, and not merged.
        const int32_t lastRow = w.lastWritten().y2;
        if (top > lastRow) {
            w.open(lastRow, top);
            w.commit(false);
        }
        for (; o < theirCount; ++o) {
            gr_band::copySpans(w.open(top, theirs[o].y2), theirs[o]);
            w.commit(false);
            top = theirs[o].y2;
        }
    }
    w.finish();
}
