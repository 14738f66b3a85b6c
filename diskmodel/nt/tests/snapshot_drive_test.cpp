// The engine's snapshot drive over the simulated driver: reads before and
// after the start, the refusals it throws, and the engine run through it
// that leaves the caller's descriptor alone when the snapshot fails.

#include "diskmodel/nt/snapshot_drive.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "resizer/library/error.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

#include <functional>
#include <string>

using namespace snapshot;
using kortvel_test::number_of;
using kortvel_test::sim_machine;

namespace {

namespace m = snapshot_drive_messages;

constexpr ULONG volume_start = 2048;
// A FAT16 volume needs more room than the numbered one.
constexpr ULONG fat_sectors = 16384;

// A disk with one volume of 4096 sectors at 2048: numbered sectors, or a
// FAT file system made by mkfs.fat.
struct drive_machine {
    explicit drive_machine(const std::string& knobs = "", const std::string& disk_knobs = "",
                           bool fat = false) {
        resizer::RegisterAllProcessors();
        const ULONG sectors = fat ? fat_sectors : 4096;
        m.image("disk1.img", volume_start + sectors + 2048);
        if (fat) {
            auto r = testsupport::run_command(
                {"mkfs.fat", "-F", "16", "-s", "1", "--offset", std::to_string(volume_start),
                 m.path("disk1.img"), std::to_string(sectors / 2)},
                "", true);
            EXPECT_EQ(r.status, 0) << r.err;
        }
        m.mbr("disk1.img", 0x0BADF00D, {{volume_start, sectors, std::uint8_t(fat ? 0x06 : 0x07)}});
        m.ini("[disk1]\nimage=disk1.img\n" + disk_knobs + "[volume1]\n" + knobs);
        m.start();
        EXPECT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
        EXPECT_EQ(vsl_volume_open(1, volume), STATUS_SUCCESS);
    }
    sim_machine m;
    khandle volume = 0;
};

// The text of the engine error the call throws, or "" when none.
std::string thrown(const std::function<void()>& call) {
    try {
        call();
    } catch (const resizer::Error& e) {
        return e.text();
    }
    return "";
}

// The check of the machine's volume 1, at volume_start on its disk, through
// a snapshot, expected to pass.
void check_volume_1(resizer::PartitionDescriptor& descriptor, ULONG sectors, resizer::FileSystemKind kind) {
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle volume_handle = 0;
    ASSERT_EQ(vsl_volume_open(1, volume_handle), STATUS_SUCCESS);
    descriptor.sector_size = 512;
    descriptor.begin = volume_start;
    descriptor.size = sectors;
    descriptor.fs = kind;
    const resizer::EngineMessage* message = snapshot_process_partition(&descriptor, volume_handle);
    EXPECT_EQ(message, nullptr) << (message ? message->text : "");
}

}  // namespace

TEST(SnapshotDrive, ReadsTheVolumeThenTheSnapshot) {
    drive_machine d("foreign_write = 200#1 0xEE 10-13\n");
    snapshot_drive drive(d.volume, 0);
    EXPECT_EQ(drive.sector_size, 512u);
    EXPECT_EQ(drive.last_sector, 4095u);
    EXPECT_EQ(drive.geometry.sector, 63);
    EXPECT_EQ(drive.geometry.head, 15);
    EXPECT_EQ(drive.geometry.cylinder, 4095u / 16 / 63);
    // Made, then locked in mode 2.
    auto locks = d.m.requests(request_volume_lock);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].count, 2u);

    std::vector<unsigned char> buffer(40 * 512);
    std::uint32_t done = 0;
    ASSERT_TRUE(drive.transfer(2, 0, buffer.data(), 40, done));
    EXPECT_EQ(done, 40u);
    EXPECT_EQ(d.m.requests(request_volume_read).size(), 2u);  // 32 + 8
    EXPECT_EQ(number_of(&buffer[39 * 512]), volume_start + 39u);

    EXPECT_EQ(drive.NextChangedSector(), 0xFFFFFFFFu);  // not started
    ASSERT_EQ(drive.StartSnapshot(0, 1, 4096, nullptr), 0u);
    EXPECT_TRUE(drive.started());
    EXPECT_EQ(d.m.requests(request_volume_unlock).size(), 1u);
    ASSERT_EQ(vsl_set_option(0), STATUS_SUCCESS);  // the foreign write
    EXPECT_EQ(drive.NextChangedSector(), 10u);
    ASSERT_TRUE(drive.transfer(2, 0, buffer.data(), 40, done));
    EXPECT_EQ(done, 40u);
    for (ULONG k = 0; k < 40; ++k) ASSERT_EQ(number_of(&buffer[k * 512]), volume_start + k) << k;
    EXPECT_EQ(drive.NextChangedSector(), 0xFFFFFFFFu);
}

