// Random sequences of region operations judged against a bitmap of the same
// area. Rectangles lie within -16..80 (empty, one-pixel and inverted ones
// included); offsets keep the area inside the field -24..88, where every
// point, row and band is checked after each step. Each rectangle operation is
// also run as the region operation with a region holding the rectangle.
// `make test` runs a fixed number of sequences; `make test-long` many more.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/regions/gr_region.h"
#include "graphics/tests/region_check.h"
#include "tools/testsupport/long_tests.h"

namespace {

// The field is the coordinate range widened by 8, the most one step can offset an area: -16 - 8 =
// -24 and 80 + 8 = 88. The end is exclusive, so the field is 112 points wide and high.
constexpr int32_t field_min = -24;
constexpr int32_t field_end = 88;
constexpr int32_t field_size = field_end - field_min;
constexpr int32_t coord_min = -16;
constexpr int32_t coord_max = 80;

// The same area as a bitmap over the field.
struct Bitmap {
    // One byte per point, 0 or 1, row by row from the top left. A new bitmap is all 0 and so
    // matches an empty region.
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(field_size * field_size));

    // Points outside the field read as unset, while put does no such check.
    bool at(int32_t x, int32_t y) const {
        if (x < field_min || x >= field_end || y < field_min || y >= field_end) return false;
        return px[size_t((y - field_min) * field_size + (x - field_min))] != 0;
    }
    // The caller must stay inside the field: x = 88 would land on column -24 of the next row.
    // setRect clips before calling, and offset relies on the range offsetStep draws from.
    void put(int32_t x, int32_t y, bool v) { px[size_t((y - field_min) * field_size + (x - field_min))] = v; }

    template <class F>
    void each(F f) {
        for (int32_t y = field_min; y < field_end; ++y)
            for (int32_t x = field_min; x < field_end; ++x) f(x, y);
    }
    // Replaces the old area. An empty rectangle leaves the bitmap blank, and the others are
    // clipped to the field.
    void setRect(const GrRect& r) {
        std::fill(px.begin(), px.end(), 0);
        if (r.empty()) return;
        for (int32_t y = std::max(r.y1, field_min); y < std::min(r.y2, field_end); ++y)
            for (int32_t x = std::max(r.x1, field_min); x < std::min(r.x2, field_end); ++x) put(x, y, true);
    }
    // Takes '|' for union and '-' for difference; any other character intersects. The bytes must
    // be 0 or 1, as !o.px[i] yields just those two values and the & works bit by bit.
    void combine(const Bitmap& o, char op) {
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = op == '|' ? (px[i] | o.px[i]) : op == '-' ? (px[i] & !o.px[i]) : (px[i] & o.px[i]);
    }
    void offset(int32_t dx, int32_t dy) {
        // The shifted points go into a second bitmap, because writing them in place would
        // overwrite points not yet read.
        Bitmap moved;
        each([&](int32_t x, int32_t y) {
            if (at(x, y)) moved.put(x + dx, y + dy, true);
        });
        *this = moved;
    }
};

Bitmap bitmapOf(const GrRect& r) {
    Bitmap b;
    b.setRect(r);
    return b;
}

std::string text(const GrRect& r) {
    std::ostringstream s;
    s << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
    return s.str();
}

