// The search's requests, finds and restores over a scripted model: what it
// asks the model, in which order, and what it keeps.
#include <gtest/gtest.h>

#include <memory>

#include "recovery/tests/search_fakes.h"

namespace {

using namespace recovery_test;

// Stopping must leave the search's position intact. After the stop, draining the queue tests no
// fourth candidate, and the resume goes on behind 2016 without testing 1071 again, which would
// report the same find twice.
TEST(SearchRequests, StopThenResumeContinuesWithTheNextUntestedCandidate) {
    test_scheduler s;
    fake_model m;
    m.hits = {{1, 1071, 945, 2}};
    test_search search(s, m);
    search.areas = {{1, 1012, 3000}};
    search.restart();
    s.run(3);  // 1012, 1071 (a find), 2016
    search.stopSearch();
    s.run();
    EXPECT_EQ(search.events, (std::vector<std::string>{"started", "found 1071", "finished"}));
    EXPECT_EQ(m.tested, (std::vector<uint32_t>{1012, 1071, 2016}));
    ASSERT_EQ(search.found.size(), 1u);

    search.resume();
    s.run();
    // With 16 heads and 63 sectors a cylinder is 1008 sectors. The area's own start, 1012, is
    // tested although no track begins there. Then come head 1 of cylinder 1 (1008 + 63 = 1071) and
    // heads 0 and 1 of cylinders 2 and 3. The area ends before 1012 + 3000 = 4012, so 4032 is left
    // out.
    EXPECT_EQ(m.tested, (std::vector<uint32_t>{1012, 1071, 2016, 2079, 3024, 3087}));
    ASSERT_EQ(search.found.size(), 1u);
    EXPECT_EQ(search.found[0].start, 1071u);
    EXPECT_EQ(search.events.back(), "finished");
}

TEST(SearchRequests, ResumeAfterTheEndEndsInTheSameStepAndKeepsTheFinds) {
    test_scheduler s;
    fake_model m;
    m.hits = {{1, 5000, 100, 2}};
    test_search search(s, m);
    // An area of one sector has one candidate, its start, so the first run leaves nothing to test.
    search.areas = {{1, 5000, 1}};
    search.restart();
    s.run();
    ASSERT_EQ(search.found.size(), 1u);
    search.events.clear();
    const size_t tested = m.tested.size();
    search.resume();
    EXPECT_EQ(s.run(), 1u);
    // A resume is no new start: the owner hears the end again, but no "started", and the finds of
    // the finished run stay.
    EXPECT_EQ(search.events, (std::vector<std::string>{"finished"}));
    EXPECT_EQ(m.tested.size(), tested);
    EXPECT_EQ(search.found.size(), 1u);
}

TEST(SearchRequests, RestartWithNoAreasStartsAndFinishesInOneStep) {
    test_scheduler s;
    fake_model m;
    test_search search(s, m);
    search.restart();
    EXPECT_EQ(s.run(), 1u);
    EXPECT_EQ(search.events, (std::vector<std::string>{"started", "finished"}));
    EXPECT_TRUE(m.tested.empty());
    EXPECT_FALSE(search.searching());
}

TEST(SearchRequests, ARequestWhileAStepIsScheduledSchedulesNoSecond) {
    test_scheduler s;
    fake_model m;
    test_search search(s, m);
    search.areas = {{1, 100, 50}};
    search.restart();
    search.resume();
    search.restart();
    // The three requests share one step. A second one in the queue would make the search advance
    // twice for each turn. That step is still pending when the test returns; the search is
    // declared after the scheduler and so is destroyed first, while the queue it takes the step
    // back from still exists.
    EXPECT_EQ(s.pending(), 1u);
    search.stopSearch();  // schedules nothing
    EXPECT_EQ(s.pending(), 1u);
}

// The trial operation is closed before the owner hears of the end, so what
// the owner does then meets no open operation.
TEST(SearchRequests, TheTrialIsClosedBeforeTheEndIsReported) {
    test_scheduler s;
    fake_model m;
    test_search search(s, m);
    search.areas = {{1, 100, 2}};
    size_t log_at_end = 0;
    struct finishing : test_search {
        using test_search::test_search;
        // Neither pointer has an initial value, so both must be set before the run that ends in
        // onSearchFinished.
        size_t* at;
        fake_model* model;
        void onSearchFinished() override { *at = model->log.size(); }
    } owner(s, m);
    owner.at = &log_at_end;
    owner.model = &m;
    owner.areas = search.areas;
    owner.restart();
    s.run();
    // The log's size at the callback is one past the last call made before it. The check for more
    // than zero keeps the index below from wrapping around.
    ASSERT_GT(log_at_end, 0u);
    EXPECT_EQ(m.log[log_at_end - 1], "set " + std::to_string(api_flush) + " 0");
}

TEST(SearchRequests, DestroyingTheSearchTakesBackItsScheduledStep) {
    test_scheduler s;
    fake_model m;
    // Held by pointer so that the search can end before its scheduler. A step left behind would
    // call onStep on a destroyed object.
    auto search = std::make_unique<test_search>(s, m);
    search->areas = {{1, 100, 50}};
    search->restart();
    ASSERT_EQ(s.pending(), 1u);
    search.reset();
    EXPECT_TRUE(s.pending() == 0);
    EXPECT_EQ(s.run(), 0u);
}

TEST(SearchFinds, AFindIsReadWhileTheTrialStandsAtIt) {
    test_scheduler s;
    fake_model m;
    m.hits = {{1, 1071, 2000, 6}};
    m.refused = {{2016, 1}};  // a refused place is no find, whatever lies there
    // The fake answers with this volume's kind and size even where it refuses the placement, so a
    // search that read the kind without first heeding the error would report a second find at
    // 2016.
    m.hits.push_back({1, 2016, 500, 2});
    test_search search(s, m);
    search.areas = {{1, 1012, 3000}};
    size_t log_at_find = 0;
    search.on_found = [&](const found_partition&) { log_at_find = m.log.size(); };
    search.restart();
    s.run();
    ASSERT_EQ(search.found.size(), 1u);
    const found_partition& f = search.found[0];
    EXPECT_EQ(f.disk, 1u);
    EXPECT_EQ(f.start, 1071u);
    EXPECT_EQ(f.size, 2000u);
    EXPECT_EQ(f.state, found_partition::found);
    // Nothing was placed elsewhere between the hit and the callback.
    std::vector<std::string> since_hit;
    // Cuts out the calls between the placement at 1071 and the callback. The trial is reopened
    // with undelete 1 after the lock was read, and no other begin may show up in between, or the
    // values read would belong to another place. As the lock reads 0 here, the primary setting is
    // not asked for.
    for (size_t i = 0; i < log_at_find; ++i)
        if (m.log[i] == "set " + std::to_string(api_begin) + " 1071")
            since_hit.assign(m.log.begin() + long(i) + 1, m.log.begin() + long(log_at_find));
    EXPECT_EQ(since_hit, (std::vector<std::string>{
                             "get " + std::to_string(api_error), "get " + std::to_string(api_fs),
                             "get " + std::to_string(api_size), "get " + std::to_string(api_fs_size),
                             "get " + std::to_string(api_cur_disk), "set " + std::to_string(api_undelete) + " 2",
                             "get " + std::to_string(api_is_primary_locked),
                             "set " + std::to_string(api_undelete) + " 1",
                             "get " + std::to_string(api_disk_object)}));
}

// Whether a find becomes a primary or a logical partition; the region's
// lock is read at the placement alone (undelete 2) and the probe reopened.
TEST(SearchFinds, PrimaryChoiceFollowsThePlaceAndTheRegion) {
    struct row {
        const char* what;
        uint32_t start;  // 1008: cylinder start; 1071: head 1 sector 1 (16 heads)
        uint32_t locked, primary_only;
        bool primary, can_primary, can_logical;
    } rows[] = {
        {"cylinder start, free choice", 1008, 0, 0, true, true, true},
        {"head 1, free choice", 1071, 0, 0, false, true, true},
        {"head 1, primaries only", 1071, 1, 1, true, true, false},
        {"cylinder start, logicals only", 1008, 1, 0, false, false, true},
    };
    for (const row& r : rows) {
        test_scheduler s;
        fake_model m;
        m.hits = {{1, r.start, 100, 2}};
        m.primary_locked = r.locked;
        m.primary_only = r.primary_only;
        test_search search(s, m);
        // The area covers 1008 to 1207, so both starts used in the rows are candidates in every
        // row and only the planted volume differs. Without a lock the place alone decides the
        // preferred kind; with one, the region's answer overrides it, as in the last row, where a
        // cylinder start still becomes a logical.
        search.areas = {{1, 1008, 200}};
        search.restart();
        s.run();
        ASSERT_EQ(search.found.size(), 1u) << r.what;
        const found_partition& f = search.found[0];
        EXPECT_EQ(f.primary, r.primary) << r.what;
        EXPECT_EQ(f.can_primary, r.can_primary) << r.what;
        EXPECT_EQ(f.can_logical, r.can_logical) << r.what;
    }
}

// A restore the model refuses leaves the find unrestored and takes its unit
// back out of the history; the conflict check marks it conflicting.
TEST(SearchRestore, ARefusedCreateIsUndoneAndMarkedConflicting) {
    test_scheduler s;
    fake_model m;
    test_search search(s, m);
    found_partition f;
    f.disk = 1;
    f.start = 2016;
    f.primary = true;
    m.refused = {{2016, 1}};
    EXPECT_FALSE(search.restoreRecord(f));
    EXPECT_EQ(f.state, found_partition::found);
    const std::string tmp = "set " + std::to_string(api_tmp);
    // The order matters: the undo takes the opened unit back, and only then can the drop discard
    // it, so that it cannot be redone either. The closing set of api_tmp to 1 happens on this
    // failing path too.
    std::vector<std::string> tail(m.log.end() - 4, m.log.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"get " + std::to_string(api_error), "undo", "drop", tmp + " 1"}));

    search.found = {f};
    EXPECT_FALSE(search.checkFoundConflicts());
    EXPECT_EQ(search.found[0].state, found_partition::conflicting);

    m.refused.clear();
    // The conflict check marked the copy inside search.found; f itself is still in the found
    // state, so g starts as a fresh find.
    found_partition g = f;
    EXPECT_TRUE(search.restoreRecord(g));
    EXPECT_EQ(g.state, found_partition::restored);
    // Looks at the last nine calls, of which eight are sets of the listed codes. The result
    // follows the log's order, not the order of the codes given, so it pins the sequence: api_tmp
    // goes to 0 first, the begin comes after the other settings, and api_tmp returns to 1 last.
    EXPECT_EQ(
        m.sets_of({api_tmp, api_op_mark, api_cur_disk, api_create, api_undelete, api_primary, api_begin},
                  m.log.size() - 9),
        (std::vector<std::string>{tmp + " 0", "set 42 0", "set 32 1", "set 9 0", "set 74 1", "set 71 1",
                                  "set 59 2016", tmp + " 1"}));
}

}  // namespace
