// The snapshot client's volume functions against the simulated driver:
// volumes found in the partition tables, their information and extents,
// locks, processes, and drive letters kept in the mount database.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "tools/testsupport/command.h"

using namespace snapshot;
using kortvel_test::sim_machine;

namespace {

vsl_volume_info_block info_of(khandle volume, NTSTATUS expected = STATUS_SUCCESS) {
    vsl_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    EXPECT_EQ(vsl_volume_info(volume, &info), expected);
    return info;
}

// A disk laid out by sfdisk: a FAT16 primary, a Linux primary, an extended
// partition with an NTFS and a swap logical one, and a FAT32 primary.
void layout_with_sfdisk(sim_machine& m) {
    m.image("disk1.img", 65536, 512, false);
    auto r =
        testsupport::run_command({"sfdisk", "--no-reread", "--no-tell-kernel", "-q", m.path("disk1.img")},
                                 "label: dos\nlabel-id: 0x0A0B0C0D\n"
                                 "start=2048, size=8192, type=6\n"
                                 "start=10240, size=8192, type=83\n"
                                 "start=18432, size=32768, type=5\n"
                                 "start=51200, size=8192, type=c\n"
                                 "start=20480, size=8192, type=7\n"
                                 "start=30720, size=8192, type=82\n");
    ASSERT_EQ(r.status, 0) << r.out;
}

}  // namespace