// Empty when the region shows exactly the bitmap's area in every way it can
// be asked, and keeps its invariants.
std::string fault(const GrRegion& r, const Bitmap& m) {
    std::ostringstream out;
    out << region_check::invariantFault(r);
    // The bitmap's own answers: bounds and the leftmost point of the top row.
    GrRect mb{};
    int32_t mx = 0, my = 0;
    bool any = false;
    int wrong = 0;
    // Bands follow each other without gaps, so bandAt must find one exactly for the rows from the
    // first band's y1 up to the last band's y2. Without bands both are 0 and no row qualifies.
    const int32_t top = r.bandCount() ? r.bands()[0].y1 : 0;
    const int32_t bottom = r.bandCount() ? r.bands()[r.bandCount() - 1].y2 : 0;
    std::vector<uint8_t> row(static_cast<size_t>(field_size));
    for (int32_t y = field_min; y < field_end; ++y) {
        const uint8_t* want = &m.px[size_t((y - field_min) * field_size)];
        for (int32_t i = 0; i < field_size; ++i) {
            const int32_t x = field_min + i;
            // Each differing point is counted, but just the first is spelled out, which keeps the
            // report short when a whole area is off.
            if (r.contains(x, y) != (want[i] != 0) && ++wrong == 1)
                out << "contains(" << x << "," << y << ") is " << r.contains(x, y) << "; ";
            if (want[i]) {
                // The scan goes row by row from the top and left to right, so the first set point
                // is the expected firstPoint and its row is the final y1. The other three edges
                // grow as more points turn up.
                if (!any) mb = GrRect{x, y, x + 1, y + 1}, mx = x, my = y;
                mb.x1 = std::min(mb.x1, x);
                mb.x2 = std::max(mb.x2, x + 1);
                mb.y2 = y + 1;
                any = true;
            }
        }
        const GrRegionBand* band = r.bandAt(y);
        if ((band != nullptr) != (top <= y && y < bottom)) {
            out << "bandAt(" << y << ") " << (band ? "found" : "missing") << "; ";
            continue;
        }
        std::fill(row.begin(), row.end(), 0);
        // Without a band the row stays blank, so the bitmap must be blank there too. Painting the
        // spans tests them directly, apart from what contains answers.
        if (band)
            for (int32_t s = 0; s < band->spanCount; ++s)
                for (int32_t x = std::max(band->spans[s].x1, field_min);
                     x < std::min(band->spans[s].x2, field_end); ++x)
                    row[size_t(x - field_min)] = 1;
        if (!std::equal(row.begin(), row.end(), want)) out << "the spans of row " << y << " differ; ";
    }
    // A single wrong point has already been named above, so the total is added from two on.
    if (wrong > 1) out << wrong << " points differ; ";
    if (r.notEmpty() != any) out << "notEmpty " << r.notEmpty() << "; ";
    // The 7s show whether bounds and firstPoint write their results at all: for an empty area mb,
    // mx and my are still 0, so zeros are expected, not untouched arguments.
    GrRect b{7, 7, 7, 7};
    r.bounds(b);
    if (b != mb) out << "bounds " << text(b) << " instead of " << text(mb) << "; ";
    int32_t fx = 7, fy = 7;
    r.firstPoint(fx, fy);
    if (fx != mx || fy != my)
        out << "firstPoint (" << fx << "," << fy << ") instead of (" << mx << "," << my << "); ";
    return out.str();
}

// Draws the region through contains and the model through at, then joins the two pictures line by
// line so that they stand side by side.
std::string pictures(const GrRegion& r, const Bitmap& m) {
    std::string a = region_check::picture(field_min, field_min, field_end, field_end,
                                          [&](int32_t x, int32_t y) { return r.contains(x, y); });
    std::string b = region_check::picture(field_min, field_min, field_end, field_end,
                                          [&](int32_t x, int32_t y) { return m.at(x, y); });
    std::istringstream ia(a), ib(b);
    std::string out = "region (left) and expected area (right), from (" + std::to_string(field_min) + "," +
                      std::to_string(field_min) + "):\n";
    for (std::string la, lb; std::getline(ia, la) && std::getline(ib, lb);) out += la + "  " + lb + "\n";
    return out;
}

// One random run. Each step changes region_ and its bitmap model_ in the same way and then
// compares them. All choices come from the seeded generator, so a seed repeats its run with the
// same standard library; the distribution's mapping from generator to numbers is left to the
// library.
class Sequence {
public:
    explicit Sequence(uint32_t seed) : seed_(seed), rng_(seed) {}

    // Runs the steps; returns a report of the first mismatch, or "".
    std::string run(int steps) {
        // Stops at the first fault, as later steps would only build on a state already known to
        // differ. The log then holds every step up to the failing one.
        for (int i = 0; i < steps; ++i) {
            std::string f = step();
            if (!f.empty())
                return "seed " + std::to_string(seed_) + ", steps:\n" + log_.str() + "fault: " + f;
        }
        return "";
    }

private:
    // Both ends are included, and lo must not exceed hi.
    int32_t pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