TEST(SnapshotDrive, Refusals) {
    {
        SCOPED_TRACE("write through the drive");
        drive_machine d;
        snapshot_drive drive(d.volume, 0);
        std::vector<unsigned char> buffer(512, 0x77);
        std::uint32_t done = 7;
        EXPECT_EQ(thrown([&] { drive.transfer(3, 0, buffer.data(), 1, done); }), m::write_to_snapshot.text);
        EXPECT_EQ(done, 0u);
        EXPECT_TRUE(d.m.requests(request_disk_write).empty());
        EXPECT_EQ(number_of(d.m.read_at("disk1.img", volume_start * 512ull, 8).data()), volume_start);
    }
    {
        SCOPED_TRACE("read with no buffer before the start");
        drive_machine d;
        snapshot_drive drive(d.volume, 0);
        std::uint32_t done = 0;
        EXPECT_EQ(thrown([&] { drive.transfer(2, 0, nullptr, 1, done); }), m::null_buffer.text);
    }
    {
        SCOPED_TRACE("start twice");
        drive_machine d;
        snapshot_drive drive(d.volume, 0);
        ASSERT_EQ(drive.StartSnapshot(0, 8, 512, nullptr), 0u);
        EXPECT_EQ(thrown([&] { drive.StartSnapshot(0, 8, 512, nullptr); }), m::started_twice.text);
    }
    {
        SCOPED_TRACE("a snapshot read with nothing done");
        drive_machine d("", "zero_done=" + std::to_string(volume_start + 100) + "\n");
        snapshot_drive drive(d.volume, 0);
        ASSERT_EQ(drive.StartSnapshot(0, 1, 4096, nullptr), 0u);
        std::vector<unsigned char> buffer(512);
        std::uint32_t done = 0;
        EXPECT_EQ(thrown([&] { drive.transfer(2, 100, buffer.data(), 1, done); }),
                  resizer::msg::SnapshotFailed.text);
    }
    {
        SCOPED_TRACE("creation refused");
        drive_machine d("snapshot_fail=0xC0000001\n");
        EXPECT_EQ(thrown([&] { snapshot_drive drive(d.volume, 0); }), resizer::msg::SnapshotFailed.text);
        EXPECT_TRUE(d.m.requests(request_volume_lock).empty());
    }
    {
        SCOPED_TRACE("lock refused: the snapshot is given back");
        drive_machine d("busy=1\n");
        EXPECT_EQ(thrown([&] { snapshot_drive drive(d.volume, 0); }), resizer::msg::SnapshotFailed.text);
        snapshot_create_block again{};
        again.volume = d.volume;
        EXPECT_EQ(vsl_snapshot_create(&again), STATUS_SUCCESS);  // the volume is free again
    }
}

TEST(SnapshotDrive, ADriveNeverStartedUnlocksItsVolume) {
    drive_machine d;
    { snapshot_drive drive(d.volume, 0); }
    EXPECT_EQ(d.m.requests(request_volume_unlock).size(), 1u);
}