TEST(VslVolume, VolumesComeFromTheTablesInDiskAndTableOrder) {
    sim_machine m;
    layout_with_sfdisk(m);
    m.image("disk2.img", 8192, 512, false);
    m.mbr("disk2.img", 0x55667788, {{63, 4096, 0x0B}, {4159, 1000, 0x17}});  // 0x17: a hidden NTFS
    m.ini("[disk1]\nimage=disk1.img\n[disk2]\nimage=disk2.img\n[volume3]\nstate=1\nvalue=0x99\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    ASSERT_EQ(vsl_volume_count(), 4u);
    struct row {
        ULONG disk;
        ULONGLONG start;
        ULONGLONG size;
        char letter;
        ULONG state;
        ULONG value;
    };
    // Primary slots first, the logical NTFS where its extended entry stands.
    const row rows[] = {
        {1, 2048, 8192, 'C', 0, 1},
        {1, 20480, 8192, 'D', 0, 2},
        {1, 51200, 8192, 'E', 1, 0x99},
        {2, 63, 4096, 'F', 0, 4},
    };
    for (ULONG i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        khandle volume = 0;
        ASSERT_EQ(vsl_volume_open(i + 1, volume), STATUS_SUCCESS);
        auto info = info_of(volume);
        EXPECT_EQ(ULONG(info.size), 952u);
        EXPECT_EQ(ULONG(info.value), rows[i].value);
        EXPECT_EQ(ULONG(info.bytes_per_sector), 512u);
        EXPECT_EQ(ULONGLONG(info.total_sectors), rows[i].size);
        EXPECT_EQ(std::u16string(info.name),
                  u"\\\\?\\HarddiskVolume" + std::u16string(1, char16_t(u'1' + i)));
        EXPECT_EQ(info.letter, rows[i].letter);
        EXPECT_EQ(ULONG(info.state), rows[i].state);
        EXPECT_EQ(ULONG(info.extent_size), 24u);

        // The extent asked by address and size.
        vsl_extent extent{};
        transient_address address(&extent);
        info.extent_address = address.value();
        info.extent_size = sizeof extent;
        ASSERT_EQ(vsl_volume_info(volume, &info), STATUS_SUCCESS);
        EXPECT_EQ(ULONG(extent.disk_index), rows[i].disk);
        EXPECT_EQ(ULONGLONG(extent.start), rows[i].start);
    }
    khandle none = 0;
    EXPECT_EQ(vsl_volume_open(5, none), STATUS_NO_SUCH_DEVICE);
}

TEST(VslVolume, LocksCountersProcessesAndClose) {
    sim_machine m;
    m.image("disk1.img", 8192);
    m.mbr("disk1.img", 0x01020304, {{2048, 4096, 0x07}});
    m.ini("[disk1]\nimage=disk1.img\n[volume1]\nbusy=1\nprocesses=explorer.exe,svchost.exe\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle volume = 0;
    ASSERT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);

    // The system's buffers are flushed through the volume's DOS name first.
    EXPECT_EQ(vsl_volume_lock(volume, 1), STATUS_ACCESS_DENIED);
    std::string events = m.root.events();
    EXPECT_NE(events.find("\\DosDevices\\HarddiskVolume1"), std::string::npos) << events;
    EXPECT_NE(events.find("FLUSH \\DosDevices\\HarddiskVolume1"), std::string::npos) << events;
    EXPECT_EQ(vsl_volume_lock(volume, 2), STATUS_ACCESS_DENIED);
    ASSERT_EQ(vsl_volume_close_handles(volume), STATUS_SUCCESS);
    EXPECT_EQ(vsl_volume_lock(volume, 4), STATUS_SUCCESS);
    EXPECT_EQ(vsl_volume_lock(volume, 3), STATUS_INVALID_PARAMETER);
    EXPECT_EQ(vsl_volume_unlock(volume), STATUS_SUCCESS);
    auto locks = m.requests(request_volume_lock);
    ASSERT_EQ(locks.size(), 4u);
    EXPECT_EQ(m.requests(request_volume_info).size(), 4u);  // one before every lock

    // Sectors written into the volume's range are counted, others not.
    khandle disk = 0;
    ASSERT_EQ(vsl_disk_open(1, disk), STATUS_SUCCESS);
    std::vector<unsigned char> bytes(40 * 512, 0x5A);
    ASSERT_EQ(vsl_disk_write(disk, 2048 - 10, 40, bytes.data()), STATUS_SUCCESS);
    ASSERT_EQ(vsl_disk_write(disk, 100, 8, bytes.data()), STATUS_SUCCESS);
    ULONG words[6] = {};
    ASSERT_EQ(vsl_volume_write_counter(volume, words), STATUS_SUCCESS);
    EXPECT_EQ(words[0], 30u);
    EXPECT_EQ(words[1], 0u);

    // Processes: the size first, then the list.
    ULONG size = 0;
    EXPECT_EQ(vsl_volume_processes(volume, size, nullptr), STATUS_BUFFER_TOO_SMALL);
    const std::u16string expected = std::u16string(u"explorer.exe") + u'\0' + u"svchost.exe" + u'\0' + u'\0';
    EXPECT_EQ(size, expected.size() * 2);
    std::u16string list(size / 2, u'?');
    ASSERT_EQ(vsl_volume_processes(volume, size, list.data()), STATUS_SUCCESS);
    EXPECT_EQ(list, expected);

    // Closing destroys the object; its handle is stale afterwards.
    ASSERT_EQ(vsl_volume_close(volume), STATUS_SUCCESS);
    info_of(volume, STATUS_INVALID_HANDLE);
    ASSERT_EQ(m.requests(request_volume_close).size(), 1u);
}

TEST(VslVolume, DriveLettersFollowTheMountDatabase) {
    struct row {
        const char* name;
        std::string database;
        std::string letters;  // of volumes 1, 2, 3
        std::string database_after;
    };
    const row rows[] = {
        // Nothing new to write down: the file stays as it was.
        {"known places keep their letters", "E 0xAABBCCDD 2048\nG 0xAABBCCDD 6144\nC 0xAABBCCDD 10240\n",
         "EGC", "E 0xAABBCCDD 2048\nG 0xAABBCCDD 6144\nC 0xAABBCCDD 10240\n"},
        // C is reserved by an entry no volume matches (a partition moved away).
        {"reserved letters are skipped", "C 0xAABBCCDD 999\n", "DEF",
         "C 0xAABBCCDD 999\nD 0xAABBCCDD 2048\nE 0xAABBCCDD 6144\nF 0xAABBCCDD 10240\n"},
        {"another disk's entry does not match", "C 0x12345678 2048\n", "DEF",
         "C 0x12345678 2048\nD 0xAABBCCDD 2048\nE 0xAABBCCDD 6144\nF 0xAABBCCDD 10240\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        m.image("disk1.img", 16384, 512, false);
        m.mbr("disk1.img", 0xAABBCCDD, {{2048, 4096, 0x06}, {6144, 4096, 0x0C}, {10240, 4096, 0x07}});
        m.root.write("mounted-devices.txt", r.database);
        m.ini("[disk1]\nimage=disk1.img\n");
        m.start();
        std::string letters;
        for (int v = 1; v <= 3; ++v) letters += m.sim.volume_letter(v);
        EXPECT_EQ(letters, r.letters);
        EXPECT_EQ(m.root.read("mounted-devices.txt"), r.database_after);
    }
}

TEST(VslVolume, MovedLettersAreStoredAndLinked) {
    sim_machine m;
    m.image("disk1.img", 16384, 512, false);
    m.mbr("disk1.img", 0xAABBCCDD, {{2048, 4096, 0x06}, {6144, 4096, 0x0C}});
    m.ini("[disk1]\nimage=disk1.img\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    EXPECT_EQ(vsl_free_letters(), 0x03FFFFF3u);  // C and D
    khandle first = 0, second = 0, disk = 0;
    ASSERT_EQ(vsl_volume_open(1, first), STATUS_SUCCESS);
    ASSERT_EQ(vsl_volume_open(2, second), STATUS_SUCCESS);
    ASSERT_EQ(vsl_disk_open(1, disk), STATUS_SUCCESS);

    // D moves to the first volume: its old C and the second's D go.
    ASSERT_EQ(vsl_volume_set_letter(first, 'D'), STATUS_SUCCESS);
    EXPECT_EQ(m.sim.volume_letter(1), 'D');
    EXPECT_EQ(m.sim.volume_letter(2), 0);
    EXPECT_EQ(m.root.read("mounted-devices.txt"), "D 0xAABBCCDD 2048\n");
    ASSERT_EQ(vsl_volume_set_letter(second, 'E'), STATUS_SUCCESS);
    // A letter given with a volume for a partition is not stored.
    ULONG value = 0;
    khandle made = 0;
    ASSERT_EQ(vsl_partition_volume(disk, 12000, 1000, 'K', value, 0, 0, made), STATUS_SUCCESS);
    EXPECT_EQ(m.sim.volume_letter(3), 'K');
    // A range without a volume takes its letter through request 147.
    ASSERT_EQ(vsl_disk_hide_range(disk, 14000, 1000, 'H'), STATUS_SUCCESS);
    EXPECT_EQ(m.root.read("mounted-devices.txt"),
              "D 0xAABBCCDD 2048\nE 0xAABBCCDD 6144\nH 0xAABBCCDD 14000\n");

    // The links moved along: a new start of the client sees C free.
    ASSERT_EQ(vsl_close(), STATUS_SUCCESS);
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    const ULONG taken = 1u << ('D' - 'A') | 1u << ('E' - 'A') | 1u << ('K' - 'A');
    EXPECT_EQ(vsl_free_letters(), 0x03FFFFFFu & ~taken);
}
