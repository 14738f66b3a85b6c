/*
 * Checks a disk wrapper that injects faults and cancel requests in front of a real image file. The
 * first test plants faults by operation and sector, uses them up or clears them, and then reads
 * the call log. The second counts calls and watches sector ranges to see when the cancel flag is
 * set.
 */
#include "tools/testsupport/fault_disk.h"

#include <gtest/gtest.h>
#include <vector>

#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

using testsupport::fault_disk;

TEST(FaultDisk, FailsChosenSectorsForAsManyCallsAsAsked) {
    testsupport::temp_dir dir;
    auto img = testsupport::image_disk::create(dir.file("img"), 100);
    fault_disk disk(*img);
    EXPECT_EQ(disk.last_sector, 99u);
    std::vector<uint8_t> buf(10 * 512);
    uint32_t done = 0;
    disk.fail(disk_read, 7, 2);
    disk.fail(disk_write, 9, fault_disk::always);
    // Sectors 5 to 8 are asked for; 5 and 6 come before the bad 7, so done is 2. This uses the
    // first of the two failures.
    EXPECT_FALSE(disk.io(disk_read, 5, buf.data(), 4, done));
    EXPECT_EQ(done, 2u) << "the sectors before the fault are transferred";
    EXPECT_FALSE(disk.io(disk_read, 7, buf.data(), 1, done));
    EXPECT_TRUE(disk.io(disk_read, 7, buf.data(), 1, done)) << "used up";
    EXPECT_TRUE(disk.io(disk_read, 9, buf.data(), 1, done)) << "faults are per operation";
    // Sectors 0 to 9 include the bad 9, and this fault does not run out.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(disk.io(disk_write, 0, buf.data(), 10, done));
    disk.clear_faults();
    EXPECT_TRUE(disk.transfer(disk_write, 0, buf.data(), 10, done));
    EXPECT_TRUE(disk.modified);
    EXPECT_TRUE(disk.transfer(disk_flush, 0, nullptr, 1, done));
    EXPECT_FALSE(disk.modified);
    // Seven io calls and two transfers make nine entries, failed calls included.
    EXPECT_EQ(disk.log().size(), 9u);
    EXPECT_EQ(disk.log()[0], (fault_disk::call{disk_read, 5, 4}));
}

TEST(FaultDisk, SetsTheCancelByteOnCue) {
    testsupport::temp_dir dir;
    auto img = testsupport::image_disk::create(dir.file("img"), 100);
    fault_disk disk(*img);
    std::vector<uint8_t> buf(10 * 512);
    uint32_t done = 0;
    resizer::CancelFlag cancel{0};
    disk.cancel_after_calls(&cancel, 3);
    disk.io(disk_read, 0, buf.data(), 1, done);
    disk.io(disk_read, 0, buf.data(), 1, done);
    EXPECT_EQ(cancel.load(), 0);
    disk.io(disk_read, 0, buf.data(), 1, done);
    EXPECT_EQ(cancel.load(), 1);

    cancel = 0;
    disk.cancel_at_sector(&cancel, 50, 2);
    // Sectors 40 to 49 stop just short of 50; the next read, 45 to 50, reaches it.
    disk.io(disk_read, 40, buf.data(), 10, done);
    EXPECT_EQ(cancel.load(), 0);
    disk.io(disk_read, 45, buf.data(), 6, done);
    EXPECT_EQ(cancel.load(), 2);
}
