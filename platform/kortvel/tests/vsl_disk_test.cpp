// The snapshot client's disk functions against the simulated driver: the
// disk information, transfers cut into requests of 32 sectors, layouts and
// the smaller disk requests.

#include "platform/nt/snapshot/driver_requests.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "tools/testsupport/command.h"

using namespace snapshot;
using kortvel_test::number_of;
using kortvel_test::sim_machine;

namespace {

// Each test gets its own machine with one disk. SetUp only writes the image, so a test has to call
// open() before it uses disk, which stays 0 until then.
class VslDisk : public ::testing::Test {
protected:
    // The partition covers sectors 2048 to 3071 of the 4096, which leaves 3072 and up free for the
    // test that makes a second volume there.
    void SetUp() override {
        m.image("disk1.img", 4096);
        m.mbr("disk1.img", 0x11223344, {{2048, 1024, 0x06}});
    }
    // The knobs are pasted in as whole lines, system under [system] and disk_knobs at the end of
    // [disk1], so each one has to end with a newline or it runs into the line that follows.
    void open(const std::string& disk_knobs = "", const std::string& system = "") {
        m.ini("[system]\n" + system + "[disk1]\nimage=disk1.img\nbios=0x80\n" + disk_knobs);
        m.start();
        ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
        ASSERT_EQ(vsl_disk_open(1, disk), STATUS_SUCCESS);
    }
    sim_machine m;
    khandle disk = 0;
};

}  // namespace

