#pragma once
// Span storage and the span rules of one band. A band's span array belongs to
// its slot; these functions change a band in place and never shrink it.
#include <cstdint>

#include "graphics/regions/gr_region.h"

namespace gr_band {

// Grows the span array in steps of 10 until `count` spans fit.
void reserveSpans(GrRegionBand& band, int32_t count);
// Grows the span array to exactly `capacity` when it is smaller.
void growSpansTo(GrRegionBand& band, int32_t capacity);

// Replaces the band's spans with a copy of the source band's spans.
void copySpans(GrRegionBand& band, const GrRegionBand& source);
bool sameSpans(const GrRegionBand& a, const GrRegionBand& b);

// Index of the last span with x1 <= x, or -1.
int32_t lastSpanStartingAtOrBefore(const GrRegionBand& band, int32_t x);
// Index of the first span with x2 > x, or the span count.
int32_t firstSpanEndingAfter(const GrRegionBand& band, int32_t x);

// The three rules of the band sweep: the band becomes its union with, its
// difference from, or its intersection with the other band's spans.
void addSpans(GrRegionBand& band, const GrRegionBand& other);
void removeSpans(GrRegionBand& band, const GrRegionBand& other);
void keepSpans(GrRegionBand& band, const GrRegionBand& other);

}  // namespace gr_band
