// Region operations beside pixman's 32-bit regions: one seeded sequence of
// 10,000 operations (rectangles and regions united, subtracted and
// intersected, copies and offsets) on four working regions, each set back
// to one rectangle once it has passed 200 rectangles, run on both. The two
// areas are compared once before the timing; the best of several runs of the
// whole sequence is reported for each, with the ratio (aim: within 2x).
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "graphics/regions/gr_region.h"

namespace {

constexpr int operations = 10000;
constexpr int working = 4;
// Unite, Subtract and Intersect draw their second region from these fixed operands; playing an
// operation never changes them.
constexpr int operands = 8;
constexpr int runs = 7;

enum Kind { SetRect, UniteRect, SubtractRect, IntersectRect, Unite, Subtract, Intersect, Assign, Offset };

// One step, applied as target = target op operand. Both players read the same fields, so a field's
// meaning has to change in both play methods together.
struct Op {
    Kind kind;
    int target;
    // The bound depends on the kind: below 8 for an operand region, below 4 for Assign. Kinds that
    // use only the rectangle carry a drawn value here that nobody reads.
    int source;  // an operand region, or a working region for Assign
    // Corners, with x2 and y2 taken as x1 or y1 plus a size. Offset reuses x1 and y1 as the signed
    // shift and leaves the rest 0; the region-to-region kinds leave it all zero.
    GrRect r;
};

struct Sequence {
    std::vector<std::vector<GrRect>> operandRects;  // each operand: a union of rectangles
    std::vector<Op> ops;
};

// Has the same shape as Pixman below (a constructor from a Sequence, start and play), which is
// what bestSeconds relies on as a template.
struct Ours {
    GrRegion w[working];
    GrRegion p[operands];

    explicit Ours(const Sequence& s) {
        for (int i = 0; i < operands; ++i)
            for (const GrRect& r : s.operandRects[size_t(i)]) p[i].uniteRect(r);
    }
    void start() {
        for (GrRegion& r : w) r.setRect(GrRect{0, 0, 1024, 768});
    }
    void play(const Op& op) {
        GrRegion& t = w[op.target];
        switch (op.kind) {
        case SetRect: t.setRect(op.r); break;
        case UniteRect: t.uniteRect(op.r); break;
        case SubtractRect: t.subtractRect(op.r); break;
        case IntersectRect: t.intersectRect(op.r); break;
        case Unite: t.unite(p[op.source]); break;
        case Subtract: t.subtract(p[op.source]); break;
        case Intersect: t.intersect(p[op.source]); break;
        case Assign: t.assign(w[op.source]); break;
        case Offset: t.offset(op.r.x1, op.r.y1); break;
        }
    }
};

struct Pixman {
    pixman_region32_t w[working];
    pixman_region32_t p[operands];
    // Holds the box of a SubtractRect, because pixman subtracts only a region from a region.
    // Loading it is part of pixman's timed work.
    pixman_region32_t scratch;

