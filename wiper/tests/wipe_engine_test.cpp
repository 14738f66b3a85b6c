// The wipe engine over a fault-injecting disk: which transfers a range
// takes, what lands on the disk, how verify passes answer mismatches,
// cancel and progress, and ranges at the top of the 32-bit sector space.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/operation_context.h"
#include "diskmodel/linux/image_disk.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/algorithm.h"
#include "wiper/da_wipe.h"
#include "wiper/wipe_engine.h"
#include "wiper/tests/wiper_test_support.h"

namespace {

using call = testsupport::fault_disk::call;

// An image disk with the fault disk over it.
struct rig {
    // The order of the members matters: they are destroyed from last to first, so the fault disk
    // goes before the image it refers to, and the image before the directory that holds its file.
    testsupport::temp_dir dir;
    std::unique_ptr<image_disk> image;
    std::unique_ptr<testsupport::fault_disk> disk;

    explicit rig(uint64_t sectors, uint32_t sector_size = 512) {
        image = image_disk::create(dir.file("disk.img"), sectors, sector_size);
        disk = std::make_unique<testsupport::fault_disk>(*image);
    }

    // Reads go to the image and not through the fault disk, so looking at the contents neither
    // adds to the call log nor uses up an injected fault.
    std::vector<uint8_t> read(uint32_t lba, uint32_t count) const {
        std::vector<uint8_t> bytes(uint64_t(count) * image->sector_size);
        uint32_t done = 0;
        EXPECT_TRUE(image->io(disk_read, lba, bytes.data(), count, done));
        return bytes;
    }