TEST(SnapshotDrive, VolumesBeyond32BitSectorsEndAtTheLastFullSector) {
    sim_machine m;
    const ULONGLONG sectors = 0x100000000ull;
    m.image("disk1.img", sectors + 4096, 512, false);
    m.ini("[disk1]\nimage=disk1.img\n");
    m.start();
    ASSERT_EQ(vsl_init(nullptr), STATUS_SUCCESS);
    khandle disk = 0, volume = 0;
    ASSERT_EQ(vsl_disk_open(1, disk), STATUS_SUCCESS);
    ULONG value = 0;
    ASSERT_EQ(vsl_partition_volume(disk, 2048, sectors, 0, value, 0, 0, volume), STATUS_SUCCESS);
    snapshot_drive drive(volume, 0);
    EXPECT_EQ(drive.last_sector, 0xFFFFFFFEu);
    EXPECT_EQ(drive.geometry.cylinder, 0xFFFFFFFEu / 16 / 63);
}

TEST(SnapshotDrive, ProcessLeavesTheDescriptorAloneWhenTheSnapshotFails) {
    struct row {
        const char* name;
        std::string knobs;
        std::uint32_t size;
        bool fat;
        bool cancel;
        const resizer::EngineMessage* message;
        bool descriptor_kept;
    };
    const row rows[] = {
        {"descriptor larger than the volume", "", fat_sectors + 1, true, false, &m::larger_than_volume,
         false},
        {"snapshot creation refused", "snapshot_fail=0xC0000001\n", fat_sectors, true, false,
         &resizer::msg::SnapshotFailed, true},
        {"cancel during the check", "", fat_sectors, true, true, &resizer::msg::Canceled, true},
        {"no file system of the kind", "", 4096, false, false, &resizer::msg::InvalidFormat, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        drive_machine d(r.knobs, "", r.fat);
        resizer::CancelFlag cancel{std::uint8_t(r.cancel ? 1 : 0)};
        resizer::PartitionDescriptor descriptor;
        descriptor.sector_size = 512;
        descriptor.begin = volume_start;
        descriptor.size = r.size;
        descriptor.fs = resizer::kKindFAT16;
        descriptor.cancel = &cancel;
        resizer::PartitionDescriptor before;
        std::memcpy(static_cast<void*>(&before), &descriptor, sizeof before);
        const resizer::EngineMessage* message = snapshot_process_partition(&descriptor, d.volume);
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message->text, r.message->text);
        EXPECT_EQ(std::memcmp(&before, &descriptor, sizeof before) == 0, r.descriptor_kept);
        if (!r.descriptor_kept) {
            EXPECT_EQ(descriptor.message, message);
            EXPECT_EQ(descriptor.begin, volume_start);  // the caller's place, not the drive's
        }
    }
}

TEST(SnapshotDrive, ACleanCheckThroughTheSnapshotFillsTheDescriptor) {
    drive_machine d("foreign_write = 10#3 0x00 0-3\n", "", true);
    resizer::PartitionDescriptor descriptor;
    descriptor.sector_size = 512;
    descriptor.begin = volume_start;
    descriptor.size = fat_sectors;
    descriptor.fs = resizer::kKindFAT16;
    const resizer::EngineMessage* message = snapshot_process_partition(&descriptor, d.volume);
    EXPECT_EQ(message, nullptr) << (message ? message->text : "");
    EXPECT_EQ(descriptor.message, nullptr);
    EXPECT_EQ(descriptor.begin, volume_start);
    EXPECT_EQ(descriptor.drive, nullptr);
    EXPECT_EQ(descriptor.check, 1);
    EXPECT_GT(descriptor.fs_size, 0u);
    // It read through the snapshot while the volume changed under it, and
    // wrote nothing itself.
    EXPECT_FALSE(d.m.requests(request_snapshot_read).empty());
    EXPECT_TRUE(d.m.requests(request_disk_write).empty());
    EXPECT_EQ(d.m.read_at("disk1.img", volume_start * 512ull + 510, 2), (std::vector<unsigned char>{0, 0}));
}

