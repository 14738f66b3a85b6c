// Wipes that fail during the commit, and the plain one-pass wipe, over the
// model on image files reached through fault disks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "diskmodel/api/operation_context.h"
#include "diskmodel/diskmodel.h"
#include "framework/tests/framework_test_messages.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/container.h"
#include "wiper/simple_wipe_operation.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/wipe_schedule.h"

namespace wipe_failure_test {

namespace {

using wipe_test::holder_id_at;
using wipe_test::model_over_images;
using wipe_test::partitioned_image;
using wipe_test::read_all;
using wipe_test::shell;

// 16ull << 20 is 16,777,216 bytes, or 32768 sectors of 512. The images read back must have this
// length before their bytes are compared.
constexpr std::uint64_t image_bytes = 16ull << 20;

// Each value picks the one call on the fault disk that arms the case, in the switch of the test
// below.
enum class fault { write, read, mismatch, cancel };

// One run of the table: the fault to arm and the cause that the shared error must hold after the
// commit.
struct failure_case {
    const char* name;
    fault kind;
    int cause;
};

// A failed wipe of the first partition stops the commit at its command with
// the cause kept: the deletion queued after it does not run.
TEST(WipeFailure, FailedWipeStopsTheCommitWithItsCause) {
    const failure_case cases[] = {
        {"write fails", fault::write, wipe_failed_write},
        {"verify read fails", fault::read, wipe_failed_read},
        {"verify mismatch answered abort", fault::mismatch, wipe_failed_verify},
        {"cancel during the run", fault::cancel, wipe_failed_cancel},
    };
    WContainer container;
    const std::string text = "[zero]\r\nwrite=0x00\r\nverify=previous\r\n";
    ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
    // The first partition covers sectors 2048 to 10239, so the fault lies 2048 sectors into it:
    // the wipe is well under way when it strikes.
    constexpr std::uint32_t faulty_sector = 4096;
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::temp_dir dir;
        const std::string image = partitioned_image(dir);
        const std::vector<char> before = read_all(image);
        const std::string table_before = shell("sfdisk -d '" + image + "'").out;
        {
            model_over_images model({image}, true);
            // Abort is scripted 64 times, so a question raised by the fault is answered with it
            // even if it is asked more than once.
            model.hooks.script("io_error_hook", std::vector<std::uint32_t>(64, io_abort));
            ASSERT_EQ(model.disks.size(), 1u);
            testsupport::fault_disk& disk = *model.disks[0];
            const std::uint32_t p = holder_id_at(2048);
            ASSERT_NE(p, 0u);
            std::atomic<int> error{0};
            const std::vector<wipe_selection> selection = {{wipe_target::holder, 1, 2048, p, true}};
            // The returned list holds the wipe alone. The deletion asked for by wipe_delete is
            // queued as a separate command, so one selected partition gives a size of 1.
            ASSERT_EQ(build_wipe_operations(selection, container.algorithmAt(0), wipe_delete, &error).size(), 1u);
            switch (c.kind) {
            case fault::write: disk.fail(disk_write, faulty_sector, testsupport::fault_disk::always); break;
            case fault::read: disk.fail(disk_read, faulty_sector, testsupport::fault_disk::always); break;
            // Only reads are altered here, so the write pass completes and the verify pass is the
            // one that finds a difference.
            case fault::mismatch: disk.corrupt_reads(faulty_sector, 64); break;
            // The disk raises the cancel flag of the running operation when sector 4096 is
            // reached, so the cancel arrives in the middle of the range.
            case fault::cancel: disk.cancel_at_sector(&operation_context().cancel_flag, faulty_sector); break;
            }
            da_commit();
            // The commit gives the same error for all four faults; the wipe's own cause in error
            // is what tells them apart.
            EXPECT_EQ(da_get(api_error), 23u);
            EXPECT_EQ(error.load(), c.cause);
            EXPECT_TRUE(userOperations().empty());
        }
        // The partition is still there; nothing beyond it changed.
        EXPECT_EQ(shell("sfdisk -d '" + image + "'").out, table_before);
        const std::vector<char> now = read_all(image);
        ASSERT_EQ(now.size(), image_bytes);
        // The partition's own bytes, 1,048,576 up to 5,242,880, are left out of both comparisons,
        // since the wipe may have overwritten part of them before it failed.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2048 * 512, now.begin()));
        EXPECT_TRUE(std::equal(before.begin() + 10240 * 512, before.end(), now.begin() + 10240 * 512));
    }
}

// The disk may be null here because the weight is worked out from the count and the pass weight
// alone.
TEST(SimpleWipe, WeightIsSectorsTimesPassWeightSaturated) {
    EXPECT_EQ(SimpleWipeOperation(nullptr, 0, 1000, 3).weight(), 3000u);
    // 0x80000000 times 2 is 0x100000000, one more than 32 bits can hold. A wrapped product would
    // be 0; the weight has to stay at the largest value instead.
    EXPECT_EQ(SimpleWipeOperation(nullptr, 0, 0x80000000u, 2).weight(), 0xFFFFFFFFu);
    EXPECT_EQ(SimpleWipeOperation(nullptr, 0, 0, 2).weight(), 0u);
}

// One pass of 0x00 over its range, reported as the second of pass-weight
// parts; the line names the pass weight, the disk's position and the count.
TEST(SimpleWipe, ZeroesItsRangeOnceAndDescribesIt) {
    test_message_table messages(scourwell_messages, {{1018, u"M1018 {0}|{1}|{2}"}});
    testsupport::temp_dir dir;
    const std::string image = partitioned_image(dir);
    const std::vector<char> before = read_all(image);
    constexpr std::uint32_t first = 3000, count = 200;
    {
        model_over_images model({image});
        da_set(api_disk_num, 1);
        // The model hands out the disk object as an integer, and for the disk chosen by
        // api_disk_num, so that has to be set first.
        auto* disk = reinterpret_cast<stddisk*>(uintptr_t(da_get(api_disk_object)));
        ASSERT_NE(disk, nullptr);
        // The operation is built and executed directly, with no history record and no commit.
        SimpleWipeOperation op(disk, first, count, 2);
        // The title starts with text so that the comparison also shows that describe replaces it
        // rather than appending to it.
        FXWString title(u"replaced");
        op.describe(title);
        std::string line;
        EXPECT_EQ(title.toUTF8String(line), "M1018 2|1|200");
        ASSERT_TRUE(op.execute());
        const auto reports = model.hooks.calls_of("progress");
        ASSERT_FALSE(reports.empty());
        // 200 sectors at a pass weight of 2 make a total of 400, and the last report has to reach
        // it: 400 of 400.
        EXPECT_EQ(reports.back().args, (std::vector<std::uint32_t>{2 * count, 2 * count}));
    }
    const std::vector<char> now = read_all(image);
    ASSERT_EQ(now.size(), image_bytes);
    for (std::uint64_t i = 0; i < image_bytes; ++i) {
        // The range is half open: sectors 3000 to 3199 are bytes 1,536,000 up to, but not
        // including, 1,638,400.
        const bool inside = i >= first * 512ull && i < (first + count) * 512ull;
        // FAIL leaves the test at the first wrong byte, which avoids a failure message for each of
        // millions of bytes.
        if (inside ? now[i] != 0 : now[i] != before[i]) FAIL() << "byte " << i;
    }
}

}  // namespace

}  // namespace wipe_failure_test