    // Keeps the calls of one kind in the order in which they were made.
    std::vector<call> calls_of(uint32_t op) const {
        std::vector<call> out;
        for (const call& c : disk->log())
            if (c.op == op) out.push_back(c);
        return out;
    }
};

// A simple wipe that counts its progress calls, never cancels, and can look
// at the disk whenever a range ends.
struct counting_simple_wipe : simple_wipe {
    counting_simple_wipe(stddisk* d, int32_t passes) : simple_wipe(d, passes) {}
    // A call with done equal to total marks the end of one pass over the range, which is when the
    // callback may look at the finished contents. Without a callback the call is just counted.
    void progress(uint32_t done, uint32_t total) override {
        ++progress_calls;
        if (done == total && at_range_end) at_range_end();
    }
    bool cancelled() override { return false; }
    int progress_calls = 0;
    std::function<void()> at_range_end;
};

// The model-bound wipe, with a look at the disk whenever a range ends.
struct observed_wipe : da_algorithm_wipe {
    using da_algorithm_wipe::da_algorithm_wipe;
    // The callback runs first, then the call is passed on, because the base class makes the
    // progress reports.
    void progress(uint32_t done, uint32_t total) override {
        if (done == total && at_range_end) at_range_end();
        da_algorithm_wipe::progress(done, total);
    }
    std::function<void()> at_range_end;
};

// Passes of an algorithm: 'W' with a fixed byte or, with `random` set, a
// 4-byte random pattern; 'V' verifies.
struct pass_plan {
    // The byte and the random flag matter for 'W' alone; a random pass ignores the byte. The count
    // is how often the pass runs.
    char kind;
    int count;
    uint8_t byte = 0;
    bool random = false;
};

// Builds the algorithm in memory instead of parsing a text. Passes are numbered from 1 in the
// order of the plan.
std::unique_ptr<WAlgorithm> make_algorithm(const std::vector<pass_plan>& passes, WRandom* random) {
    auto a = std::make_unique<WAlgorithm>(1, "test", random);
    int number = 0;
    for (const pass_plan& p : passes) {
        auto pass = std::make_unique<WPass>(++number, p.kind == 'W' ? WPassKind::Write : WPassKind::Verify);
        WPattern* pattern = nullptr;
        if (p.kind == 'W') {
            auto made = p.random ? a->randomPattern(4, nullptr) : a->patternFromNumber(p.byte, nullptr);
            // The raw pointer is taken before the pattern is moved into the algorithm, which then
            // owns it; the pass merely refers to it. A verify pass keeps a null pattern, since
            // what it compares with comes from the write before it.
            pattern = made.get();
            a->addPattern(std::move(made));
        }
        pass->setPattern(pattern, p.count);
        a->addPass(std::move(pass));
    }
    return a;
}

// Lists back-to-back transfers, each starting where the one before ended: first 2 with counts 1,
// 1, 1 gives sectors 2, 3 and 4.
std::vector<call> runs(uint32_t op, uint32_t first, std::vector<uint32_t> counts) {
    std::vector<call> out;
    for (uint32_t n : counts) {
        out.push_back({op, first, n});
        first += n;
    }
    return out;
}

// For example, repeated(128, 7, {104}) gives seven counts of 128 and one of 104, together 1000
// sectors.
std::vector<uint32_t> repeated(uint32_t n, uint32_t times, std::vector<uint32_t> tail = {}) {
    std::vector<uint32_t> v(times, n);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// ---------------------------------------------------------------------------

TEST(WipeEngineRanges, TransfersAndProgressCallsPerRange) {
    struct row {
        const char* name;
        uint32_t sector_size;
        uint64_t disk_sectors;
        uint32_t first, count;
        bool result;
        std::vector<call> writes;
        int progress_calls;
    };
    // A transfer holds at most 65536 bytes: 128 sectors of 512 bytes or 16 of 4096, so 1000 large
    // sectors take 62 x 16 + 8. A sector bigger than that still goes out one at a time. A range
    // that starts on the disk is cut at its end, 300 - 250 = 50 sectors, and succeeds; one that
    // starts behind the last sector, or has no sectors, fails without a transfer.
    const std::vector<row> rows = {
        {"1000 sectors", 512, 2000, 0, 1000, true, runs(disk_write, 0, repeated(128, 7, {104})), 8},
        {"one whole chunk", 512, 2000, 5, 128, true, runs(disk_write, 5, {128}), 1},
        {"less than a chunk", 512, 2000, 0, 100, true, runs(disk_write, 0, {100}), 1},
        {"4096-byte sectors", 4096, 2000, 0, 1000, true, runs(disk_write, 0, repeated(16, 62, {8})), 63},
        {"first one past the end", 512, 2000, 2000, 10, false, {}, 0},
        {"count 0", 512, 2000, 0, 0, false, {}, 0},
        {"running past the end", 512, 300, 250, 100, true, runs(disk_write, 250, {50}), 1},
        {"sectors larger than a transfer", 131072, 8, 2, 3, true, runs(disk_write, 2, {1, 1, 1}), 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g(r.disk_sectors, r.sector_size);
        counting_simple_wipe w(g.disk.get(), 1);
        EXPECT_EQ(w.run(r.first, r.count), r.result);
        // The whole log is compared, so a stray read or cache call would fail the row as well as a
        // wrong write.
        EXPECT_EQ(g.disk->log(), r.writes);
        EXPECT_EQ(w.progress_calls, r.progress_calls);
    }
}

// The chunk size of 65536 bytes is not a multiple of the 3-byte pattern, which makes the restart
// visible: the last byte of one chunk and the first of the next are both 0xAA, where a pattern
// running on would give 0xBB.
TEST(WipeEngineBytes, PatternRestartsWithEveryChunk) {
    rig g(2000);
    testsupport::hook_recorder hooks;
    const uint8_t pattern[] = {0xAA, 0xBB, 0xCC};
    counting_simple_wipe w(g.disk.get(), 1);
    ASSERT_TRUE(w.wipe_write_range(10, 1000, pattern, 3));

    std::vector<uint8_t> bytes = g.read(10, 1000);
    EXPECT_EQ(bytes[65535], 0xAA);  // 65535 = 3 x 21845
    EXPECT_EQ(bytes[65536], 0xAA) << "the second chunk starts with pattern byte 0";
    EXPECT_EQ(bytes[65537], 0xBB);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], pattern[(i % 65536) % 3]) << "byte " << i;
    // The image starts out as zeros, so the last byte of sector 9 and the first byte of sector
    // 1010 show whether the write kept to sectors 10 to 1009.
    EXPECT_EQ(g.read(9, 1)[511], 0) << "nothing before the range";
    EXPECT_EQ(g.read(1010, 1)[0], 0) << "nothing after the range";
}

TEST(WipeEngineBytes, SimpleWipeAlternatesZeroAndOnes) {
    rig g(1200);
    counting_simple_wipe w(g.disk.get(), 3);
    std::vector<uint8_t> seen;
    // Each pass overwrites the one before, so the contents have to be sampled at every range end.
    // A failed check leaves the callback before it records a byte, and the list compared below is
    // then too short.
    w.at_range_end = [&] {
        std::vector<uint8_t> bytes = g.read(100, 1000);
        for (uint8_t b : bytes) ASSERT_EQ(b, bytes[0]);
        seen.push_back(bytes[0]);
    };
    ASSERT_TRUE(w.run(100, 1000));
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x00, 0xFF, 0x00}));
}