TEST(VslDiskInfo, WhatTheDriverReportsOfEachDisk) {
    sim_machine m;
    m.image("plain.img", 2048, 512, false);
    // 6442450944 is 0x180000000, more than 32 bits hold. A total cut down to a ULONG anywhere on
    // the way would come back as 0x80000000.
    m.image("huge.img", 6442450944ull, 512, false);  // 3 TiB, sparse
    m.image("own.img", 2048, 512, false);
    m.image("big-sector.img", 512, 4096, false);
    // Lines are left out on purpose to show the defaults: without a model line the text is "SIM
    // DISK" and the disk's number, without bios the number is 0, and without heads there are 16.
    m.ini(
        "[disk1]\nimage=plain.img\nbios=0x80\nmodel=SIM DISK 1\n"
        "[disk2]\nimage=huge.img\n"
        "[disk3]\nimage=own.img\nmodel=Quenmar X\n"
        "[disk4]\nimage=big-sector.img\nsector=4096\nheads=255\nsectors=63\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    ULONG count = 0;
    ASSERT_EQ(vsl_disk_count(count), STATUS_SUCCESS);
    ASSERT_EQ(count, 4u);

    struct row {
        ULONGLONG total;
        ULONG sector_size;
        ULONG heads;
        ULONG flags;
        ULONG bios;
        const char* model;
    };
    const row rows[] = {
        {2048, 512, 16, disk_flag_valid, 0x80, "SIM DISK 1"},
        {6442450944ull, 512, 16, disk_flag_valid, 0, "SIM DISK 2"},
        {2048, 512, 16, disk_flag_valid | disk_flag_own_disk, 0, "Quenmar X"},
        {512, 4096, 255, disk_flag_valid, 0, "SIM DISK 4"},
    };
    // Disks are opened by a number from 1, but rows and device names count from 0, so disk 1 is
    // \Device\Harddisk0\DR0.
    for (ULONG i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        khandle disk = 0;
        ASSERT_EQ(vsl_disk_open(i + 1, disk), STATUS_SUCCESS);
        vsl_disk_info_block info;
        // The fill makes a field the call leaves unwritten show up as 0xCC bytes instead of a
        // plausible zero. The size has to be set after it, since the fill covers that field too.
        std::memset(&info, 0xCC, sizeof info);
        info.size = sizeof info;
        ASSERT_EQ(vsl_disk_info(disk, &info), STATUS_SUCCESS);
        EXPECT_EQ(ULONGLONG(info.total_sectors), rows[i].total);
        EXPECT_EQ(ULONG(info.bytes_per_sector), rows[i].sector_size);
        EXPECT_EQ(ULONG(info.heads), rows[i].heads);
        EXPECT_EQ(ULONG(info.sectors_per_track), 63u);
        EXPECT_EQ(ULONG(info.flags), rows[i].flags);
        EXPECT_EQ(ULONG(info.bios_number), rows[i].bios);
        EXPECT_STREQ(info.model, rows[i].model);
        std::u16string name(info.name);
        EXPECT_EQ(name, u"\\Device\\Harddisk" + std::u16string(1, char16_t(u'0' + i)) + u"\\DR" +
                            std::u16string(1, char16_t(u'0' + i)));
    }
    // Five is the first number past the four disks of the ini file.
    khandle none = 0;
    EXPECT_EQ(vsl_disk_open(5, none), STATUS_NO_SUCH_DEVICE);
    // The driver's block carries the id behind the caller's 856 bytes.
    auto info_requests = m.requests(request_disk_info);
    // Four requests for four vsl_disk_info calls also shows that opening a disk, even the failed
    // open of disk 5, sends no request of this kind.
    ASSERT_EQ(info_requests.size(), 4u);
    EXPECT_NE(info_requests[0].id, info_requests[1].id);
}

TEST_F(VslDisk, ReadsAreCutIntoRequestsOf32Sectors) {
    open();
    // Every sector of the test image carries its own number, which number_of reads back. That is
    // how the loops below tell that each sector came to its place in the buffer.
    std::vector<unsigned char> buffer(70 * 512);
    ASSERT_EQ(vsl_disk_read(disk, 100, 70, buffer.data()), STATUS_SUCCESS);
    auto reads = m.requests(request_disk_read);
    ASSERT_EQ(reads.size(), 3u);
    // 70 sectors are cut into 32 + 32 + 6, starting at 100, 100 + 32 = 132 and 132 + 32 = 164.
    const ULONG counts[] = {32, 32, 6};
    const ULONGLONG sectors[] = {100, 132, 164};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reads[i].count, counts[i]);
        EXPECT_EQ(reads[i].sector, sectors[i]);
    }
    // The buffer advanced with the sectors.
    for (int s = 0; s < 70; ++s) ASSERT_EQ(number_of(&buffer[s * 512]), 100u + s) << s;

    // A volume reads the same way, from its own first sector.
    khandle volume = 0;
    ASSERT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
    ASSERT_EQ(vsl_volume_read(volume, 10, 70, buffer.data()), STATUS_SUCCESS);
    auto volume_reads = m.requests(request_volume_read);
    ASSERT_EQ(volume_reads.size(), 3u);
    // The requests count sectors from the start of the volume, so the last one begins at 10 + 64 =
    // 74. The data shows the place on the disk instead: the volume starts at 2048, so its sector
    // 10 holds the number 2058.
    EXPECT_EQ(volume_reads[2].count, 6u);
    EXPECT_EQ(volume_reads[2].sector, 74u);
    for (int s = 0; s < 70; ++s) ASSERT_EQ(number_of(&buffer[s * 512]), 2058u + s) << s;
    for (auto& r : m.requests()) EXPECT_FALSE(r.over_limit);
}