// A FAT volume made by mkfs.fat with a tree copied in by mcopy is checked
// while the system overwrites its active FAT, its root directory and file
// data: the figures are those of an untouched copy, as fsctl reads them. The
// FAT is loaded after the snapshot starts, so it must be watched as the
// clusters are; clusters of several sectors must be watched where they lie.
TEST(SnapshotDrive, ForeignWritesDuringTheCheckDoNotChangeItsFigures) {
    const struct {
        const char* name;
        int fat_bits;
        unsigned cluster_sectors;
        ULONG sectors;
    } cases[] = {
        {"FAT32, one-sector clusters", 32, 1, 81920},
        {"FAT32, eight-sector clusters", 32, 8, 532480},
        {"FAT16, four-sector clusters", 16, 4, 40960},
    };
    resizer::RegisterAllProcessors();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_machine m;
        m.image("disk1.img", volume_start + c.sectors + 2048, 512, false);
        auto run = [&](std::vector<std::string> argv) {
            auto r = testsupport::run_command(argv, "", true);
            EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
            return r.out;
        };
        run({"mkfs.fat", "-F", std::to_string(c.fat_bits), "-s", std::to_string(c.cluster_sectors),
             "--offset", std::to_string(volume_start), m.path("disk1.img"), std::to_string(c.sectors / 2)});
        m.mbr("disk1.img", 0x0BADF00D,
              {{volume_start, c.sectors, std::uint8_t(c.fat_bits == 32 ? 0x0C : 0x06)}});
        // Where mkfs.fat put the tables and the root directory.
        auto boot = m.read_at("disk1.img", volume_start * 512ull, 512);
        auto u16 = [&](size_t at) { return ULONG(boot[at] | boot[at + 1] << 8); };
        const ULONG reserved = u16(14), fat_count = boot[16];
        const ULONG fat_size = c.fat_bits == 32 ? u16(36) | u16(38) << 16 : u16(22);
        const ULONG root_directory = reserved + fat_count * fat_size;  // FAT16's area, FAT32's cluster 2
        const ULONG data = root_directory + (u16(17) * 32 + 511) / 512;
        ASSERT_EQ(boot[13], c.cluster_sectors);

        m.root.write("tree/a.txt", "first file\n");
        m.root.write("tree/sub/b.bin", std::string(70000, 'b'));
        m.root.write("tree/sub/deeper/c.bin", std::string(5000, 'c'));
        run({"mcopy", "-s", "-i", m.path("disk1.img") + "@@" + std::to_string(volume_start * 512ull),
             m.path("tree/a.txt"), m.path("tree/sub"), "::/"});
        run({"cp", m.path("disk1.img"), m.path("untouched.img")});
        const std::string volume = '@' + std::to_string(volume_start) + "+" + std::to_string(c.sectors);
        const std::string info =
            run({testsupport::tool_path("fsctl"), "info", m.path("untouched.img") + volume});
        auto figure = [&](const std::string& key) {
            size_t at = info.find("\n" + key + "=");
            EXPECT_NE(at, std::string::npos) << key;
            return at == std::string::npos ? 0ul : std::stoul(info.substr(at + key.size() + 2));
        };

        // At the first read through the snapshot (it has started, nothing is
        // loaded yet) the FAT's head and the root directory are overwritten;
        // at the fourth, file data.
        auto range = [](ULONG first, ULONG last) {
            return std::to_string(first) + "-" + std::to_string(last);
        };
        m.ini(
            "[disk1]\nimage=disk1.img\n[volume1]\n"
            "foreign_write = 10#1 0x00 " +
            range(reserved, reserved + 7) +
            "\n"
            "foreign_write = 10#1 0x00 " +
            range(root_directory, root_directory) +
            "\n"
            "foreign_write = 10#4 0xAA " +
            range(data + 2 * c.cluster_sectors, data + 200) + "\n");
        m.start();
        resizer::PartitionDescriptor descriptor;
        check_volume_1(descriptor, c.sectors, c.fat_bits == 32 ? resizer::kKindFAT32 : resizer::kKindFAT16);
        EXPECT_EQ(descriptor.files, figure("files"));
        EXPECT_EQ(descriptor.dirs, figure("dirs"));
        EXPECT_EQ(descriptor.blocks_free, figure("blocks_free"));
        // The live volume did change under the check.
        EXPECT_EQ(m.read_at("disk1.img", (volume_start + reserved + 4ull) * 512, 1)[0], 0x00);
        EXPECT_NE(m.read_at("disk1.img", (volume_start + reserved) * 512ull, 512),
                  m.read_at("untouched.img", (volume_start + reserved) * 512ull, 512));
        EXPECT_NE(m.read_at("disk1.img", (volume_start + root_directory) * 512ull, 512),
                  m.read_at("untouched.img", (volume_start + root_directory) * 512ull, 512));
    }
}

