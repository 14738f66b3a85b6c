// Both halves of the change log against each other: the simulated driver
// saves sectors, the client takes them out. After the changes the whole
// buffer is checked: the block chain, the boundary tags, both AVL trees and
// the free total. Threads a test starts are joined before it ends.

#include "platform/nt/snapshot/change_log.h"
#include "platform/nt/snapshot/kstatus.h"
#include "platform/kortvel/driver_log.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

using namespace snapshot;
using kortvel::driver_log;

namespace {

// The layout figures in these tests follow from this size: 2097152 bytes less the 64 before the
// pool and the 20 of the last sentinel leave 2097068 free.
constexpr ULONG log_size = 0x200000;
constexpr ULONG bps = 512;

// The bytes depend on the place in the run as well as on the sector number: sector 103 saved
// within a run from 100 differs from 103 saved alone. Expected data must therefore be cut out of
// the run that was saved. The i >> 8 term makes the two halves of a sector differ, and another
// salt gives the same sectors new contents.
std::vector<unsigned char> sector_bytes(ULONG first, ULONG count, unsigned salt = 0) {
    std::vector<unsigned char> v(std::size_t(count) * bps);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned char>((first + i / bps) * 7 + i * 13 + salt * 101 + (i >> 8));
    return v;
}

// ---- the whole-buffer check

// Walks a tree in order: heights against the stored balances, ascending
// keys, each node in the right tree and, for the data tree, no overlapping
// ranges.
struct tree_walk {
    const log_view& v;
    log_tree tree;
    // Selects which in-use state visit() demands of the nodes; it has to match the order that
    // `tree` was built with.
    bool free_tree;
    std::ostringstream& why;
    ULONG count = 0;
    // Offset of the node visited last. 0 can mean "none yet" because offset 0 holds the log's
    // size, so no block starts there.
    ULONG previous = 0;

    // The height of the subtree, -1 after a fault.
    int walk(ULONG node, int depth) {
        if (!node) return 0;
        // A balanced tree this deep would need more nodes than the buffer has bytes. The limit
        // also ends the recursion when damaged links form a cycle.
        if (depth > 40) {
            why << "tree too deep or cyclic; ";
            return -1;
        }
        const ULONG l = v.link(node + node_left_at), r = v.link(node + node_right_at);
        // The left subtree, the node and then the right subtree, so that visit() meets the nodes
        // in key order and has to compare neighbours only.
        int hl = walk(l, depth + 1);
        if (hl < 0) return -1;
        if (!visit(node)) return -1;
        int hr = walk(r, depth + 1);
        if (hr < 0) return -1;
        const std::uint8_t stored = v.u8(node + node_balance_at);
        // Right height minus left height. A node with only a left leaf gives 0 - 1 = -1, which the
        // unsigned balance byte holds as 255.
        const int expected = hr - hl;
        if (expected < -1 || expected > 1) {
            why << "node " << node << " out of balance; ";
            return -1;
        }
        if (stored != static_cast<std::uint8_t>(expected < 0 ? 255 : expected)) {
            why << "node " << node << " stores balance " << int(stored) << ", is " << expected << "; ";
            return -1;
        }
        return 1 + (hl > hr ? hl : hr);
    }