TEST(WipeEngineAlgorithm, RunsOverTheFaultDisk) {
    // Stands for "do not cancel" in the rows; the fault disk is then not armed.
    enum { none = 0xFFFFFFFF };
    struct row {
        const char* name;
        std::vector<pass_plan> passes;
        uint32_t corrupt_times;  // reads of sector 128 that come back changed
        std::vector<uint32_t> answers;
        uint32_t cancel_after_calls;  // raw calls, or none
        bool result;
        size_t writes, reads, drops;
        std::vector<std::vector<uint32_t>> questions;  // (disk, op, sector), disk filled in
    };
    // The operation and the sector of the question about the second chunk, which starts at sector
    // 128. The disk number is checked separately.
    const std::vector<uint32_t> chunk_2 = {4, 128};
    // The range of 1000 sectors is 8 chunks, so each full pass makes 8 writes or 8 reads, and a
    // verify that starts adds one cache drop. The mismatch is in chunk 2: abort ends after 2
    // reads, ignore reads all 8, and one retry makes 9. Two retries and an abort make 1 + 3 = 4.
    // Ignore all ends this verify after 2 reads and skips the later one entirely, drop included.
    // Cancelling after 17 raw calls means 8 writes, 1 drop and 8 reads. A verify with no write
    // before it, or an empty algorithm, fails without touching the disk.
    const std::vector<row> rows = {
        {"random written twice, verified once",
         {{'W', 2, 0, true}, {'V', 1}},
         0,
         {},
         none,
         true,
         16,
         8,
         1,
         {}},
        {"W V W V", {{'W', 1, 0x11}, {'V', 1}, {'W', 1, 0x22}, {'V', 1}}, 0, {}, none, true, 16, 16, 2, {}},
        {"mismatch answered abort", {{'W', 1, 0x5A}, {'V', 1}}, 1, {1}, none, false, 8, 2, 1, {chunk_2}},
        {"mismatch answered ignore all",
         {{'W', 1, 0x11}, {'V', 1}, {'W', 1, 0x22}, {'V', 1}},
         1,
         {3},
         none,
         true,
         16,
         2,
         1,
         {chunk_2}},
        {"mismatch answered ignore", {{'W', 1, 0x5A}, {'V', 1}}, 1, {2}, none, true, 8, 8, 1, {chunk_2}},
        {"mismatch answered retry, mended",
         {{'W', 1, 0x5A}, {'V', 1}},
         1,
         {5},
         none,
         true,
         8,
         9,
         1,
         {chunk_2}},
        {"retry, retry, abort",
         {{'W', 1, 0x5A}, {'V', 1}},
         3,
         {5, 5, 1},
         none,
         false,
         8,
         4,
         1,
         {chunk_2, chunk_2, chunk_2}},
        {"cancel during the last chunk", {{'W', 1, 0x5A}, {'V', 1}}, 0, {}, 17, false, 8, 8, 1, {}},
        {"verify first", {{'V', 1}, {'W', 1, 0x5A}}, 0, {}, none, false, 0, 0, 0, {}},
        {"no passes", {}, 0, {}, none, false, 0, 0, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        rig g(2000);
        testsupport::hook_recorder hooks;
        hooks.script("io_error_hook", r.answers);
        // The flag is shared by the whole process, and the cancel row leaves it set, so every row
        // starts by clearing it.
        operation_context().cancel_flag = 0;
        wiper_test::counting_random random;
        auto algorithm = make_algorithm(r.passes, &random);
        if (r.corrupt_times) g.disk->corrupt_reads(128, r.corrupt_times);
        if (r.cancel_after_calls != none)
            g.disk->cancel_after_calls(&operation_context().cancel_flag, r.cancel_after_calls);

        observed_wipe w(g.disk.get(), algorithm.get());
        std::vector<std::vector<uint8_t>> fillings;  // the first sector at every range end
        // The number of samples tells how many ranges were finished, and comparing neighbours
        // shows whether a pass changed the disk.
        w.at_range_end = [&] { fillings.push_back(g.read(0, 1)); };
        EXPECT_EQ(w.run(0, 1000), r.result);

        EXPECT_EQ(g.calls_of(disk_write).size(), r.writes);
        EXPECT_EQ(g.calls_of(disk_read).size(), r.reads);
        EXPECT_EQ(g.calls_of(disk_drop_cache).size(), r.drops);
        for (const call& c : g.calls_of(disk_drop_cache))
            EXPECT_EQ(c, (call{disk_drop_cache, 0, 1000})) << "the verified range leaves the cache";
        std::vector<std::vector<uint32_t>> asked;
        // The first argument, the disk's number, is left out here and compared on its own in the
        // next loop.
        for (const auto& c : hooks.calls_of("io_error_hook")) asked.push_back({c.args[1], c.args[2]});
        for (const auto& c : hooks.calls_of("io_error_hook")) EXPECT_EQ(c.args[0], g.disk->number);
        EXPECT_EQ(asked, r.questions);

        if (std::string(r.name) == "random written twice, verified once") {
            // Ends of range: first write, second write, verify.
            ASSERT_EQ(fillings.size(), 3u);
            EXPECT_NE(fillings[0], fillings[1]) << "the second run draws new bytes";
            EXPECT_EQ(fillings[1], fillings[2]);
            // After the run the pattern still holds the bytes drawn last. They must equal the
            // first 4 bytes on the disk, which shows that the verify compared with the second
            // writing and not the first.
            const uint8_t* verified = pattern_data(*algorithm->patterns()[0]);
            EXPECT_EQ(std::vector<uint8_t>(fillings[1].begin(), fillings[1].begin() + 4),
                      std::vector<uint8_t>(verified, verified + 4));
        }
        if (std::string(r.name) == "cancel during the last chunk") {
            // The run reports failure, yet the cancel came during the verify, so the write pass
            // before it had reached the last sector.
            EXPECT_EQ(g.read(999, 1)[511], 0x5A) << "every sector was written";
        }
    }
    // Leaves the shared flag clear for the tests that follow in this process.
    operation_context().cancel_flag = 0;
}

TEST(WipeEngineAlgorithm, EachVerifyComparesWithTheWriteBeforeIt) {
    // Were the first verify to compare with the later pattern, or the
    // second with the earlier one, a mismatch would be asked.
    rig g(2000);
    testsupport::hook_recorder hooks;
    wiper_test::counting_random random;
    auto algorithm = make_algorithm({{'W', 1, 0x11}, {'V', 1}, {'W', 1, 0x22}, {'V', 1}}, &random);
    observed_wipe w(g.disk.get(), algorithm.get());
    std::vector<uint8_t> firsts;
    w.at_range_end = [&] { firsts.push_back(g.read(0, 1)[0]); };
    ASSERT_TRUE(w.run(0, 1000));
    // Each value appears twice, once after its write and once after the verify, which leaves the
    // disk unchanged.
    EXPECT_EQ(firsts, (std::vector<uint8_t>{0x11, 0x11, 0x22, 0x22}));
    EXPECT_TRUE(hooks.calls_of("io_error_hook").empty());
}

// ---------------------------------------------------------------------------

std::vector<std::vector<uint32_t>> progress_reports(const testsupport::hook_recorder& hooks) {
    // Each entry is the hook's argument list, the sectors done and then the total, in the order
    // reported.
    std::vector<std::vector<uint32_t>> out;
    for (const auto& c : hooks.calls_of("progress")) out.push_back(c.args);
    return out;
}

TEST(WipeEngineProgress, ReportsEveryTwentiethChunkOfTheRunAndEveryRangeEnd) {
    rig g(2000);
    testsupport::hook_recorder hooks;
    wiper_test::counting_random random;
    auto algorithm = make_algorithm({{'W', 2, 0x00}, {'V', 1}}, &random);
    da_algorithm_wipe w(g.disk.get(), algorithm.get());
    // The total counts every run of every pass: 1024 x 3 = 3072, the doubled write counting twice.
    // The ends of the three ranges give 1024, 2048 and 3072. The report in between falls in the
    // verify, at 2048 + 3 x 128 = 2432 sectors, so chunks are counted across the passes and not
    // afresh in each.
    ASSERT_TRUE(w.run(0, 1024));  // 8 chunks, 3 pass runs
    // After chunks 8, 16, 19 and 24 of the run.
    EXPECT_EQ(progress_reports(hooks),
              (std::vector<std::vector<uint32_t>>{
                  {1024, 3072}, {2048, 3072}, {2048 + 3 * 128, 3072}, {3072, 3072}}));
}

TEST(WipeEngineProgress, SimpleWipeReportsWithOffsetAndMultiplier) {
    struct row {
        int32_t multiplier, offset;
        std::vector<uint32_t> report;
    };
    // The total is the range times the multiplier, and the offset counts as passes already done:
    // multiplier 4 and offset 1 give (1 + 1) x 1000 = 2000 of 4000. The range is just 8 chunks, so
    // its end is the single report.
    for (const row& r : std::vector<row>{{1, 0, {1000, 1000}}, {4, 1, {2000, 4000}}, {4, 3, {4000, 4000}}}) {
        // Gives each row a number of its own in a failure message: 10, 41 and 43.
        SCOPED_TRACE(r.multiplier * 10 + r.offset);
        rig g(2000);
        testsupport::hook_recorder hooks;
        operation_context().cancel_flag = 0;
        da_simple_wipe w(g.disk.get(), r.multiplier);
        w.pass_offset = r.offset;
        ASSERT_TRUE(w.run(0, 1000));
        EXPECT_EQ(progress_reports(hooks), (std::vector<std::vector<uint32_t>>{r.report}));
    }
}

// ---------------------------------------------------------------------------

TEST(WipeEngineTop, RangeEndingAtTheLastSectorOfA32BitDisk) {
    // A sparse image of 2^32 sectors: the last sector is 0xFFFFFFFF.
    rig g(uint64_t(1) << 32);
    ASSERT_EQ(g.disk->last_sector, 0xFFFFFFFFu);
    struct row {
        uint32_t first, count;
        std::vector<call> writes;
    };
    // The first range ends exactly at sector 2^32, which as a 32-bit number is 0, so a range end
    // kept in 32 bits would lie before its start. The second would run 128 sectors past the disk
    // and is cut to a single chunk.
    for (const row& r : std::vector<row>{{0xFFFFFF00u, 256, runs(disk_write, 0xFFFFFF00u, {128, 128})},
                                         {0xFFFFFF80u, 256, runs(disk_write, 0xFFFFFF80u, {128})}}) {
        SCOPED_TRACE(r.first);
        // The rows share one disk, so the calls of the row before must be removed first.
        g.disk->clear_log();
        counting_simple_wipe w(g.disk.get(), 2);  // 0x00 then 0xFF
        ASSERT_TRUE(w.run(r.first, r.count));
        std::vector<call> expected = r.writes;
        // Two passes make the same transfers twice, and the second leaves 0xFF on the disk.
        expected.insert(expected.end(), r.writes.begin(), r.writes.end());
        EXPECT_EQ(g.disk->log(), expected);
        EXPECT_EQ(g.read(0xFFFFFFFFu, 1), std::vector<uint8_t>(512, 0xFF));
        EXPECT_EQ(g.read(r.first, 1), std::vector<uint8_t>(512, 0xFF));
        EXPECT_EQ(g.read(0, 1), std::vector<uint8_t>(512, 0x00)) << "nothing wraps to sector 0";
        // A write past the last sector could make the image file longer; its size has to stay as
        // it was.
        EXPECT_EQ(g.image->sectors(), uint64_t(1) << 32);
    }
}

TEST(WipeEngineTop, ProgressOfAFullRangeFitsThirtyTwoBits) {
    // 0xFFFFFFFF sectors over 3 pass runs: the product does not fit 32 bits.
    testsupport::hook_recorder hooks;
    wiper_test::counting_random random;
    auto algorithm = make_algorithm({{'W', 3, 0x00}}, &random);
    rig g(16);
    da_algorithm_wipe w(g.disk.get(), algorithm.get());
    const uint32_t count = 0xFFFFFFFFu;
    // The progress calls are made by hand, with the pass set as a run would set it, so no sector
    // is transferred and a disk of 16 sectors is enough. The call halfway through each range makes
    // no report of its own.
    for (int32_t pass = 0; pass < 3; ++pass) {
        w.current_pass = pass;
        w.progress(count / 2, count);
        w.progress(count, count);
    }
    std::vector<std::vector<uint32_t>> reports = progress_reports(hooks);
    ASSERT_EQ(reports.size(), 3u);  // the range ends; the counter never reached 20
    uint32_t last = 0;
    for (const auto& r : reports) {
        EXPECT_NE(r[1], 0u);
        // The total must be the same in every report and done must never fall, or a bar drawn from
        // them would jump.
        EXPECT_EQ(r[1], reports[0][1]);
        EXPECT_GE(r[0], last);
        EXPECT_LE(r[0], r[1]);
        last = r[0];
    }
    EXPECT_EQ(reports.back()[0], reports.back()[1]) << "done reaches total";
    // A third of the way after the first run.
    EXPECT_NEAR(double(reports[0][0]) / reports[0][1], 1.0 / 3, 1e-6);

    struct row {
        uint64_t done, total;
        uint32_t want_done, want_total;
    };
    // Values that fit 32 bits pass unchanged, up to 0xFFFFFFFF. A total of 0 becomes 1, so done
    // can be divided by it. In the last row, two of three full ranges, the total needs 34 bits;
    // both values are divided by 4 and rounded down, which gives 0x7FFFFFFF of 0xBFFFFFFF and
    // keeps the share at two thirds.
    for (const row& r : std::vector<row>{{5, 10, 5, 10},
                                         {0, 0, 0, 1},
                                         {0xFFFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                         {0x1FFFFFFFEull, 0x2FFFFFFFDull, 0x7FFFFFFFu, 0xBFFFFFFFu}}) {
        wipe_progress_report s = scale_wipe_progress(r.done, r.total);
        EXPECT_EQ(s.done, r.want_done) << r.done;
        EXPECT_EQ(s.total, r.want_total) << r.total;
    }
}

}  // namespace