    GrRect randomRect() {
        int32_t x1 = pick(coord_min, coord_max), y1 = pick(coord_min, coord_max);
        int32_t x2 = pick(coord_min, coord_max), y2 = pick(coord_min, coord_max);
        // Half of the draws, 4 to 7, give an ordinary rectangle with its corners put in order; the
        // other half goes to the special shapes.
        switch (pick(0, 7)) {
        case 0: return GrRect{x1, y1, pick(0, 1) ? x1 : x2, pick(0, 1) ? y2 : y1};  // empty
        case 1: return GrRect{x1, y1, x1 + 1, y1 + 1};                              // one pixel
        // Swapping the two columns gives x1 >= x2: a negative width, or zero when both draws
        // agree.
        case 2: return GrRect{std::max(x1, x2), y1, std::min(x1, x2), y2};          // inverted
        case 3: return GrRect{x1, y1, std::min(x1 + pick(1, 4), coord_max), y2 > y1 ? y2 : y1 + 1};  // narrow
        default: return GrRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        }
    }

    // A second region of a few rectangles, or an empty one.
    void randomOther() {
        // The first rectangle replaces whatever other_ held from an earlier step, and otherModel_
        // follows it, so the pair always describes the same area.
        GrRect r = randomRect();
        other_.setRect(r);
        otherModel_ = bitmapOf(r);
        log_ << "  other = " << text(r);
        for (int n = pick(0, 4); n > 0; --n) {
            r = randomRect();
            Bitmap m = bitmapOf(r);
            // Two draws in three add the rectangle and one cuts it out, so that other_ tends to
            // keep some area, often with holes.
            if (pick(0, 2)) {
                other_.uniteRect(r);
                otherModel_.combine(m, '|');
                log_ << " + " << text(r);
            } else {
                other_.subtractRect(r);
                otherModel_.combine(m, '-');
                log_ << " - " << text(r);
            }
        }
        log_ << "\n";
    }

    using RectOp = void (GrRegion::*)(const GrRect&);
    using RegionOp = void (GrRegion::*)(const GrRegion&);

    // The rectangle operation on the region and, on a copy, the region
    // operation with a region holding the rectangle.
    std::string rectStep(const char* name, RectOp rectOp, RegionOp regionOp, char op) {
        GrRect r = randomRect();
        log_ << "  " << name << " " << text(r) << "\n";
        // The copy must be taken before region_ changes, so that both forms of the operation start
        // from the same area.
        twin_.assign(region_);
        (region_.*rectOp)(r);
        holder_.setRect(r);
        (twin_.*regionOp)(holder_);
        // Setting a rectangle drops the old area, which combine cannot express, so the model is
        // rebuilt instead.
        if (op == '=')
            model_ = bitmapOf(r);
        else
            model_.combine(bitmapOf(r), op);
        // Just the twin is compared here. step() checks region_ against the same model afterwards,
        // so both forms have to agree with it.
        std::string f = fault(twin_, model_);
        return f.empty() ? f : "as a region operation: " + f + "\n" + pictures(twin_, model_);
    }

    std::string regionStep(const char* name, RegionOp regionOp, char op) {
        // One time in four the region is its own argument, which an operation must survive while
        // it rewrites the spans it reads. Union and intersection with itself leave the area as it
        // was, so only a difference changes the model.
        if (pick(0, 3) == 0) {
            log_ << "  " << name << " itself\n";
            (region_.*regionOp)(region_);
            if (op == '-') model_ = Bitmap{};
            return "";
        }
        randomOther();
        log_ << "  " << name << " other\n";
        (region_.*regionOp)(other_);
        model_.combine(otherModel_, op);
        return "";
    }