    bool visit(ULONG node) {
        // Equality is the fault here: the data tree may hold only blocks in use, the free tree
        // only blocks that are not.
        if (v.block_in_use(node) == free_tree) {
            why << "node " << node << " in the wrong tree; ";
            return false;
        }
        if (previous) {
            // Equal keys fail too, so two free blocks of the same size must still compare as
            // different.
            if (tree.compare(tree.key_of(previous), tree.key_of(node)) >= 0) {
                why << "keys not ascending at " << node << "; ";
                return false;
            }
            // Ranges may touch but not overlap: 100-103 followed by 104 passes, as 100 + 4 is not
            // above 104. The sum has 64 bits so that a range ending near the top of ULONG does not
            // wrap to a small number.
            if (!free_tree &&
                std::uint64_t(v.first_sector(previous)) + v.sector_count(previous) > v.first_sector(node)) {
                why << "logged ranges overlap at " << node << "; ";
                return false;
            }
        }
        previous = node;
        ++count;
        return true;
    }
};

// An empty text when the log is sound, else what is wrong.
std::string check_log(const log_view& v) {
    std::ostringstream why;
    // Blocks are laid out in multiples of 4, so an odd tail of the buffer belongs to no block:
    // 2097150 bytes are walked as 2097148.
    const ULONG end = v.size() & ~3u;
    const ULONG last = end - log_sentinel_size;
    // The walk starts on the first sentinel, whose previous size has to be 0, the starting value
    // of `previous`.
    ULONG at = log_first_sentinel, previous = 0, free_sum = 0, free_blocks = 0, used_blocks = 0;
    bool previous_free = false;
    while (at < last) {
        const ULONG size = v.block_size(at);
        if (v.previous_size(at) != previous) why << "block " << at << " has a wrong previous size; ";
        // The size is also the step to the next block. After a bad one the walk could stand still
        // or leave the buffer, so the check stops here instead of collecting more faults.
        if (size < log_free_header_size || size % 4) {
            why << "block " << at << " has size " << size << "; ";
            return why.str();
        }
        const bool free = !v.block_in_use(at);
        if (free) {
            // Releasing a block has to merge it with free neighbours, so two free blocks in a row
            // mean that a merge was missed.
            if (previous_free) why << "free blocks touch at " << at << "; ";
            free_sum += size;
            ++free_blocks;
        } else if (at != log_first_sentinel) {
            ++used_blocks;
            // Header and saved sectors together must fit in the block: five sectors with a data
            // offset of 32 need 5 * 512 + 32 = 2592 bytes.
            const std::uint64_t need =
                std::uint64_t(v.sector_count(at)) * v.bytes_per_sector() + v.data_offset(at);
            if (need > size) why << "block " << at << " holds more than its size; ";
        }
        previous_free = free;
        previous = size;
        at += size;
    }
    // The sizes must lead exactly onto the last sentinel; stepping past it means that some size is
    // wrong even though each one looked plausible.
    if (at != last) {
        why << "the chain ends at " << at << ", not at " << last << "; ";
        return why.str();
    }
    // The size word is compared raw, so the in-use flag is checked with the size: 20 with the flag
    // set reads 21.
    if (v.previous_size(last) != previous || v.u32(last + block_size_at) != (log_sentinel_size | log_in_use))
        why << "the last sentinel is wrong; ";
    if (previous_free == false && previous == 0) why << "empty pool; ";
    if (v.free_total() != free_sum)
        why << "free total " << v.free_total() << " but blocks " << free_sum << "; ";

    tree_walk data{v, log_tree(v, log_order::by_sector), false, why};
    tree_walk frees{v, log_tree(v, log_order::by_size), true, why};
    // The heights are not needed here, since a walk writes its faults into `why`. A walk that
    // stops early also leaves its count short.
    data.walk(data.tree.root(), 0);
    frees.walk(frees.tree.root(), 0);
    // Comparing with the chain's count finds a block that is sound in itself but was not linked
    // into its tree. The first sentinel is in use without holding sectors, so it was not counted.
    if (data.count != used_blocks) why << "data tree holds " << data.count << " of " << used_blocks << "; ";
    if (frees.count != free_blocks) why << "free tree holds " << frees.count << " of " << free_blocks << "; ";
    return why.str();
}

// The fault text is dropped, and a damaged tree gives only the nodes reached before the fault. The
// tests therefore use this along with check_log().
ULONG tree_count(const log_view& v, log_order order) {
    std::ostringstream why;
    tree_walk t{v, log_tree(v, order), order == log_order::by_size, why};
    t.walk(t.tree.root(), 0);
    return t.count;
}

// ---- fixture: one snapshot's log with both halves

class ChangeLog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mutant_.create(), STATUS_SUCCESS);
        ASSERT_EQ(event_.create(nullptr, false), STATUS_SUCCESS);
        // Filled with a nonzero pattern so that a field the layout forgets to set does not pass as
        // zero.
        buffer_.assign(log_size, 0xCC);
        log_.init(&mutant_, &event_, buffer_.data(), log_size, bps);
        // Both halves work on the same buffer, mutant and event, as the client and the driver do.
        // The driver half gets only the raw handles, so mutant_ and event_ must outlive it.
        driver_ = std::make_unique<driver_log>(buffer_.data(), log_size, mutant_.handle(), event_.handle());
    }

    log_view view() const { return log_.view(); }

    // `n` goes in as the number of sectors asked for and comes back as the number the status
    // speaks of, so it must be set again before each call.
    NTSTATUS take(ULONG s, ULONG& n, std::vector<unsigned char>* out = nullptr) {
        std::vector<unsigned char> scratch(std::size_t(n) * bps);
        UCHAR fill = 0xFF;
        NTSTATUS status = log_.take(s, n, scratch.data(), fill);
        // 0xFF marks "not written": take() has to report a fill level on success and at end of
        // file, and leave the variable alone on any other status.
        EXPECT_EQ(fill == 0xFF, !(status == STATUS_SUCCESS || status == STATUS_END_OF_FILE));
        if (out) {
            // The buffer was sized for the request; cutting it to the returned count lets tests
            // compare whole vectors.
            scratch.resize(std::size_t(n) * bps);
            *out = scratch;
        }
        return status;
    }

    ntnative::test_root root_;
    kmutant mutant_;
    kevent event_;
    std::vector<unsigned char> buffer_;
    change_log log_;
    std::unique_ptr<driver_log> driver_;
};

