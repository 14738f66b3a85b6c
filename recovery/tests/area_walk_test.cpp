// The candidate sectors of an area, with the disk reporting 16 heads and 63
// sectors as loop devices do (so the disk's geometry and the 16-head one
// always agree), walked purely and through the search over a scripted model.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recovery/area_walk.h"
#include "recovery/tests/search_fakes.h"

namespace {

using namespace recovery_test;

struct walk_case {
    const char* what;
    scan_area area;
    bool complete;
    std::vector<uint32_t> candidates;
};

const walk_case walk_cases[] = {
    {"one sector", {1, 5000, 1}, false, {5000}},
    // 1012 is sector 5 of head 0, cylinder 1 (16 heads): head 1 of the same
    // cylinder next, then the cylinder starts; the 255-head geometry adds
    // head 17 sector 1 of its cylinder 0, which is 1071 as well.
    {"inside a track", {1, 1012, 3000}, false, {1012, 1071, 2016, 2079, 3024, 3087}},
    // 1197 is head 3 sector 1: the next cylinder comes next.
    {"head 3 sector 1", {1, 1197, 2000}, false, {1197, 2016, 2079, 3024, 3087}},
    {"complete", {1, 100, 5}, true, {100, 101, 102, 103, 104}},
    // Cylinder starts of 255 heads and of 16 heads merged in order.
    {"two geometries", {1, 16065, 16065}, false, {16065, 16128, 16191, 17136, 17199, 18144, 18207,
                                                  19152, 19215, 20160, 20223, 21168, 21231, 22176,
                                                  22239, 23184, 23247, 24192, 24255, 25200, 25263,
                                                  26208, 26271, 27216, 27279, 28224, 28287, 29232,
                                                  29295, 30240, 30303, 31248, 31311}},
};

std::vector<uint32_t> walk(const scan_area& area, bool complete, uint8_t sectors = 63, uint8_t head = 15) {
    area_walk w;
    w.begin(area, sectors, head);
    std::vector<uint32_t> out;
    for (uint32_t c = w.candidate(); c != area_walk::none && c <= area.start + area.length - 1;
         c = w.candidate()) {
        out.push_back(c);
        w.advance(c, complete);
    }
    return out;
}

TEST(AreaWalk, CandidatesInOrder) {
    for (const walk_case& c : walk_cases) EXPECT_EQ(walk(c.area, c.complete), c.candidates) << c.what;
}

TEST(AreaWalk, SectorOfTwoGeometriesIsTestedOnceAndNamedByTheFirst) {
    // 16128: cylinder 16 of 16 heads, head 1 of cylinder 1 of 255 heads.
    area_walk w;
    w.begin({1, 16128, 2000}, 63, 15);
    ASSERT_EQ(w.candidate(), 16128u);
    EXPECT_EQ(w.nextLba(0), 16128u);
    EXPECT_EQ(w.nextLba(1), 16128u);
    EXPECT_EQ(w.producer(16128), 0);
    EXPECT_TRUE(is_cylinder_start(w.position(0)));
    EXPECT_FALSE(is_cylinder_start(w.position(1)));
    w.advance(16128, false);
    EXPECT_GT(w.candidate(), 16128u);
}

TEST(AreaWalk, HighestHead255MeansTwoHundredFiftySixHeads) {
    area_walk w;
    w.begin({1, 0, 200000}, 63, 255);
    EXPECT_EQ(head_count(w.limit(0)), 256u);
    EXPECT_EQ(w.limit(0).cylinder, 199999u / (63 * 256));
    // Head 1 sector 1 and the next cylinder start of the 256-head geometry.
    std::vector<uint32_t> c = walk({1, 0, 20000}, false, 63, 255);
    EXPECT_NE(std::find(c.begin(), c.end(), 63u * 256), c.end());
}

TEST(AreaWalk, SingleHeadVisitsEveryCylinderStart) {
    chs_address limit{63, 0, 10};
    chs_address p{1, 0, 2};
    advancePosition(p, limit, chs_to_lba(p, limit), false);
    EXPECT_EQ(p, (chs_address{1, 0, 3}));
}

// The search itself tests the same candidates, one per step, and counts the
// distance between consecutive ones as progress.
TEST(SearchSteps, TestsTheWalkAndCountsProgress) {
    for (const walk_case& c : walk_cases) {
        test_scheduler s;
        fake_model m;
        test_progress bar;
        test_search search(s, m, &bar);
        search.mode = c.complete ? undelete_class::complete : undelete_class::fast;
        search.areas = {c.area};
        search.restart();
        s.run();
        EXPECT_EQ(m.tested, c.candidates) << c.what;
        EXPECT_EQ(search.events, (std::vector<std::string>{"started", "finished"})) << c.what;
        EXPECT_FALSE(search.searching());
        EXPECT_EQ(bar.total, c.area.length >> 3) << c.what;
        // Progress reaches from the first candidate to the last one tested
        // (a candidate beyond the area's end also counts).
        uint64_t progress = search.progress();
        EXPECT_GE(progress, uint64_t(c.candidates.back() - c.candidates.front())) << c.what;
    }
}

TEST(SearchSteps, ProgressAddsTheDistanceBetweenCandidates) {
    test_scheduler s;
    fake_model m;
    test_progress bar;
    test_search search(s, m, &bar);
    search.areas = {{1, 1012, 3000}};
    search.restart();
    std::vector<uint64_t> seen;
    while (s.run(1) == 1) seen.push_back(search.progress());
    // Step 1 takes up the request and tests 1012 (adds nothing); then
    // 1071 (+59), 2016 (+945), 2079, 3024, 3087; the next cylinder lies
    // outside every geometry's last cylinder, so the last step only ends.
    EXPECT_EQ(seen, (std::vector<uint64_t>{0, 59, 1004, 1067, 2012, 2075, 2075}));
    // The bar is told before each candidate, in eighths.
    EXPECT_EQ(bar.progress, 2075u >> 3);
    EXPECT_EQ(bar.total, 3000u >> 3);

    // A candidate within the last cylinder but beyond the area's end is
    // counted, and ends the area: 1008, 1071, 2016, then 2079 (+63).
    seen.clear();
    search.areas = {{1, 1008, 1050}};
    search.restart();
    while (s.run(1) == 1) seen.push_back(search.progress());
    EXPECT_EQ(seen, (std::vector<uint64_t>{0, 63, 1008, 1071}));
}

}  // namespace