// An NTFS volume made by mkntfs, with files copied in by ntfscp and placed
// on the disk with dd, is checked while the system overwrites file records
// of its MFT, and the MFT's room behind its last record: the figures are
// those of the full check of an untouched copy.
TEST(SnapshotDrive, ForeignWritesIntoTheMftDoNotChangeTheFigures) {
    constexpr ULONG sectors = 40960;
    resizer::RegisterAllProcessors();
    sim_machine m;
    auto run = [&](std::vector<std::string> argv) {
        auto r = testsupport::run_command(argv, "", true);
        EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
        return r.out;
    };
    m.image("n.img", sectors, 512, false);
    run({"mkntfs", "-F", "-q", "-Q", "-s", "512", "-H", "16", "-S", "63", "-p", std::to_string(volume_start),
         m.path("n.img")});
    m.root.write("a.txt", "first file\n");
    m.root.write("b.bin", std::string(70000, 'b'));
    run({"ntfscp", "-q", m.path("n.img"), m.path("a.txt"), "a.txt"});
    run({"ntfscp", "-q", m.path("n.img"), m.path("b.bin"), "b.bin"});
    m.image("disk1.img", volume_start + sectors + 2048, 512, false);
    run({"dd", "if=" + m.path("n.img"), "of=" + m.path("disk1.img"), "bs=512",
         "seek=" + std::to_string(volume_start), "conv=notrunc", "status=none"});
    m.mbr("disk1.img", 0x0BADF00D, {{volume_start, sectors, 0x07}});
    run({"cp", m.path("disk1.img"), m.path("untouched.img")});
    const std::string info =
        run({testsupport::tool_path("fsctl"), "check",
             m.path("untouched.img") + "@" + std::to_string(volume_start) + "+" + std::to_string(sectors)});
    auto figure = [&](const std::string& key) {
        size_t at = info.find("\n" + key + "=");
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? 0ul : std::stoul(info.substr(at + key.size() + 2));
    };

    // The MFT's place from the boot sector; its records from 16 on (the
    // root's children and the files) are overwritten after the start.
    auto boot = m.read_at("n.img", 0, 512);
    ULONG mft_cluster = 0;
    for (int i = 3; i >= 0; --i) mft_cluster = mft_cluster << 8 | boot[0x30 + i];
    const ULONG mft = mft_cluster * boot[13];
    const std::string records = std::to_string(mft + 32) + "-" + std::to_string(mft + 200);
    m.ini("[disk1]\nimage=disk1.img\n[volume1]\nforeign_write = 10#1 0xAA " + records + "\n");
    m.start();
    resizer::PartitionDescriptor descriptor;
    check_volume_1(descriptor, sectors, resizer::kKindNTFS);
    EXPECT_EQ(descriptor.files, figure("files"));
    EXPECT_EQ(descriptor.dirs, figure("dirs"));
    EXPECT_EQ(descriptor.blocks_free, figure("blocks_free"));
    EXPECT_EQ(m.read_at("disk1.img", (volume_start + mft + 40ull) * 512, 1)[0], 0xAA);
}