TEST_F(ChangeLog, LaysOutAnEmptyLog) {
    const log_view v = view();
    EXPECT_EQ(v.u32(0), 0x200000u);
    EXPECT_EQ(v.u32(4), 512u);
    EXPECT_EQ(v.u32(12), 0u);
    // The first sentinel stands at 44 and is 20 bytes long, so the pool begins at 64. Its size
    // word reads 21 because the lowest bit is the in-use flag.
    EXPECT_EQ(v.previous_size(44), 0u);
    EXPECT_EQ(v.u32(44 + 16), 21u);
    EXPECT_EQ(v.previous_size(64), 20u);
    // 2097152 - 20 - 64 = 2097068, with the flag bit clear because the whole pool is one free
    // block.
    EXPECT_EQ(v.u32(64 + 16), 2097068u);
    EXPECT_EQ(v.previous_size(2097132), 2097068u);
    EXPECT_EQ(v.u32(2097132 + 16), 21u);
    EXPECT_EQ(v.free_total(), 2097068u);
    EXPECT_EQ(log_.fill_percent(), 1);
    EXPECT_EQ(v.link(log_free_anchor_at + node_left_at), 64u);
    EXPECT_EQ(v.u32(log_free_anchor_at + node_left_at), 32u);  // relative to the link field itself
    // A stored 0 is an empty link, so the data tree starts without a root.
    EXPECT_EQ(v.u32(log_data_anchor_at + node_left_at), 0u);
    EXPECT_EQ(check_log(v), "");

    // An odd size lays out over the size rounded down to a multiple of 4.
    std::vector<unsigned char> odd(2097150, 0xCC);
    const log_view w(odd.data(), 2097150);
    change_log_layout(w, 512);
    // The header keeps the size as given; only the block layout uses the rounded one. The 84 bytes
    // below are the 64 before the pool and the 20 of the last sentinel.
    EXPECT_EQ(w.u32(0), 2097150u);
    EXPECT_EQ(w.u32(64 + 16), 2097148u - 84);
    EXPECT_EQ(w.u32(2097148 - 20 + 16), 21u);
    EXPECT_EQ(check_log(w), "");
}