    std::string offsetStep() {
        GrRect b;
        region_.bounds(b);
        // An empty region gets a point at the origin, which leaves the full range of -8 to 8 for
        // both offsets.
        if (!region_.notEmpty()) b = GrRect{0, 0, 0, 0};
        // The range keeps the moved area inside the field, as Bitmap::offset requires. With
        // columns -20 to 85, dx lies between max(-8, -4) = -4 and min(8, 3) = 3. Half of the steps
        // move rows only.
        int32_t dx = pick(0, 1) ? 0 : pick(std::max(-8, field_min - b.x1), std::min(8, field_end - b.x2));
        int32_t dy = pick(std::max(-8, field_min - b.y1), std::min(8, field_end - b.y2));
        log_ << "  offset " << dx << "," << dy << "\n";
        region_.offset(dx, dy);
        model_.offset(dx, dy);
        return "";
    }

    std::string step() {
        // Taken before the operation, to tell afterwards whether a band slot lost span storage.
        // Only release may give storage back.
        const std::vector<int32_t> before = region_check::spanCapacities(region_);
        bool released = false;
        std::string f;
        switch (pick(0, 11)) {
        case 0: f = rectStep("setRect", &GrRegion::setRect, &GrRegion::assign, '='); break;
        case 1: f = rectStep("uniteRect", &GrRegion::uniteRect, &GrRegion::unite, '|'); break;
        case 2: f = rectStep("subtractRect", &GrRegion::subtractRect, &GrRegion::subtract, '-'); break;
        case 3: f = rectStep("intersectRect", &GrRegion::intersectRect, &GrRegion::intersect, '&'); break;
        case 4: f = regionStep("unite", &GrRegion::unite, '|'); break;
        case 5: f = regionStep("subtract", &GrRegion::subtract, '-'); break;
        case 6: f = regionStep("intersect", &GrRegion::intersect, '&'); break;
        case 7:
            randomOther();
            log_ << "  assign other\n";
            region_.assign(other_);
            model_ = otherModel_;
            break;
        case 8:
        case 9: f = offsetStep(); break;
        case 10:
            log_ << "  release\n";
            region_.release();
            model_ = Bitmap{};
            released = true;
            if (region_.bands() || region_.bandCapacity()) f = "storage kept after release";
            break;
        default:
            log_ << "  keep a copy\n";
            copy_.assign(region_);
            copyModel_ = model_;
            break;
        }
        // A fault found by the operation itself is kept, as it is more specific than the storage
        // check.
        if (f.empty() && !released &&
            !region_check::noneShrunk(before, region_check::spanCapacities(region_)))
            f = "storage shrank";
        if (!f.empty()) return f;
        f = fault(region_, model_);
        if (!f.empty()) return f + "\n" + pictures(region_, model_);
        // The copy is compared after every step, although only the last kind of step changes it.
        // If it shared spans with region_, a later operation on region_ would show up here.
        f = fault(copy_, copyModel_);
        if (!f.empty()) return "the kept copy: " + f + "\n" + pictures(copy_, copyModel_);
        return "";
    }

    const uint32_t seed_;
    std::mt19937 rng_;
    std::ostringstream log_;
    // These persist between steps, so operations also meet the storage that earlier steps left in
    // their targets, not just fresh regions.
    GrRegion region_, twin_, holder_, other_, copy_;
    Bitmap model_, otherModel_, copyModel_;
};

// The sequences run in blocks, each its own test, so that they run in parallel.
constexpr int blocks = 6;

class RegionProperty : public ::testing::TestWithParam<int> {};

TEST_P(RegionProperty, RandomSequencesMatchABitmap) {
    const bool longRun = testsupport::long_tests_enabled();
    // Per block this makes 300 / 6 = 50 sequences, or 6000 / 6 = 1000 in a long run.
    const int sequences = (longRun ? 6000 : 300) / blocks;
    const int steps = longRun ? 200 : 60;
    for (int s = 0; s < sequences; ++s) {
        // The seeds of the blocks do not overlap: in a short run block 2 with s = 3 adds 2 * 50 +
        // 3 = 103. A long run adds 0 to 5999 and so includes the seeds of the short one.
        Sequence seq(20261213u + uint32_t(GetParam() * sequences + s));
        std::string report = seq.run(steps);
        // The assertion ends this block at its first failing sequence; the other blocks are tests
        // of their own.
        ASSERT_TRUE(report.empty()) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Block, RegionProperty, ::testing::Range(0, blocks));

}  // namespace
