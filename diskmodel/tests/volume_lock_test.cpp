/*
 * Tests how volumes are locked, singly and by whole disks. A fake_handler scripts whether a lock
 * attempt succeeds, and hook_recorder scripts the answers to lock_query for a busy volume. A
 * handler's state holds its lock bits, with 0x4 marking a volume left in use without a real lock.
 * The count of such volumes is shared by the handlers and changes how later busy ones are treated,
 * so it must be back at 0 between cases.
 */
#include <gtest/gtest.h>

#include <optional>

#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/tests/sync_fixture.h"
#include "tools/testsupport/hook_recorder.h"

using namespace sync_test;
using testsupport::hook_recorder;

namespace {

std::vector<std::vector<uint32_t>> args_of(const hook_recorder& r, const char* hook) {
    std::vector<std::vector<uint32_t>> v;
    for (const hook_recorder::call& c : r.calls_of(hook)) v.push_back(c.args);
    return v;
}

}  // namespace

// A conflict with a lock already held is refused without a question. For a busy volume, answer 1
// cancels, 3 goes on without a lock, 4 leaves it in use, 5 tries again, and 6 closes open handles
// before trying again.
TEST(VolumeLock, LockAnswersAndStates) {
    struct row {
        const char* name;
        uint32_t held, mode;
        std::initializer_list<bool> locks;  // try_lock answers, the last repeating
        std::vector<uint32_t> answers;      // of the lock question
        bool hook;
        bool result;
        uint32_t state;
        size_t questions;
        std::vector<std::string> log;
    };
    // Held 0x2 with mode 0x1 gives 0x3 although the script says busy, so a volume already locked
    // needs no new attempt. Mode 0x2 on a busy volume succeeds with state 0 and asks nothing.
    const row rows[] = {
        {"shared held, exclusive asked", 0x1, 0x8, {false}, {}, true, false, 0x1, 0, {}},
        {"exclusive held, shared asked", 0x8, 0x1, {false}, {}, true, false, 0x8, 0, {}},
        {"locked: bits added", 0x2, 0x1, {false}, {}, true, true, 0x3, 0, {}},
        {"busy, left alone", 0, 0x2, {false}, {}, true, true, 0, 0, {}},
        {"busy, cancelled", 0, 0x1, {false}, {1}, true, false, 0, 1, {}},
        {"busy, ignored", 0, 0x1, {false}, {3}, true, true, 0, 1, {}},
        {"busy, left in use", 0, 0x1, {false}, {4}, true, true, 0x5, 1, {}},
        {"busy, then free on retry", 0, 0x1, {false, true}, {5}, true, true, 0x1, 1, {}},
        {"busy, handles closed", 0, 0x1, {false, true}, {6}, true, true, 0x1, 1, {"close_open_handles"}},
        {"busy, nobody to ask", 0, 0x1, {false}, {}, false, false, 0, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A count left over from an earlier row would make a busy volume be left in use without
        // the question.
        set_forced_lock_count(0);
        std::optional<hook_recorder> rec;
        if (r.hook) {
            rec.emplace();
            rec->script("lock_query", r.answers);
        }
        fake_handler h;
        h.state = r.held;
        h.script_locks(r.locks);
        EXPECT_EQ(vol_handler_lock(h, r.mode, 230, false), r.result);
        EXPECT_EQ(h.state, r.state);
        EXPECT_EQ(h.log(), r.log);
        if (rec) {
            EXPECT_EQ(rec->calls_of("lock_query").size(), r.questions);
        }
        if (r.answers == std::vector<uint32_t>{3}) {
            // Ignored once, never asked again.
            EXPECT_TRUE(h.ignore);
            EXPECT_TRUE(vol_handler_lock(h, 0x1, 230, false));
            EXPECT_EQ(rec->calls_of("lock_query").size(), 1u);
        }
        if (r.answers == std::vector<uint32_t>{4}) {
            EXPECT_EQ(forced_lock_count(), 1u);
        }
    }
    set_forced_lock_count(0);
}

TEST(VolumeLock, LeftInUseCountAndPartners) {
    hook_recorder rec;
    rec.script("lock_query", {4});
    fake_handler first, second;
    first.script_locks({false});
    second.script_locks({false});
    ASSERT_TRUE(vol_handler_lock(first, 0x1, 231, false));
    EXPECT_EQ(forced_lock_count(), 1u);
    // While a volume is left in use, the next busy one follows unasked.
    ASSERT_TRUE(vol_handler_lock(second, 0x1, 233, false));
    EXPECT_EQ(rec.calls_of("lock_query").size(), 1u);
    EXPECT_EQ(forced_lock_count(), 2u);
    // 0x5 gives back the lock bit and the left-in-use bit together, and with them the volume's
    // place in the count.
    vol_handler_unlock(first, 0x5);
    vol_handler_unlock(second, 0x5);
    EXPECT_EQ(forced_lock_count(), 0u);
    EXPECT_EQ(first.state, 0u);
    EXPECT_TRUE(first.log().empty());  // nothing to release

    // Progress of one lock: (caller, done, total), then the end.
    EXPECT_EQ(args_of(rec, "lock_progress"),
              (std::vector<std::vector<uint32_t>>{{231, 0, 1}, {0, 1, 1}, {233, 0, 1}, {0, 1, 1}}));
    EXPECT_EQ(lock_counters()->done, 0u);
    EXPECT_EQ(lock_counters()->total, 0u);

    // The copies of a partition share their state.
    fake_handler live;
    std::unique_ptr<vol_handler> baseline(live.clone());
    EXPECT_EQ(baseline->partner, &live);
    ASSERT_TRUE(vol_handler_lock(live, 0x1, 235, false));
    EXPECT_EQ(baseline->state, 0x1u);
    // Unlocking through the copy clears both states, but the one real lock is released on the live
    // handler.
    vol_handler_unlock(*baseline, 0x1);
    EXPECT_EQ(live.state, 0u);
    EXPECT_EQ(live.log(), (std::vector<std::string>{"release_lock"}));
    baseline.reset();
    EXPECT_EQ(live.partner, nullptr);
}

// The middle one of three partitions is busy. If mode has the vol_lock_stop bit, that failure
// undoes the lock already taken on the first and lock_disk fails; without it the busy one is
// passed over and the others stay locked.
TEST(VolumeLock, DiskLocksEveryPartition) {
    for (uint32_t mode : {0x1u, 0x8u}) {
        SCOPED_TRACE(mode);
        hook_recorder rec;
        rig g;
        stddisk* d = g.add_disk("label: dos\n,16MiB,83\n,16MiB,83\n,16MiB,83\n");
        ASSERT_TRUE(g.sync());
        EXPECT_EQ(count_lockable(*d), 0u);
        // Without handlers there is nothing to lock, and that counts as success.
        ASSERT_TRUE(lock_disk(*d, mode, nullptr, false));

        std::vector<fake_handler*> handlers;
        for (holder* p : rig::partitions(*d)) {
            auto* h = new fake_handler;
            handlers.push_back(h);
            p->attach_volume_handler(h);
        }
        handlers[1]->script_locks({false});  // busy; the question answers cancel
        EXPECT_EQ(count_lockable(*d), 3u);
        bool stop = mode & vol_lock_stop;
        EXPECT_EQ(lock_disk(*d, mode, nullptr, false), !stop);
        EXPECT_EQ(handlers[0]->state, stop ? 0u : mode);
        EXPECT_EQ(handlers[1]->state, 0u);
        EXPECT_EQ(handlers[2]->state, stop ? 0u : mode);
        // The first was unlocked again; the third never tried.
        EXPECT_EQ(handlers[0]->log(),
                  stop ? std::vector<std::string>{"release_lock"} : std::vector<std::string>{});
        if (!stop) {
            unlock_all_disks(mode, nullptr);
            for (fake_handler* h : handlers) EXPECT_EQ(h->state, 0u);
        }
    }
}

// With the flag set beforehand the lock is refused and the handler's state stays 0. Once the flag
// is cleared the same disk can be locked, and the second partition, which has no handler, does not
// stand in the way.
TEST(VolumeLock, CancelStopsTheDiskLock) {
    rig g;
    stddisk* d = g.add_disk("label: dos\n,16MiB,83\n,16MiB,83\n");
    ASSERT_TRUE(g.sync());
    auto* h = new fake_handler;
    rig::partitions(*d)[0]->attach_volume_handler(h);
    resizer::CancelFlag cancel{1};
    EXPECT_FALSE(lock_disk(*d, 0x1, &cancel, true));
    EXPECT_EQ(h->state, 0u);
    cancel = 0;
    EXPECT_TRUE(lock_disk(*d, 0x1, &cancel, true));
    EXPECT_EQ(h->state, 0x1u);
    unlock_disk(*d, 0x1, nullptr);
    EXPECT_EQ(h->state, 0u);
}