TEST_F(ChangeLog, TakesSectors) {
    const auto saved = sector_bytes(100, 8);
    struct row {
        ULONG s, n;
        NTSTATUS status;
        ULONG n_after;
        std::function<void(const log_view&)> after;  // for rows that change the log
    };
    // A save into an empty log lands at the start of the pool, which the loop asserts before each
    // take. The eight sectors make a block of 8 * 512 + 32 = 4128 bytes.
    const ULONG b = log_pool_start;
    const std::vector<row> rows = {
        {100, 8, STATUS_SUCCESS, 8,
         [](const log_view& v) {
             // The whole block goes back and joins the free rest behind it, so the pool is a
             // single free block again.
             EXPECT_EQ(tree_count(v, log_order::by_sector), 0u);
             EXPECT_EQ(tree_count(v, log_order::by_size), 1u);
             EXPECT_EQ(v.free_total(), 2097068u);
         }},
        {100, 3, STATUS_SUCCESS, 3,
         [b](const log_view& v) {
             // The remaining sectors are not moved. Sector 103 lies at b + 32 + 1536, and its new
             // 32-byte header goes right in front, over the end of the data of sector 102 just
             // taken.
             const ULONG t = b + 1536;
             EXPECT_EQ(log_tree(v, log_order::by_sector).first(), t);
             EXPECT_EQ(v.first_sector(t), 103u);
             EXPECT_EQ(v.sector_count(t), 5u);
             EXPECT_EQ(v.data_offset(t), 32u);
             EXPECT_FALSE(v.block_in_use(b));
             EXPECT_EQ(v.block_size(b), 1536u);
             EXPECT_EQ(v.previous_size(t), 1536u);
             // The block behind must learn the shorter size as well, or the chain could no longer
             // be followed backwards.
             EXPECT_EQ(v.previous_size(t + v.block_size(t)), v.block_size(t));
         }},
        {105, 3, STATUS_SUCCESS, 3,
         [b](const log_view& v) {
             EXPECT_EQ(v.sector_count(b), 5u);
             // 4128 - 3 * 512 = 2592: the block keeps its header and place and gives up only its
             // tail.
             EXPECT_EQ(v.block_size(b), 2592u);
             EXPECT_TRUE(v.block_in_use(b));
         }},
        {102, 3, STATUS_SUCCESS, 3,
         [b](const log_view& v) {
             EXPECT_EQ(v.sector_count(b), 2u);
             const ULONG hole = b + v.block_size(b);
             EXPECT_FALSE(v.block_in_use(hole));
             // A take from the middle leaves two blocks. The second needs a header of its own,
             // which comes out of the hole: 1536 - 32 = 1504 bytes.
             EXPECT_EQ(v.block_size(hole), 3u * 512 - 32);
             const ULONG t = hole + v.block_size(hole);
             EXPECT_TRUE(v.block_in_use(t));
             EXPECT_EQ(v.first_sector(t), 105u);
             EXPECT_EQ(v.sector_count(t), 3u);
             EXPECT_EQ(v.previous_size(t), 1504u);
             EXPECT_EQ(tree_count(v, log_order::by_sector), 2u);
         }},
        {104, 10, STATUS_SUCCESS, 4, [b](const log_view& v) { EXPECT_EQ(v.sector_count(b), 4u); }},
        {90, 20, STATUS_END_OF_FILE, 10, nullptr},
        {200, 5, STATUS_END_OF_FILE, 5, nullptr},
    };
    // On success n_after is cut at the end of the block: asking for 10 from 104 gives the 4 up to
    // 107. At end of file it counts the sectors without saved data from the start: 90 with 20
    // gives 10, because 100 is logged.
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "take " << r.s << ", " << r.n);
        // driver_ still points to the storage it got in SetUp, so this relies on an assign of the
        // same size keeping that storage.
        buffer_.assign(log_size, 0xCC);
        log_.init(&mutant_, &event_, buffer_.data(), log_size, bps);
        ASSERT_EQ(driver_->save(100, 8, saved.data()), STATUS_SUCCESS);
        ASSERT_EQ(log_tree(view(), log_order::by_sector).first(), b);
        const std::vector<unsigned char> before = buffer_;

        ULONG n = r.n;
        std::vector<unsigned char> got;
        EXPECT_EQ(take(r.s, n, &got), r.status);
        EXPECT_EQ(n, r.n_after);
        EXPECT_EQ(check_log(view()), "");
        // A take that finds nothing has to leave each byte of the log as it was, not just a sound
        // structure.
        if (!r.after) {
            EXPECT_TRUE(buffer_ == before) << "the log changed";
            continue;
        }
        r.after(view());
        ASSERT_EQ(got.size(), std::size_t(n) * bps);
        EXPECT_EQ(std::memcmp(got.data(), saved.data() + (r.s - 100) * bps, got.size()), 0);
        // A logged sector is handed out once.
        for (ULONG s = r.s; s < r.s + n; ++s) {
            ULONG one = 1;
            EXPECT_EQ(take(s, one), STATUS_END_OF_FILE) << s;
        }
    }

    // An unusable log refuses every take and is left as it is.
    buffer_.assign(log_size, 0xCC);
    log_.init(&mutant_, &event_, buffer_.data(), log_size, bps);
    ASSERT_EQ(driver_->save(100, 8, saved.data()), STATUS_SUCCESS);
    ASSERT_EQ(driver_->mark_unusable(), STATUS_SUCCESS);
    const std::vector<unsigned char> before = buffer_;
    // The first sector of a block, one inside it and one that was not logged: the unusable state
    // has to win over the lookup, or 50 would report end of file.
    for (ULONG s : {100u, 103u, 50u}) {
        ULONG n = 2;
        EXPECT_EQ(take(s, n), STATUS_SNAPSHOT_NOT_STARTED);
    }
    EXPECT_TRUE(buffer_ == before);
}