    // Every region is initialised before any other call touches it, since pixman's reset, copy and
    // union release or reuse what the destination already holds.
    explicit Pixman(const Sequence& s) {
        for (auto& r : w) pixman_region32_init(&r);
        pixman_region32_init(&scratch);
        for (int i = 0; i < operands; ++i) {
            pixman_region32_init(&p[i]);
            for (const GrRect& r : s.operandRects[size_t(i)])
                pixman_region32_union_rect(&p[i], &p[i], r.x1, r.y1, unsigned(r.x2 - r.x1),
                                           unsigned(r.y2 - r.y1));
        }
    }
    // Regions of several rectangles own heap storage, so each one initialised above is released
    // here. An object is built where it is used and not copied, as two copies would release the
    // same storage.
    ~Pixman() {
        for (auto& r : w) pixman_region32_fini(&r);
        for (auto& r : p) pixman_region32_fini(&r);
        pixman_region32_fini(&scratch);
    }
    static pixman_box32_t boxOf(const GrRect& r) { return pixman_box32_t{r.x1, r.y1, r.x2, r.y2}; }
    void start() {
        pixman_box32_t all{0, 0, 1024, 768};
        for (auto& r : w) pixman_region32_reset(&r, &all);
    }
    void play(const Op& op) {
        pixman_region32_t* t = &w[op.target];
        pixman_box32_t b = boxOf(op.r);
        switch (op.kind) {
        case SetRect: pixman_region32_reset(t, &b); break;
        case UniteRect:
            // This call takes a width and height where the box has corners. The unsigned casts
            // rely on x2 >= x1 and y2 >= y1, which holds because the generator's rectangles for
            // this kind are at least 5 wide and high.
            pixman_region32_union_rect(t, t, b.x1, b.y1, unsigned(b.x2 - b.x1), unsigned(b.y2 - b.y1));
            break;
        case SubtractRect:
            pixman_region32_reset(&scratch, &b);
            pixman_region32_subtract(t, t, &scratch);
            break;
        case IntersectRect:
            pixman_region32_intersect_rect(t, t, b.x1, b.y1, unsigned(b.x2 - b.x1), unsigned(b.y2 - b.y1));
            break;
        case Unite: pixman_region32_union(t, t, &p[op.source]); break;
        case Subtract: pixman_region32_subtract(t, t, &p[op.source]); break;
        case Intersect: pixman_region32_intersect(t, t, &p[op.source]); break;
        case Assign: pixman_region32_copy(t, &w[op.source]); break;
        case Offset: pixman_region32_translate(t, op.r.x1, op.r.y1); break;
        }
    }
};

// Reproducible for a given seed and standard library: the engine's output is fixed by the
// standard, but the distribution's mapping is not. Adding, removing or reordering a draw changes
// every later operation.
Sequence makeSequence(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto box = [&](int32_t minSize, int32_t maxSize) {
        int32_t x = pick(0, 1024), y = pick(0, 768);
        // The draws inside braces run left to right, which keeps the sequence defined. A box may
        // reach past the 1024x768 start area: x = 1024 with size 120 ends at 1144.
        return GrRect{x, y, x + pick(minSize, maxSize), y + pick(minSize, maxSize)};
    };
    Sequence s;
    for (int i = 0; i < operands; ++i) {
        std::vector<GrRect> rects;
        for (int n = pick(8, 30); n > 0; --n) rects.push_back(box(10, 90));
        s.operandRects.push_back(rects);
    }
    // The sequence is played on pixman as it is made: a working region that
    // has grown past 200 rectangles is set to a rectangle by its next step.
    Pixman sizes(s);
    sizes.start();
    for (int i = 0; i < operations; ++i) {
        Op op{};
        op.target = pick(0, working - 1);
        op.source = pick(0, operands - 1);
        int roll = pick(0, 99);
        // The roll is drawn even when the size forces a reset. A region of exactly 200 rectangles
        // carries on; one of 201 is reset the next time it is the target, so a single step can
        // still leave more than 200.
        if (roll < 1 || pixman_region32_n_rects(&sizes.w[op.target]) > 200) {
            op.kind = SetRect;
            op.r = GrRect{pick(0, 200), pick(0, 200), pick(500, 1024), pick(400, 768)};
        } else if (roll < 35) {
            op.kind = UniteRect;
            op.r = box(5, 120);
        } else if (roll < 60) {
            op.kind = SubtractRect;
            op.r = box(5, 80);
        } else if (roll < 66) {
            op.kind = IntersectRect;
            // A large box near the full area, so that the intersection trims the edges and leaves
            // most of the region's rectangles in place.
            op.r = GrRect{pick(0, 100), pick(0, 100), pick(700, 1100), pick(500, 850)};
        } else if (roll < 76) {
            op.kind = Unite;
        } else if (roll < 86) {
            op.kind = Subtract;
        } else if (roll < 89) {
            op.kind = Intersect;
        } else if (roll < 94) {
            op.kind = Assign;
            // Drawn again because the earlier value can be up to 7, while there are only 4 working
            // regions. It may equal the target, so both players also meet self-assignment.
            op.source = pick(0, working - 1);
        } else {
            op.kind = Offset;
            op.r = GrRect{pick(-20, 20), pick(-20, 20), 0, 0};
        }
        // Must follow each choice, since the rectangle count tested for the next operation is that
        // of the region after this one.
        sizes.play(op);
        s.ops.push_back(op);
    }
    return s;
}

// Plays the sequence once, comparing both areas point by point at the end
// and noting the largest number of rectangles pixman held.
bool sameArea(const Sequence& s, int& largest, double& average) {
    Ours ours(s);
    Pixman theirs(s);
    ours.start();
    theirs.start();
    largest = 0;
    double sum = 0;
    for (const Op& op : s.ops) {
        ours.play(op);
        theirs.play(op);
        // Counted on the target after every step, so the average is per operation and not per
        // region.
        int n = pixman_region32_n_rects(&theirs.w[op.target]);
        largest = std::max(largest, n);
        sum += n;
    }
    average = sum / double(s.ops.size());
    for (int i = 0; i < working; ++i) {
        GrRect b;
        ours.w[i].bounds(b);
        // Scans at least the start area plus a margin of 2, widened to our bounds: y1 = -15 starts
        // at -17, y1 = 40 still starts at -2. Testing points makes the result independent of how
        // each side divides an area into rectangles.
        for (int32_t y = std::min(b.y1, 0) - 2; y < std::max(b.y2, 768) + 2; ++y)
            for (int32_t x = std::min(b.x1, 0) - 2; x < std::max(b.x2, 1024) + 2; ++x)
                if (ours.w[i].contains(x, y) !=
                    bool(pixman_region32_contains_point(&theirs.w[i], x, y, nullptr))) {
                    std::printf("regions: region %d differs from pixman at (%d,%d)\n", i, x, y);
                    return false;
                }
    }
    return true;
}

template <class Impl>
double bestSeconds(const Sequence& s) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        // Each run needs a new object, as the sequence alters the working regions. Construction
        // and start stay before the clock, and destruction falls after it is read.
        Impl impl(s);
        impl.start();
        auto t0 = std::chrono::steady_clock::now();
        for (const Op& op : s.ops) impl.play(op);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const Sequence s = makeSequence(46);
    int largest = 0;
    double average = 0;
    // Also fills in the two figures printed below. A difference ends the program with status 1
    // before anything is timed.
    if (!sameArea(s, largest, average)) return 1;
    double ours = bestSeconds<Ours>(s);
    double theirs = bestSeconds<Pixman>(s);
    std::printf(
        "regions: %d operations, up to %d rectangles (%.0f on average): GrRegion %.2f ms, pixman %.2f ms, "
        "ratio %.2f\n",
        operations, largest, average, ours * 1e3, theirs * 1e3, theirs > 0 ? ours / theirs : 0.0);
    return 0;
}
