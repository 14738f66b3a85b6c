// The span rules rewrite a band's own span array in one pass: a writer trails
// the reader, so spans already read can be overwritten. A result can hold
// more spans than the band had (a span cut in two by a difference, several
// pieces of one span kept by an intersection), so when the writer would
// overwrite a span not yet read, room is opened first: the unread spans move
// up by all the free slots at once, or, with none free, the array grows by 10
// and the unread spans land 10 slots further on. Touching spans are never
// joined; spans that share a pixel are.
#include "graphics/regions/band_spans.h"

#include <algorithm>
#include <cstring>

namespace gr_band {

namespace {

constexpr int32_t span_step = 10;

// Replaces the band's span array by one of `capacity` slots: spans [0, keep)
// stay where they are, [from, to) move to [from + shift, to + shift).
void reallocate(GrRegionBand& band, int32_t capacity, int32_t keep, int32_t from, int32_t to, int32_t shift) {
    GrRegionSpan* fresh = new GrRegionSpan[static_cast<size_t>(capacity)];
    if (keep > 0) std::memcpy(fresh, band.spans, sizeof(GrRegionSpan) * static_cast<size_t>(keep));
    if (to > from)
        std::memcpy(fresh + from + shift, band.spans + from,
                    sizeof(GrRegionSpan) * static_cast<size_t>(to - from));
    delete[] band.spans;
    band.spans = fresh;
    band.spanCapacity = capacity;
}

class SpanRewriter {
public:
    SpanRewriter(GrRegionBand& band, int32_t write, int32_t read)
        : band_(band), read_(read), write_(write), end_(band.spanCount) {}

    bool more() const { return read_ < end_; }
    const GrRegionSpan& peek() const { return band_.spans[read_]; }
    GrRegionSpan next() { return band_.spans[read_++]; }

    void put(int32_t x1, int32_t x2) {
        if (write_ == read_ && read_ < end_)
            openRoom();
        else if (write_ == band_.spanCapacity)
            reallocate(band_, band_.spanCapacity + span_step, write_, write_, write_, 0);
        band_.spans[write_++] = {x1, x2};
    }

    // The unread spans are kept, moved down behind the written ones.
    void finishKeepingRest() {
        int32_t rest = end_ - read_;
        if (rest > 0 && write_ != read_)
            std::memmove(band_.spans + write_, band_.spans + read_,
                         sizeof(GrRegionSpan) * static_cast<size_t>(rest));
        band_.spanCount = write_ + rest;
    }

    // The unread spans are dropped.
    void finish() { band_.spanCount = write_; }

private:
    void openRoom() {
        int32_t free = band_.spanCapacity - end_;
        if (free > 0) {
            std::memmove(band_.spans + read_ + free, band_.spans + read_,
                         sizeof(GrRegionSpan) * static_cast<size_t>(end_ - read_));
        } else {
            free = span_step;
            reallocate(band_, band_.spanCapacity + free, write_, read_, end_, free);
        }
        read_ += free;
        end_ += free;
    }