TEST_F(ChangeLog, TakingABlockBetweenFreeBlocksJoinsThem) {
    const auto a = sector_bytes(10, 2), b = sector_bytes(20, 2), c = sector_bytes(30, 2);
    ASSERT_EQ(driver_->save(10, 2, a.data()), STATUS_SUCCESS);
    ASSERT_EQ(driver_->save(20, 2, b.data()), STATUS_SUCCESS);
    ASSERT_EQ(driver_->save(30, 2, c.data()), STATUS_SUCCESS);
    ULONG n = 2;
    ASSERT_EQ(take(10, n), STATUS_SUCCESS);
    n = 2;
    ASSERT_EQ(take(30, n), STATUS_SUCCESS);
    // The first take had no free neighbour, while the third block merged with the rest of the
    // pool, so block B is now the only thing between two free blocks.
    ASSERT_EQ(tree_count(view(), log_order::by_size), 2u);  // in front of B, and behind it
    const ULONG block = log_tree(view(), log_order::by_sector).first();
    ASSERT_EQ(view().first_sector(block), 20u);
    const ULONG block_size = view().block_size(block);
    const ULONG free_before = view().free_total();
    std::vector<unsigned char> got;
    n = 2;
    ASSERT_EQ(take(20, n, &got), STATUS_SUCCESS);
    EXPECT_TRUE(got == b);
    EXPECT_EQ(tree_count(view(), log_order::by_size), 1u);
    // Free sizes include the headers, so joining three blocks into one adds exactly the size of B
    // and no more.
    EXPECT_EQ(view().free_total(), free_before + block_size);
    EXPECT_EQ(view().free_total(), 2097068u);
    EXPECT_EQ(check_log(view()), "");
}

TEST_F(ChangeLog, FirstSector) {
    ULONG sector = 7;
    EXPECT_EQ(log_.first_sector(sector), STATUS_END_OF_FILE);
    const auto a = sector_bytes(300, 3), b = sector_bytes(40, 1);
    // The higher sector is saved first, so the expected 40 must come from the sector order and not
    // from the order of saving.
    ASSERT_EQ(driver_->save(300, 3, a.data()), STATUS_SUCCESS);
    ASSERT_EQ(driver_->save(40, 1, b.data()), STATUS_SUCCESS);
    EXPECT_EQ(log_.first_sector(sector), STATUS_SUCCESS);
    EXPECT_EQ(sector, 40u);
    ULONG n = 1;
    ASSERT_EQ(take(40, n), STATUS_SUCCESS);
    EXPECT_EQ(log_.first_sector(sector), STATUS_SUCCESS);
    EXPECT_EQ(sector, 300u);
    ASSERT_EQ(driver_->mark_unusable(), STATUS_SUCCESS);
    EXPECT_EQ(log_.first_sector(sector), STATUS_SNAPSHOT_NOT_STARTED);
    // The mutant was released on every road: another thread can take it.
    NTSTATUS other = -1;
    // A mutant can be taken again by the thread that owns it, so a forgotten release would show
    // only from another thread. The temporary jthread is joined before `other` is read.
    std::jthread([&] {
        other = mutant_.wait(0);
        if (other == STATUS_WAIT_0) mutant_.release();
    }).join();
    EXPECT_EQ(other, STATUS_WAIT_0);
}