TEST(VslDiskFailures, TheFirstFailingRequestEndsTheTransfer) {
    struct row {
        const char* name;
        std::string knobs;
        NTSTATUS status;
        // Counts read requests only; the write that follows the read in the same pass is judged by
        // its status alone.
        size_t requests;
        NTSTATUS write_status;  // of the same run written
    };
    // The read of sectors 100 to 169 goes out as 100-131, 132-163 and 164-169. Sector 140 lies in
    // the second request, so the third is not sent. A request that succeeds with nothing done
    // would be repeated at 132 for good if the client did not turn it into an error. The write
    // knob leaves all three reads alone.
    const row rows[] = {
        {"bad sector in the second request", "bad_read=140\n", nt_status(0xC000009C), 2, STATUS_SUCCESS},
        {"nothing done: no endless loop", "zero_done=132\n", STATUS_IO_DEVICE_ERROR, 2,
         STATUS_IO_DEVICE_ERROR},
        {"a bad sector only for writes", "bad_write=140\n", STATUS_SUCCESS, 3, nt_status(0xC000009C)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine fresh;
        fresh.image("disk1.img", 4096);
        fresh.ini("[disk1]\nimage=disk1.img\n" + r.knobs);
        fresh.start();
        ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
        khandle d = 0;
        ASSERT_EQ(vsl_disk_open(1, d), STATUS_SUCCESS);
        std::vector<unsigned char> buffer(70 * 512);
        EXPECT_EQ(vsl_disk_read(d, 100, 70, buffer.data()), r.status);
        EXPECT_EQ(fresh.requests(request_disk_read).size(), r.requests);
        // Writes back whatever the read left in the buffer. In the first row it succeeds over
        // sector 140, since bad_read affects reads only.
        EXPECT_EQ(vsl_disk_write(d, 100, 70, buffer.data()), r.write_status);
        // The client is closed while its machine still exists; fresh is destroyed at the end of
        // the pass.
        vsl_close();
    }
}

TEST_F(VslDisk, WrittenSectorsLandOnTheImage) {
    open();
    std::vector<unsigned char> bytes(70 * 512);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_EQ(vsl_disk_write(disk, 300, 70, bytes.data()), STATUS_SUCCESS);
    EXPECT_EQ(m.requests(request_disk_write).size(), 3u);
    m.root.write("expected.bin", std::string(bytes.begin(), bytes.end()));
    // The image is read with dd and not through the client, so a mistake shared by the client's
    // reads and writes cannot hide. With bs=512, skip and count are in sectors: 300 to 369.
    auto dd = testsupport::run_command({"dd", "if=" + m.path("disk1.img"), "of=" + m.path("written.bin"),
                                        "bs=512", "skip=300", "count=70", "status=none"});
    ASSERT_EQ(dd.status, 0);
    EXPECT_EQ(testsupport::run_command({"cmp", m.path("expected.bin"), m.path("written.bin")}).status, 0);
    // Its neighbours are untouched.
    auto before = m.read_at("disk1.img", 299 * 512, 512);
    // The run ends at sector 369, so 299 and 370 are the nearest sectors on either side, and both
    // must still hold their own numbers.
    auto after = m.read_at("disk1.img", 370 * 512, 512);
    EXPECT_EQ(number_of(before.data()), 299u);
    EXPECT_EQ(number_of(after.data()), 370u);
}

TEST_F(VslDisk, LayoutsAndTheSmallerRequests) {
    // The knob sets the driver's answer to layout requests, which the client passes on as
    // STATUS_REBOOT_REQUIRED for both calls below.
    open("layout_answer=3010\n");
    // A layout of two entries, decoded into the log.
    std::vector<unsigned char> layout(layout_header_size + 2 * sizeof(layout_entry), 0);
    // The header starts with the number of entries. The buffer has room for two, but only the
    // first is filled in, so the second stays zero and must be decoded with type 0.
    kortvel_test::put32(layout.data(), 2);
    layout_entry e{};
    // Start and length are in bytes while hidden_sectors is in sectors. 2048 * 512 = 1048576 and
    // 1024 * 512 = 524288 are the figures looked for in the log.
    e.start = 2048ull * 512;
    e.length = 1024ull * 512;
    e.hidden_sectors = 2048;
    e.type = 0x06;
    e.boot = 1;
    e.rewrite = 1;
    std::memcpy(layout.data() + layout_header_size, &e, sizeof e);
    EXPECT_EQ(vsl_disk_set_layout(disk, layout.data()), STATUS_REBOOT_REQUIRED);
    // A null layout is still sent to the driver, as a request without a layout.
    EXPECT_EQ(vsl_disk_set_layout(disk, nullptr), STATUS_REBOOT_REQUIRED);
    auto sets = m.requests(request_disk_layout);
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_TRUE(sets[0].has_layout);
    ASSERT_EQ(sets[0].layout.size(), 2u);
    EXPECT_EQ(sets[0].layout[0].start, 2048ull * 512);
    EXPECT_EQ(sets[0].layout[0].length, 1024ull * 512);
    EXPECT_EQ(sets[0].layout[0].hidden, 2048u);
    EXPECT_EQ(sets[0].layout[0].type, 0x06);
    EXPECT_EQ(sets[0].layout[0].boot, 1);
    EXPECT_EQ(sets[0].layout[0].rewrite, 1);
    EXPECT_EQ(sets[0].layout[1].type, 0);
    EXPECT_FALSE(sets[1].has_layout);
    EXPECT_NE(
        m.root.read("kortvel.log").find("layout start=1048576 length=524288 hidden=2048 type=0x00000006"),
        std::string::npos);

    EXPECT_EQ(vsl_disk_flush(disk), STATUS_SUCCESS);
    // The range starts at 2^32, which would arrive as 0 if the sector were cut to 32 bits.
    EXPECT_EQ(vsl_disk_hide_range(disk, 0x100000000ull, 0x200000000ull, 0), STATUS_SUCCESS);
    auto hides = m.requests(request_disk_hide_range);
    ASSERT_EQ(hides.size(), 1u);
    EXPECT_EQ(hides[0].sector, 0x100000000ull);
    EXPECT_EQ(vsl_set_option(1), STATUS_SUCCESS);
    ASSERT_EQ(m.requests(request_set_option).size(), 1u);
    // The option's value travels in the count field of the request.
    EXPECT_EQ(m.requests(request_set_option)[0].count, 1u);
    EXPECT_EQ(m.requests(request_disk_flush).size(), 1u);

    // A volume for a partition the driver had none for: made, listed, usable.
    ULONG value = 0;
    khandle volume = 0;
    // Sector 3072 is the first one after the partition (2048 + 1024), and 3072 + 512 = 3584 stays
    // within the 4096 sectors of the disk.
    ASSERT_EQ(vsl_partition_volume(disk, 3072, 512, 0, value, 0, 0, volume), STATUS_SUCCESS);
    EXPECT_EQ(value, 2u);
    vsl_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    ASSERT_EQ(vsl_volume_info(volume, &info), STATUS_SUCCESS);
    EXPECT_EQ(ULONGLONG(info.total_sectors), 512u);
    EXPECT_EQ(vsl_volume_count(), 1u);  // as read at the start

    // Releasing the disk gives its id back.
    const ULONG disk_id = sets[0].id;
    EXPECT_EQ(vsl_release(disk), STATUS_SUCCESS);
    auto memory = m.memory_requests();
    ASSERT_FALSE(memory.empty());
    // Only the last memory request is looked at, so the release of the id must be the final one.
    // After it the handle is dead for any further call.
    EXPECT_EQ(memory.back().function, memory_release_id);
    EXPECT_EQ(memory.back().id, disk_id);
    EXPECT_EQ(vsl_disk_flush(disk), STATUS_INVALID_HANDLE);
}

TEST_F(VslDisk, HandlesOfAnotherKindAreRefused) {
    open();
    vsl_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    // The block is well formed, so that the refusal can only come from the handle.
    info.size = sizeof info;
    EXPECT_EQ(vsl_volume_info(disk, &info), STATUS_INVALID_HANDLE);
    khandle volume = 0;
    ASSERT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
    std::vector<unsigned char> buffer(512);
    EXPECT_EQ(vsl_disk_read(volume, 0, 1, buffer.data()), STATUS_INVALID_HANDLE);
    // This handle was not returned by any open, unlike the volume handle above, which is valid but
    // of the wrong kind.
    EXPECT_EQ(vsl_disk_read(0x12345678, 0, 1, buffer.data()), STATUS_INVALID_HANDLE);
    snapshot_next_block next{};
    EXPECT_EQ(vsl_snapshot_next(volume, &next), STATUS_INVALID_HANDLE);
}

TEST_F(VslDisk, RequestsEndedLaterAreWaitedFor) {
    // The knob belongs to the [system] section, hence the empty first argument.
    open("", "pending=1\n");
    std::vector<unsigned char> buffer(70 * 512);
    ASSERT_EQ(vsl_disk_read(disk, 200, 70, buffer.data()), STATUS_SUCCESS);
    for (int s = 0; s < 70; ++s) ASSERT_EQ(number_of(&buffer[s * 512]), 200u + s) << s;
    // Still three requests: the client waits for the pending ones and does not send them again.
    EXPECT_EQ(m.requests(request_disk_read).size(), 3u);
}
