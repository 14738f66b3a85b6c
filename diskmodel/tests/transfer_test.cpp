/*
 * Tests disk transfers against a small image with a fault layer in between. fault_disk fails
 * chosen sectors and logs the calls made to the image, while hook_recorder plays scripted answers
 * to io_error_hook: 1 aborts, 2 skips the sector, 3 ignores this and later errors on the same
 * disk, and 5 tries again. The tests compare the result, the sectors done, the counters and the
 * data. Prefetch hints and the redirected MBR, where logical sector 0 lives in physical sector 1,
 * have tests of their own.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "diskmodel/disks/disk.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

using testsupport::fault_disk;
using testsupport::hook_recorder;
using testsupport::image_disk;

namespace {

// Must stay small: pattern() wraps, so sector 255 would be filled with 0 and look zeroed. With 64
// sectors the fills are 1 to 64, which also keeps them apart from the 0xEE and 0xA0 to 0xA3 used
// in buffers.
constexpr uint32_t sectors = 64;

// Every sector of the image holds its own number + 1 in every byte, so a
// zeroed sector and a misplaced one both show.
uint8_t pattern(uint32_t lba) { return uint8_t(lba + 1); }

std::unique_ptr<image_disk> patterned_image(const std::string& path) {
    auto img = image_disk::create(path, sectors);
    std::vector<uint8_t> buf(size_t(sectors) * 512);
    for (uint32_t s = 0; s < sectors; ++s) std::fill_n(buf.begin() + size_t(s) * 512, 512, pattern(s));
    uint32_t done = 0;
    EXPECT_TRUE(img->io(disk_write, 0, buf.data(), sectors, done));
    return img;
}

bool sector_is(const std::vector<uint8_t>& buf, uint32_t slot, uint8_t value) {
    for (size_t i = 0; i < 512; ++i)
        if (buf[size_t(slot) * 512 + i] != value) return false;
    return true;
}

}  // namespace

// Transfers 5 sectors from 10 on, with sector 12 failing. An abort, a missing hook or a quiet read
// stops with done at 2, for sectors 10 and 11; a skip goes on and reports all 5.
TEST(Transfer, FailingSectorsAreAskedAboutAndAnswered) {
    constexpr uint32_t lba = 10, bad = lba + 2;
    struct Row {
        const char* name;
        uint32_t op;
        uint32_t count;
        uint32_t fault_times;           // calls that fail at `bad`
        bool hook;                      // a recorder is installed
        std::vector<uint32_t> answers;  // its script for io_error_hook
        int calls;                      // transfers made in a row
        bool result;
        uint32_t done;
        size_t questions;  // over all calls
        bool bad_zeroed;   // for reads: the failing sector reads as zeros
    };
    const uint32_t always = fault_disk::always;
    // The row with 2 failures expects one question: one failure passes unasked, the other brings
    // the question, and the attempt after answer 5 succeeds. In the ignore-all row the second
    // transfer meets the same fault and asks nothing.
    const Row rows[] = {
        {"skip", disk_read, 5, always, true, {2}, 1, true, 5, 1, true},
        {"ignore all, later call", disk_read, 5, always, true, {3}, 2, true, 5, 1, true},
        {"retry, fault clears", disk_read, 5, 2, true, {5}, 1, true, 5, 1, false},
        {"retry twice, then skip", disk_read, 5, always, true, {5, 5, 2}, 1, true, 5, 3, true},
        {"abort", disk_read, 5, always, true, {1}, 1, false, 2, 1, false},
        {"no hook", disk_read, 5, always, false, {}, 1, false, 2, 0, false},
        {"count 0", disk_read, 0, always, true, {2}, 1, true, 0, 0, false},
        {"write, skip", disk_write, 5, always, true, {2}, 1, true, 5, 1, false},
        // A quiet read fails whole, with no question and no retry.
        {"quiet read fails", disk_read_quiet, 5, always, true, {2}, 1, false, 2, 0, false},
        {"quiet read, sound", disk_read_quiet, 5, 0, true, {}, 1, true, 5, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::temp_dir dir;
        auto img = patterned_image(dir.file("img"));
        fault_disk disk(*img);
        const bool read = row.op != disk_write;
        // The fault is entered under disk_read for quiet reads too, and the failing quiet row
        // relies on it taking effect there.
        disk.fail(read ? uint32_t(disk_read) : row.op, bad, row.fault_times);
        std::optional<hook_recorder> hooks;
        if (row.hook) {
            hooks.emplace();
            hooks->script("io_error_hook", row.answers);
        }
        std::vector<uint8_t> buf(size_t(5) * 512, 0xEE);
        bool result = false;
        // No row expects 99, so a transfer that leaves done unset is caught, with count 0 as well.
        uint32_t done = 99;
        for (int c = 0; c < row.calls; ++c) {
            // Refilled before each call, so the sectors checked below come from the last transfer,
            // not an earlier one.
            std::fill(buf.begin(), buf.end(), 0xEE);
            result = disk.transfer(row.op, lba, buf.data(), row.count, done);
        }
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(done, row.done);
        // The whole run is counted before it is tried, failing or not.
        if (read) {
            // Two calls of 5 sectors give 10, while retries inside a call add nothing.
            EXPECT_EQ(disk.read_counter, row.count * row.calls);
            EXPECT_EQ(disk.write_counter, 0u);
            EXPECT_FALSE(disk.modified);
        } else {
            EXPECT_EQ(disk.write_counter, row.count * row.calls);
            EXPECT_TRUE(disk.modified);
        }
        if (hooks) {
            auto asked = hooks->calls_of("io_error_hook");
            ASSERT_EQ(asked.size(), row.questions);
            // A question names the single failing sector, not the start of the run.
            for (const auto& q : asked) EXPECT_EQ(q.args, (std::vector<uint32_t>{disk.number, row.op, bad}));
        }
        if (!read || row.count == 0) continue;
        for (uint32_t i = 0; i < row.done; ++i) {
            uint8_t want = (lba + i == bad && row.bad_zeroed) ? 0 : pattern(lba + i);
            EXPECT_TRUE(sector_is(buf, i, want)) << "slot " << i;
        }
    }
}

// A prefetch hint reaches the image inside it and is refused past its end;
// either way nothing is read, written or counted.
TEST(Transfer, PrefetchIsAHintThatMovesAndCountsNothing) {
    struct Row {
        const char* name;
        uint32_t lba, count;
        bool result;
    } rows[] = {
        {"inside", 8, 16, true},
        {"to the end", sectors - 4, 4, true},
        {"past the end", sectors - 4, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::temp_dir dir;
        auto img = patterned_image(dir.file("img"));
        fault_disk disk(*img);
        uint32_t done = 99;
        // No buffer is passed, so a prefetch must not touch one. With 64 sectors, 60 + 4 ends
        // exactly at the limit and is accepted, while 60 + 5 is refused.
        EXPECT_EQ(disk.transfer(disk_prefetch, row.lba, nullptr, row.count, done), row.result);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(disk.read_counter, 0u);
        EXPECT_EQ(disk.write_counter, 0u);
        EXPECT_FALSE(disk.modified);
        std::vector<uint8_t> buf(512);
        ASSERT_TRUE(img->io(disk_read, row.lba + 1, buf.data(), 1, done));
        EXPECT_TRUE(sector_is(buf, 0, pattern(row.lba + 1)));
    }
}

// Both disks fail at sector 3. Answer 3 sets ignore_all on the first disk only, so the second
// still asks and gets answer 2, which skips the sector and sets nothing.
TEST(Transfer, IgnoreAllIsPerDisk) {
    testsupport::temp_dir dir;
    auto img_a = patterned_image(dir.file("a"));
    auto img_b = patterned_image(dir.file("b"));
    fault_disk a(*img_a), b(*img_b);
    a.fail(disk_read, 3, fault_disk::always);
    b.fail(disk_read, 3, fault_disk::always);
    hook_recorder hooks;
    hooks.script("io_error_hook", {3, 2});
    std::vector<uint8_t> buf(512);
    uint32_t done = 0;
    EXPECT_TRUE(a.transfer(disk_read, 3, buf.data(), 1, done));
    EXPECT_TRUE(a.ignore_all);
    EXPECT_TRUE(b.transfer(disk_read, 3, buf.data(), 1, done));
    EXPECT_FALSE(b.ignore_all);
    EXPECT_EQ(hooks.calls_of("io_error_hook").size(), 2u);
}

// The run of 4 is split in two: sector 0 is fetched from physical 1, then sectors 1 to 3 from
// their own places. Physical sector 1 thus arrives twice, in slots 0 and 1.
TEST(Transfer, RedirectedMbrReadsPhysicalSectorOneForSectorZero) {
    testsupport::temp_dir dir;
    auto img = patterned_image(dir.file("img"));
    fault_disk disk(*img);
    disk.set_mbr_redirected(true);
    std::vector<uint8_t> buf(4 * 512);
    uint32_t done = 0;
    ASSERT_TRUE(disk.transfer(disk_read, 0, buf.data(), 4, done));
    EXPECT_EQ(done, 4u);
    const uint32_t physical[] = {1, 1, 2, 3};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(sector_is(buf, i, pattern(physical[i]))) << "slot " << i;
    EXPECT_EQ(disk.log(), (std::vector<fault_disk::call>{{disk_read, 1, 1}, {disk_read, 1, 3}}));
    EXPECT_EQ(disk.read_counter, 4u);
    EXPECT_TRUE(disk.mbr_redirected());

    // Runs that do not start at 0 are not redirected.
    disk.clear_log();
    ASSERT_TRUE(disk.transfer(disk_read, 2, buf.data(), 2, done));
    EXPECT_EQ(disk.log(), (std::vector<fault_disk::call>{{disk_read, 2, 2}}));

    // A run of 0 sectors from 0 does nothing.
    disk.clear_log();
    EXPECT_TRUE(disk.transfer(disk_read, 0, buf.data(), 0, done));
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(disk.log().empty());
}

// Logical 0 goes to physical 1, logical 1 is dropped because it would overwrite the MBR just put
// there, and 2 and 3 go to their own places. The caller still sees 4 sectors done.
TEST(Transfer, RedirectedMbrWriteKeepsTheMbrInPhysicalSectorOne) {
    testsupport::temp_dir dir;
    auto img = patterned_image(dir.file("img"));
    fault_disk disk(*img);
    disk.set_mbr_redirected(true);
    std::vector<uint8_t> buf(4 * 512);
    for (uint32_t i = 0; i < 4; ++i) std::fill_n(buf.begin() + i * 512, 512, uint8_t(0xA0 + i));
    uint32_t done = 0;
    ASSERT_TRUE(disk.transfer(disk_write, 0, buf.data(), 4, done));
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(disk.log(), (std::vector<fault_disk::call>{{disk_write, 1, 1}, {disk_write, 2, 2}}));

    std::vector<uint8_t> back(4 * 512);
    ASSERT_TRUE(img->io(disk_read, 0, back.data(), 4, done));
    EXPECT_TRUE(sector_is(back, 0, pattern(0))) << "physical 0 is not touched";
    EXPECT_TRUE(sector_is(back, 1, 0xA0)) << "physical 1 holds logical 0";
    EXPECT_TRUE(sector_is(back, 2, 0xA2));
    EXPECT_TRUE(sector_is(back, 3, 0xA3));
    EXPECT_TRUE(disk.mbr_redirected());
}
