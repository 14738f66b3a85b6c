// The simulated driver over a loop device the test attaches to an image in
// the machine's root: transfers and snapshot reads behave as over the image
// file, and loop devices are taken only when the disk line allows them and
// their file lies under the root.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

using namespace snapshot;
using kortvel_test::number_of;
using kortvel_test::sim_machine;

TEST(VslLoop, TransfersAndSnapshotReadsOverALoopDevice) {
    // Attaching a loop device depends on the host, so the test is skipped with the reason given
    // where that cannot be done.
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    sim_machine m;
    m.image("disk1.img", 8192);
    m.mbr("disk1.img", 0x0BADF00D, {{2048, 4096, 0x07}});
    // Attached only after the image and its partition table are written. Being declared after m,
    // it is also destroyed before the machine.
    testsupport::loop_device loop(m.path("disk1.img"));
    m.ini("[disk1]\nimage=" + loop.path() +
          "\nallow_loop=1\n[volume1]\nforeign_write = 200#1 0xEE 100-103\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle disk = 0, volume = 0;
    ASSERT_EQ(vsl_disk_open(1, disk), STATUS_SUCCESS);
    vsl_disk_info_block info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    ASSERT_EQ(vsl_disk_info(disk, &info), STATUS_SUCCESS);
    EXPECT_EQ(ULONGLONG(info.total_sectors), 8192u);

    std::vector<unsigned char> buffer(70 * 512);
    ASSERT_EQ(vsl_disk_read(disk, 100, 70, buffer.data()), STATUS_SUCCESS);
    EXPECT_EQ(m.requests(request_disk_read).size(), 3u);
    for (int s = 0; s < 70; ++s) ASSERT_EQ(number_of(&buffer[s * 512]), 100u + s) << s;
    std::vector<unsigned char> bytes(40 * 512, 0x3C);
    // Sectors 7000 to 7039 lie behind the partition, which ends at 2048 + 4096 = 6144, so this
    // write does not touch the volume used below.
    ASSERT_EQ(vsl_disk_write(disk, 7000, 40, bytes.data()), STATUS_SUCCESS);
    ASSERT_EQ(vsl_disk_flush(disk), STATUS_SUCCESS);
    // Read from the image file behind the device, and only after the flush. 7039 is the last of
    // the 40 sectors written, so it shows that the whole run arrived.
    EXPECT_EQ(m.read_at("disk1.img", 7039ull * 512, 512)[0], 0x3C);

    // A snapshot of the volume still reads the old sectors after the write.
    ASSERT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
    ASSERT_EQ(vsl_volume_count(), 1u);
    snapshot_create_block create{};
    create.volume = volume;
    ASSERT_EQ(vsl_snapshot_create(&create), STATUS_SUCCESS);
    snapshot_start_parameters p{};
    p.size = sizeof p;
    // One sector per unit and 4096 units cover exactly the 4096 sectors of the partition.
    p.sectors_per_unit = 1;
    p.unit_count = 4096;
    ASSERT_EQ(vsl_snapshot_start(create.snapshot, &p), STATUS_SUCCESS);
    ASSERT_EQ(vsl_snapshot_commit(create.snapshot), STATUS_SUCCESS);
    ASSERT_EQ(vsl_set_option(0), STATUS_SUCCESS);
    ULONG at = 0;
    // A read may finish fewer sectors than asked for, so each pass goes on where the last one
    // ended. If the first did 2, the next would ask for 6 from sector 100. Sectors 98 to 105 take
    // in the foreign write at 100-103 with two untouched sectors on either side.
    while (at < 8) {
        transient_address address(buffer.data() + at * 512);
        snapshot_read_request q{};
        q.size = sizeof q;
        q.buffer = address.value();
        q.bytes = (8 - at) * 512;
        q.first_sector = 98 + at;
        q.count = 8 - at;
        ASSERT_EQ(vsl_snapshot_read(create.snapshot, &q), STATUS_SUCCESS);
        // With nothing done, at would not move and the loop would not end.
        ASSERT_NE(ULONG(q.done), 0u);
        at += q.done;
    }
    // The snapshot counts from the start of the volume, while the sector numbers were given out
    // over the whole disk, hence the 2048.
    for (ULONG k = 0; k < 8; ++k) ASSERT_EQ(number_of(&buffer[k * 512]), 2048u + 98 + k) << k;
    // The disk itself holds the foreign write.
    ASSERT_EQ(vsl_disk_read(disk, 2048 + 100, 1, buffer.data()), STATUS_SUCCESS);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST(VslLoop, LoopDevicesNeedAllowLoopAndAFileUnderTheRoot) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    sim_machine m;
    m.image("disk1.img", 2048);
    testsupport::loop_device inside(m.path("disk1.img"));
    testsupport::temp_dir elsewhere;
    {
        // The stream only creates the file, because resize_file needs one that exists. It is then
        // grown to 2048 sectors, the size of the image inside the root.
        std::ofstream(elsewhere.file("other.img"), std::ios::binary).close();
        std::filesystem::resize_file(elsewhere.file("other.img"), 2048 * 512);
    }
    testsupport::loop_device outside(elsewhere.file("other.img"));
    struct row {
        const char* name;
        std::string lines;
        const char* why;
    };
    // Both devices are really attached, so each row is refused by a rule and not because the
    // device is missing.
    const row rows[] = {
        {"no allow_loop", "image=" + inside.path() + "\n", "allow_loop=1"},
        {"backing file outside the root", "image=" + outside.path() + "\nallow_loop=1\n", "outside the root"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        m.ini("[disk1]\n" + r.lines);
        kortvel::simulator sim;
        std::string error;
        EXPECT_FALSE(sim.start(m.path(""), error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_NE(error.find(r.why), std::string::npos) << error;
    }
}
