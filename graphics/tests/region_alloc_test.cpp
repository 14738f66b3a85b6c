// Region storage seen through the global allocation functions, which this
// program replaces: a counter shows that a region reused as a clip stops
// allocating, and a failing allocator makes each allocation along a recorded
// sequence of operations fail in turn. The sanitizers judge what a failure
// leaves behind: nothing leaked, nothing freed twice, every region still
// destructible.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/regions/gr_region.h"
#include "graphics/tests/region_check.h"

namespace {

bool counting = false;
long allocations = 0;
long failing = 0;  // the counted allocation that fails; 0 for none

void* allocate(std::size_t n) {
    if (counting && ++allocations == failing) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Counts the allocations made while it lives; with `fail` set, the fail-th
// of them throws.
class Watch {
public:
    explicit Watch(long fail = 0) {
        allocations = 0;
        failing = fail;
        counting = true;
    }
    ~Watch() {
        counting = false;
        failing = 0;
    }
    long count() const { return allocations; }
};

GrRect rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return GrRect{x1, y1, x2, y2}; }

// A window's visible area: a frame with holes where other windows lie on it.
void visible(GrRegion& r) {
    r.setRect(rect(0, 0, 300, 200));
    for (int32_t i = 0; i < 6; ++i) r.subtractRect(rect(20 + 45 * i, 10 + 25 * i, 50 + 45 * i, 30 + 25 * i));
}

// A drawing area that cuts the visible area into more bands and spans than
// it has.
void stripes(GrRegion& r) {
    r.setRect(rect(5, 2, 7, 190));
    for (int32_t i = 1; i < 25; ++i) {
        r.uniteRect(rect(5 + 12 * i, 2, 7 + 12 * i, 190));
        r.uniteRect(rect(0, 4 + 8 * i, 280, 6 + 8 * i));
    }
}

std::string sameArea(const GrRegion& a, const GrRegion& b) {
    for (int32_t y = -5; y < 205; ++y)
        for (int32_t x = -5; x < 305; ++x)
            if (a.contains(x, y) != b.contains(x, y))
                return "differ at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    return "";
}

struct ClipCase {
    const char* name;
    std::function<void(GrRegion& clip, const GrRegion& area)> narrow;
};

const ClipCase clipCases[] = {
    {"rectangle", [](GrRegion& clip, const GrRegion&) { clip.intersectRect(rect(12, 7, 250, 170)); }},
    {"region", [](GrRegion& clip, const GrRegion& area) { clip.intersect(area); }},
};

class ClipStorage : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipStorage, ReusedClipStopsAllocatingAndNeverShrinks) {
    GrRegion vis, area, clip, fresh;
    visible(vis);
    stripes(area);
    clip.uniteRect(rect(0, 0, 1, 1));  // the shared scratch region is made on first use
    std::vector<long> perRound;
    std::vector<int32_t> lastCapacities;
    for (int round = 0; round < 100; ++round) {
        Watch watch;
        clip.assign(vis);
        GetParam().narrow(clip, area);
        perRound.push_back(watch.count());
        std::vector<int32_t> capacities = region_check::spanCapacities(clip);
        ASSERT_TRUE(region_check::noneShrunk(lastCapacities, capacities)) << "round " << round;
        lastCapacities = capacities;
    }
    EXPECT_GT(perRound[0], 0);
    for (int round = 50; round < 100; ++round) EXPECT_EQ(perRound[size_t(round)], 0) << "round " << round;

    fresh.assign(vis);
    GetParam().narrow(fresh, area);
    EXPECT_EQ(sameArea(clip, fresh), "");
    EXPECT_TRUE(clip.notEmpty());

    clip.release();
    EXPECT_EQ(clip.bands(), nullptr);
    EXPECT_EQ(clip.bandCount(), 0);
    EXPECT_EQ(clip.bandCapacity(), 0);
    EXPECT_FALSE(clip.notEmpty());
    clip.assign(vis);
    GetParam().narrow(clip, area);
    EXPECT_EQ(sameArea(clip, fresh), "");
}

INSTANTIATE_TEST_SUITE_P(Narrowed, ClipStorage, ::testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One recorded operation on three regions.
struct Op {
    int kind;
    int target, source;
    GrRect r;
    int32_t dx, dy;
};

std::vector<Op> recordedSequence(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        // Narrow tall and wide flat rectangles make many spans and many bands.
        int32_t x = pick(0, 200), y = pick(0, 200);
        GrRect r = pick(0, 1) ? rect(x, y, x + pick(1, 6), y + pick(20, 90))
                              : rect(x, y, x + pick(20, 90), y + pick(1, 6));
        ops.push_back(Op{pick(0, 9), pick(0, 2), pick(0, 2), r, pick(-9, 9), pick(-9, 9)});
    }
    return ops;
}

void play(const std::vector<Op>& ops, GrRegion (&r)[3]) {
    for (const Op& op : ops) {
        GrRegion& t = r[op.target];
        const GrRegion& s = r[op.source];
        switch (op.kind) {
        case 0: t.setRect(op.r); break;
        case 1:
        case 2: t.uniteRect(op.r); break;
        case 3: t.subtractRect(op.r); break;
        case 4: t.intersectRect(rect(op.r.x1 - 60, op.r.y1 - 60, op.r.x2 + 60, op.r.y2 + 60)); break;
        case 5: t.unite(s); break;
        case 6: t.subtract(s); break;
        case 7: t.intersect(s); break;
        case 8: t.assign(s); break;
        default: t.offset(op.dx, op.dy); break;
        }
    }
}

TEST(RegionAllocationFailure, EveryAllocationAlongASequenceFailsInTurn) {
    const std::vector<Op> ops = recordedSequence(46046, 600);
    {
        GrRegion warm;
        warm.uniteRect(rect(0, 0, 1, 1));
        warm.uniteRect(rect(5, 5, 6, 6));  // the scratch region exists from here on
    }
    long total = 0;
    {
        GrRegion r[3];
        Watch watch;
        play(ops, r);
        total = watch.count();
    }
    ASSERT_GT(total, 20);
    for (long n = 1; n <= total; ++n) {
        GrRegion r[3];
        bool thrown = false;
        try {
            Watch watch(n);
            play(ops, r);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        ASSERT_TRUE(thrown) << "allocation " << n << " of " << total;
        // Whatever the failure left, every count stays within its storage.
        for (const GrRegion& g : r) {
            ASSERT_LE(g.bandCount(), g.bandCapacity()) << "allocation " << n;
            for (int32_t i = 0; i < g.bandCapacity(); ++i)
                ASSERT_LE(g.bands()[i].spanCount, g.bands()[i].spanCapacity) << "allocation " << n;
        }
        r[n % 3].release();
        r[n % 3].uniteRect(rect(1, 1, 4, 4));
        r[n % 3].subtractRect(rect(2, 2, 3, 3));
        ASSERT_EQ(region_check::areaFault(
                      r[n % 3], {rect(1, 1, 4, 2), rect(1, 2, 2, 3), rect(3, 2, 4, 3), rect(1, 3, 4, 4)}),
                  "");
    }
}

}  // namespace