TEST_F(ChangeLog, DriverRefusesOverlapsAndMarksAFullLogUnusable) {
    const auto a = sector_bytes(100, 8);
    ASSERT_EQ(driver_->save(100, 8, a.data()), STATUS_SUCCESS);
    // Each request shares one sector with 100-107: the first its last sector 107, the second its
    // first, as 95 + 6 reaches sector 100.
    EXPECT_EQ(driver_->save(107, 1, a.data()), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(driver_->save(95, 6, a.data()), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(check_log(view()), "");
    // 4096 * 512 bytes are the whole buffer, so this cannot fit beside the headers however empty
    // the log is.
    std::vector<unsigned char> big(std::size_t(4096) * bps);
    EXPECT_EQ(driver_->save(1000, 4096, big.data()), kortvel::STATUS_DISK_FULL);
    EXPECT_TRUE(view().flags() & log_unusable);
}

TEST_F(ChangeLog, RandomSavesAndTakesAgreeWithAModel) {
    // A fixed seed makes a failing step number repeatable.
    std::mt19937 random(20240611);
    std::map<ULONG, std::vector<unsigned char>> model;  // logged sector -> its saved bytes
    unsigned salt = 0;
    // Small enough for the saves to fit: even 2000 separate one-sector blocks of 544 bytes take
    // 1088000 bytes, about half of the pool. A failed save is therefore a fault of the log.
    constexpr ULONG span = 2000;
    for (int step = 0; step < 20000; ++step) {
        const ULONG s = random() % span;
        if (random() % 2) {
            ULONG n = 1 + random() % 16;
            // Only sectors not logged yet are saved.
            ULONG run = 0;
            while (run < n && s + run < span && !model.count(s + run)) ++run;
            if (!run) continue;
            // A new salt for each save lets the comparison notice old bytes when a sector is
            // logged again after it was taken.
            auto bytes = sector_bytes(s, run, ++salt);
            ASSERT_EQ(driver_->save(s, run, bytes.data()), STATUS_SUCCESS) << "step " << step;
            for (ULONG i = 0; i < run; ++i)
                model[s + i].assign(bytes.begin() + i * bps, bytes.begin() + (i + 1) * bps);
        } else {
            const ULONG asked = 1 + random() % 24;
            ULONG n = asked;
            std::vector<unsigned char> got;
            NTSTATUS status = take(s, n, &got);
            if (status == STATUS_SUCCESS) {
                // Getting fewer sectors than asked is allowed even if the next one is logged,
                // since that one may lie in another block. Only the sectors reported are compared
                // and dropped from the model.
                ASSERT_GE(n, 1u);
                ASSERT_LE(n, asked);
                for (ULONG i = 0; i < n; ++i) {
                    auto it = model.find(s + i);
                    ASSERT_NE(it, model.end())
                        << "step " << step << ": sector " << s + i << " was not logged";
                    ASSERT_EQ(std::memcmp(got.data() + i * bps, it->second.data(), bps), 0)
                        << "step " << step << ": sector " << s + i;
                    model.erase(it);
                }
            } else {
                ASSERT_EQ(status, STATUS_END_OF_FILE) << "step " << step;
                ASSERT_FALSE(model.count(s)) << "step " << step;
                ASSERT_LE(n, asked);
                ASSERT_GE(n, 1u);
                for (ULONG i = 0; i < n; ++i) ASSERT_FALSE(model.count(s + i)) << "step " << step;
                // A shortened count at end of file must stop exactly in front of a logged sector.
                // With the full count, nothing is known about the sector behind.
                if (n < asked) {
                    ASSERT_TRUE(model.count(s + n)) << "step " << step;
                }
            }
        }
        const std::string fault = check_log(view());
        ASSERT_EQ(fault, "") << "step " << step;
    }
    // Everything still logged comes out once, with its bytes.
    while (!model.empty()) {
        const ULONG s = model.begin()->first;
        // One sector at a time from the lowest up, so longer blocks are split at the front until
        // they are used up.
        ULONG n = 1;
        std::vector<unsigned char> got;
        ASSERT_EQ(take(s, n, &got), STATUS_SUCCESS);
        ASSERT_EQ(std::memcmp(got.data(), model.begin()->second.data(), bps), 0);
        model.erase(model.begin());
    }
    // With the last sector gone, the merges must have restored the one free block of an empty log.
    EXPECT_EQ(view().free_total(), 2097068u);
    EXPECT_EQ(check_log(view()), "");
}

// ---- waiting for a block the driver is still filling

class ChangeLogWaits : public ChangeLog {
protected:
    // Polls the log under the mutant until the client waits for the block
    // being filled (with a generous deadline).
    bool client_waits() {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            // The null timeout waits as long as the mutant is held; the deadline below limits the
            // polling only.
            if (!nt_success(ZwWaitForSingleObject(mutant_.handle(), 0, nullptr))) return false;
            bool waits = view().flags() & log_client_waits;
            // Released before the sleep, because the client needs the mutant itself to find the
            // block and set the flag being polled.
            ZwReleaseMutant(mutant_.handle(), nullptr);
            if (waits) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The driver saves 100-107 in two steps on its own thread; `between`
    // runs there while the block is marked as being filled and the client
    // waits for it. The client takes all eight sectors meanwhile.
    NTSTATUS take_while_filling(const std::function<void()>& between, std::vector<unsigned char>& got) {
        // Both flags are written on the driver's thread and read on this one, hence atomic.
        std::atomic<bool> marked{false}, driver_ok{false};
        std::jthread driver([&] {
            NTSTATUS s = driver_->save_in_two_steps(100, 8, first_.data(), [&] {
                // Set from inside the save, when the block is already in the log but not filled.
                // Earlier, the client could find nothing at 100 and return end of file instead of
                // waiting.
                marked = true;
                // If the client does not show up in time, `between` is skipped and the save simply
                // goes on, so the thread still ends.
                if (client_waits() && between) between();
            });
            driver_ok = nt_success(s);
            marked = true;  // also when the save failed, so that the client does not wait for it
        });
        while (!marked) std::this_thread::yield();
        ULONG n = 8;
        NTSTATUS status = take(100, n, &got);
        // take() can return before the driver's thread has stored its result, so driver_ok may be
        // read only after the join.
        driver.join();
        EXPECT_TRUE(driver_ok);
        return status;
    }

    std::vector<unsigned char> first_ = sector_bytes(100, 8, 1);
};

TEST_F(ChangeLogWaits, TakeWaitsForTheFilledBlock) {
    std::vector<unsigned char> got;
    EXPECT_EQ(take_while_filling(nullptr, got), STATUS_SUCCESS);
    EXPECT_TRUE(got == first_);
    // The client's waiting flag must be gone too, or the driver would go on seeing a client that
    // no longer waits.
    EXPECT_EQ(view().flags(), 0u);
    EXPECT_EQ(check_log(view()), "");
}

TEST_F(ChangeLogWaits, TakeFindsTheBlockAgainAfterTheDriverMovedIt) {
    // Each save has its own salt, so the bytes that come back tell which of the two saves of
    // 100-107 the client read.
    const auto second = sector_bytes(100, 8, 2);
    const auto other = sector_bytes(20, 4, 3);
    std::vector<unsigned char> got;
    EXPECT_EQ(take_while_filling(
                  [&] {
                      // The old block goes; another block takes its place in the
                      // pool, and the same sectors are saved further on.
                      ASSERT_EQ(driver_->discard(100), STATUS_SUCCESS);
                      // Now another block can stand where the client found its own. A client that
                      // kept the old offset over the wait would read sectors 20-23, so it has to
                      // look up sector 100 again.
                      ASSERT_EQ(driver_->save(20, 4, other.data()), STATUS_SUCCESS);
                      ASSERT_EQ(driver_->save(100, 8, second.data()), STATUS_SUCCESS);
                  },
                  got),
              STATUS_SUCCESS);
    EXPECT_TRUE(got == second);
    EXPECT_EQ(check_log(view()), "");
    // The take of 100-107 must not have touched the block that moved into the old place.
    ULONG n = 4;
    std::vector<unsigned char> rest;
    EXPECT_EQ(take(20, n, &rest), STATUS_SUCCESS);
    EXPECT_TRUE(rest == other);
}

TEST_F(ChangeLogWaits, TakeGivesUpWhenTheLogBecomesUnusable) {
    std::vector<unsigned char> got;
    // The state changes while the client is already waiting, so it has to be checked again after
    // the wait and not only on entry.
    EXPECT_EQ(take_while_filling([&] { ASSERT_EQ(driver_->mark_unusable(), STATUS_SUCCESS); }, got),
              STATUS_SNAPSHOT_NOT_STARTED);
}

}  // namespace