    GrRegionBand& band_;
    int32_t read_;
    int32_t write_;
    int32_t end_;
};

bool overlapInX(const GrRegionBand& a, const GrRegionBand& b) {
    return a.spanCount > 0 && b.spanCount > 0 && a.spans[0].x1 < b.spans[b.spanCount - 1].x2 &&
           b.spans[0].x1 < a.spans[a.spanCount - 1].x2;
}

}  // namespace

void reserveSpans(GrRegionBand& band, int32_t count) {
    if (count <= band.spanCapacity) return;
    int32_t capacity = band.spanCapacity;
    while (capacity < count) capacity += span_step;
    reallocate(band, capacity, band.spanCount, 0, 0, 0);
}

void growSpansTo(GrRegionBand& band, int32_t capacity) {
    if (capacity > band.spanCapacity) reallocate(band, capacity, band.spanCount, 0, 0, 0);
}

void copySpans(GrRegionBand& band, const GrRegionBand& source) {
    band.spanCount = 0;
    reserveSpans(band, source.spanCount);
    if (source.spanCount > 0)
        std::memcpy(band.spans, source.spans, sizeof(GrRegionSpan) * static_cast<size_t>(source.spanCount));
    band.spanCount = source.spanCount;
}

bool sameSpans(const GrRegionBand& a, const GrRegionBand& b) {
    if (a.spanCount != b.spanCount) return false;
    for (int32_t i = 0; i < a.spanCount; ++i)
        if (a.spans[i].x1 != b.spans[i].x1 || a.spans[i].x2 != b.spans[i].x2) return false;
    return true;
}

int32_t lastSpanStartingAtOrBefore(const GrRegionBand& band, int32_t x) {
    int32_t lo = 0, hi = band.spanCount;  // answer is lo - 1 once lo == hi
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (band.spans[mid].x1 <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo - 1;
}

int32_t firstSpanEndingAfter(const GrRegionBand& band, int32_t x) {
    int32_t lo = 0, hi = band.spanCount;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (band.spans[mid].x2 > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Both lists are walked in order of x1; a span that shares a pixel with the
// one being built extends it, anything else starts the next one.
void addSpans(GrRegionBand& band, const GrRegionBand& other) {
    const int32_t count = other.spanCount;
    if (count == 0) return;
    const GrRegionSpan* add = other.spans;
    // Spans that end before the other's first one starts stay as they are.
    int32_t start = firstSpanEndingAfter(band, add[0].x1);
    if (start == band.spanCount) {
        reserveSpans(band, band.spanCount + count);
        std::memcpy(band.spans + band.spanCount, add, sizeof(GrRegionSpan) * static_cast<size_t>(count));
        band.spanCount += count;
        return;
    }
    SpanRewriter rw(band, start, start);
    int32_t j = 0;
    GrRegionSpan cur = (rw.peek().x1 <= add[0].x1) ? rw.next() : add[j++];
    while (j < count || rw.more()) {
        GrRegionSpan s;
        if (j == count || (rw.more() && rw.peek().x1 <= add[j].x1)) {
            if (j == count && rw.peek().x1 >= cur.x2) {
                // Nothing left to add: the rest of the band stays as it is.
                rw.put(cur.x1, cur.x2);
                rw.finishKeepingRest();
                return;
            }
            s = rw.next();
        } else {
            s = add[j++];
        }
        if (s.x1 < cur.x2) {
            cur.x2 = std::max(cur.x2, s.x2);
        } else {
            rw.put(cur.x1, cur.x2);
            cur = s;
        }
    }
    rw.put(cur.x1, cur.x2);
    rw.finish();
}

void removeSpans(GrRegionBand& band, const GrRegionBand& other) {
    if (!overlapInX(band, other)) return;
    const GrRegionSpan* cut = other.spans;
    const int32_t count = other.spanCount;
    int32_t start = firstSpanEndingAfter(band, cut[0].x1);
    SpanRewriter rw(band, start, start);
    int32_t j = 0;
    while (rw.more() && j < count) {
        GrRegionSpan s = rw.next();
        int32_t x = s.x1;
        while (j < count && cut[j].x2 <= x) ++j;
        while (j < count && cut[j].x1 < s.x2) {
            if (cut[j].x1 > x) rw.put(x, cut[j].x1);
            if (cut[j].x2 >= s.x2) {
                // This cut may reach into the next span as well.
                x = s.x2;
                break;
            }
            x = cut[j].x2;
            ++j;
        }
        if (x < s.x2) rw.put(x, s.x2);
    }
    rw.finishKeepingRest();
}

void keepSpans(GrRegionBand& band, const GrRegionBand& other) {
    if (!overlapInX(band, other)) {
        band.spanCount = 0;
        return;
    }
    const GrRegionSpan* keep = other.spans;
    const int32_t count = other.spanCount;
    SpanRewriter rw(band, 0, firstSpanEndingAfter(band, keep[0].x1));
    int32_t j = 0;
    while (rw.more() && j < count) {
        GrRegionSpan s = rw.next();
        while (j < count && keep[j].x2 <= s.x1) ++j;
        while (j < count && keep[j].x1 < s.x2) {
            rw.put(std::max(s.x1, keep[j].x1), std::min(s.x2, keep[j].x2));
            if (keep[j].x2 > s.x2) break;  // reaches into the next span
            ++j;
        }
    }
    rw.finish();
}

}  // namespace gr_band
