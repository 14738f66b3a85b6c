// The local computer over loop devices that the tests attach themselves,
// found through fake devfs trees in the test's own directory.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/linux/disk_u.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/tests/devfs_tree.h"
#include "diskmodel/tests/local_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"

namespace {

using devfs_test::devfs_tree;
using devfs_test::link_kind;

// Must stand directly in the test body: GTEST_SKIP returns from the function it is in, so inside a
// helper the test itself would go on.
#define SKIP_WITHOUT_LOOP_DEVICES() \
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why

// blockdev --getsz counts units of 512 bytes whatever the device's sector size, so callers divide
// by sector_size / 512 to get the device's own sectors.
uint64_t getsz(const std::string& device) {
    auto r = testsupport::run_command({"blockdev", "--getsz", device});
    EXPECT_EQ(r.status, 0);
    return std::strtoull(r.out.c_str(), nullptr, 10);
}

// truncate sets the length without writing data, so even an image of 3 TiB takes almost no space.
// Used again on the same name, it only changes the length.
std::string sparse_image(const testsupport::temp_dir& dir, const std::string& name, uint64_t bytes) {
    std::string path = dir.file(name);
    EXPECT_EQ(testsupport::run_command({"truncate", "-s", std::to_string(bytes), path}).status, 0);
    return path;
}

// Returns the first disk whose system name contains the text, or null. The name is copied through
// its iterators into a string so that it can be searched.
stddisk* disk_named(const da_computer& c, const std::string& part) {
    for (stddisk* d = c.first_disk; d; d = d->next)
        if (std::string(d->system_name.begin(), d->system_name.end()).find(part) != std::string::npos)
            return d;
    return nullptr;
}

struct enumeration_tree {
    // Declared first and therefore destroyed last: the loop devices and the tree go before the
    // directory that holds their files.
    testsupport::temp_dir dir;
    std::string f = dir.file("f.img");
    // Pointers, because a loop device can be attached only after its image exists, and the images
    // are made in the constructor body.
    std::unique_ptr<testsupport::loop_device> l1, l2, l3;
    std::unique_ptr<devfs_tree> tree;

    enumeration_tree() {
        testsupport::image_disk::create(f, tables_test::image_sectors);
        EXPECT_TRUE(tables_test::sfdisk_apply(f, tables_test::fixture_f));
        l1 = std::make_unique<testsupport::loop_device>(f);
        l2 = std::make_unique<testsupport::loop_device>(sparse_image(dir, "l2.img", 64ull << 20), 4096);
        l3 = std::make_unique<testsupport::loop_device>(sparse_image(dir, "l3.img", 8ull << 20));
        tree = std::make_unique<devfs_tree>(dir.file("T"));
        // The four numbers of an entry are host, bus, target and lun: 1, 0, 2, 0 with the SCSI
        // kind becomes /scsi/host1/bus0/target2/lun0.
        tree->add({"disc0", link_kind::ide, 0, 0, 0, 0, l1->path()});
        tree->add({"disc1", link_kind::scsi, 1, 0, 2, 0, l2->path()});
        tree->add({"disc3", link_kind::directory, 0, 0, 0, 0, l3->path()});
        // Not disc entries: never opened, whatever they link to.
        for (const char* name : {"disc", "discX", "disc2a"})
            tree->add({name, link_kind::directory, 0, 0, 0, 0, l3->path()});
        // A node of the machine's disk major: the fence refuses it before
        // any open, and the enumeration goes on.
        EXPECT_EQ(mknod(dir.file("node").c_str(), S_IFBLK | 0600, makedev(8, 240)), 0);
        // The name disc4 is a proper disc entry, so only the refusal of its node keeps it out of
        // the list.
        tree->add({"disc4", link_kind::directory, 0, 0, 0, 0, dir.file("node")});
    }
};

TEST(LocalDevices, EnumerationFindsKindsSizesAndGeometry) {
    SKIP_WITHOUT_LOOP_DEVICES();
    enumeration_tree t;
    local_computer* c = local_fixture::open_local(t.tree->setting());
    ASSERT_TRUE(c);
    // disc0, disc1 and disc3 remain. The gap at disc2 does not end the search.
    EXPECT_EQ(disk_list_count(*c), 3u);
    struct Row {
        const char* where;
        const std::string& device;
        uint32_t kind, host, bus, target, sector_size;
    };
    // The interface and its numbers come from where the disc entry links to. A plain directory
    // names no bus, so disc3 has the unknown kind and zeros.
    const Row rows[] = {
        {"/ide/host0/bus0/target0/lun0/disc", t.l1->path(), stddisk::iface_ide, 0, 0, 0, 512},
        {"/scsi/host1/bus0/target2/lun0/disc", t.l2->path(), stddisk::iface_scsi, 1, 0, 2, 4096},
        {"/discs/disc3/disc", t.l3->path(), stddisk::iface_unknown, 0, 0, 0, 512},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        stddisk* d = disk_named(*c, r.where);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->iface_kind, r.kind);
        EXPECT_EQ(d->iface_host, r.host);
        EXPECT_EQ(d->iface_bus, r.bus);
        EXPECT_EQ(d->iface_target, r.target);
        EXPECT_EQ(d->sector_size, r.sector_size);
        // The sum is made in 64 bits so that a last sector of 0xFFFFFFFF would not wrap to 0. For
        // the second device, 64 MiB are 131072 units of 512 bytes, and divided by 8 they give
        // 16384 sectors.
        EXPECT_EQ(uint64_t(d->last_sector) + 1, getsz(r.device) / (r.sector_size / 512));
        // Loop devices answer no geometry: the default stays.
        EXPECT_EQ(head_count(d->geometry), 16u);
        EXPECT_EQ(d->geometry.sector, 63u);
        EXPECT_TRUE(d->present);
        EXPECT_TRUE(d->writable);
    }
    destroy_local_computer();
    EXPECT_FALSE(local_computer::instance());
}

// The dump of the same tree: one disk line per device, and the partitions
// of the sfdisk-made disk as sfdisk lists them.
TEST(LocalDevices, DumpOfADevfsTree) {
    SKIP_WITHOUT_LOOP_DEVICES();
    enumeration_tree t;
    const std::string dactl = testsupport::tool_path("dactl");
    // Checked on its own so that a tool that was not built fails with its path.
    ASSERT_EQ(access(dactl.c_str(), X_OK), 0) << dactl;
    auto r = testsupport::run_command({dactl, "--devroot", t.tree->root(), "--dump"});
    ASSERT_EQ(r.status, 0) << r.out;

    // A multiset, because the order of the disk lines is not part of the check, while two equal
    // lines must still count as two.
    std::multiset<std::string> disks;
    std::vector<tables_test::dumped_partition> parts;
    std::map<uint32_t, uint32_t> disk_sizes;
    std::istringstream in(r.out);
    std::string line;
    // Stays 0 until the disk line with the size of the sfdisk image is read. Partition lines count
    // only for that disk, so its disk line has to come before them.
    uint32_t l1_number = 0;
    while (std::getline(in, line)) {
        unsigned n, ss, heads, spt;
        unsigned long long sectors;
        if (std::sscanf(line.c_str(), "disk %u sectors=%llu sector_size=%u heads=%u spt=%u", &n, &sectors,
                        &ss, &heads, &spt) == 5) {
            disks.insert(std::to_string(sectors) + "/" + std::to_string(ss) + "/" + std::to_string(heads) +
                         "/" + std::to_string(spt));
            if (sectors == tables_test::image_sectors) l1_number = n;
            continue;
        }
        unsigned disk, id, begin, size, type, active;
        // The type is read as hexadecimal. %*u reads the fs value without storing it, which is why
        // a full match returns 6 and not 7.
        if (std::sscanf(line.c_str(), "part disk=%u id=%u begin=%u size=%u type=%x fs=%*u active=%u", &disk,
                        &id, &begin, &size, &type, &active) == 6 &&
            disk == l1_number)
            parts.push_back({0, begin, size, type, active == 1});
    }
    // The second and third devices both have 16384 sectors; only the sector size keeps their
    // entries apart.
    std::multiset<std::string> expected = {
        std::to_string(getsz(t.l1->path())) + "/512/16/63",
        std::to_string(getsz(t.l2->path()) / 8) + "/4096/16/63",
        std::to_string(getsz(t.l3->path())) + "/512/16/63",
    };
    EXPECT_EQ(disks, expected) << r.out;

    std::vector<tables_test::dumped_partition> want;
    for (auto p : tables_test::sfdisk_dump(t.f).parts) {
        if (p.type == 0x05) continue;  // the extended container is no partition of the model
        // The dump gives the model's ids and not sfdisk's partition numbers, so the number is 0 on
        // both sides and the comparison rests on begin, size, type and the active flag.
        p.number = 0;
        want.push_back(p);
    }
    // Vectors are compared, so the partitions must also come in sfdisk's order.
    EXPECT_EQ(parts, want) << r.out;
}

// An IDE disk is kept if its media file says exactly "disk" with a line end, or if it has no media
// file. Any other content, even "disk" without the line end, drops it.
TEST(LocalDevices, IdeMediaDecideWhatIsADisk) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    testsupport::loop_device loop(sparse_image(dir, "d.img", 4ull << 20));
    struct Row {
        const char* name;
        unsigned host, bus, target;
        // The drive letter whose media file should decide. Each host takes four letters, so host 1
        // with target 1 is 1 * 4 + 1 = 5 places after 'a', which is 'f'.
        char letter;
        const char* media;  // null: no media file
        bool kept;
    };
    const Row rows[] = {
        {"cdrom", 0, 0, 0, 'a', "cdrom\n", false},
        {"disk", 0, 0, 0, 'a', "disk\n", true},
        {"no media file", 0, 0, 0, 'a', nullptr, true},
        {"disk without newline", 0, 0, 0, 'a', "disk", false},
        {"host 1 target 1 is hdf", 1, 0, 1, 'f', "tape\n", false},
        {"hdf as a disk", 1, 0, 1, 'f', "disk\n", true},
    };
    int i = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a tree of its own, T0, T1 and so on, so no media file of an earlier row
        // can answer for it.
        devfs_tree tree(dir.file('T' + std::to_string(i++)));
        tree.add({"disc0", link_kind::ide, r.host, r.bus, r.target, 0, loop.path()});
        // Every other drive letter names a CD-ROM: only the right file counts.
        for (char l = 'a'; l <= 'h'; ++l)
            if (l != r.letter) tree.media(l, l == 'a' && r.letter != 'a' ? "disk\n" : "cdrom\n");
        // In the rows for hdf, hda says "disk", so code that looked at hda would wrongly keep the
        // tape. In the row without a media file, the other seven letters have one and must not be
        // consulted.
        if (r.media) tree.media(r.letter, r.media);
        local_computer* c = local_fixture::open_local(tree.setting());
        ASSERT_TRUE(c);
        ASSERT_EQ(disk_list_count(*c), r.kept ? 1u : 0u);
        if (r.kept) {
            EXPECT_EQ(c->first_disk->iface_kind, stddisk::iface_ide);
            EXPECT_EQ(c->first_disk->iface_host, r.host);
            EXPECT_EQ(c->first_disk->iface_target, r.target);
        }
        // The local computer is created only once, so it has to go before the next row, and it
        // goes while its tree still exists.
        destroy_local_computer();
    }
}

TEST(LocalDevices, SectorSizesOfLoopDevices) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    // Tests that make a disk directly with create_linux_disk open the local computer first.
    ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
    for (uint32_t size : {512u, 1024u, 2048u, 4096u}) {
        SCOPED_TRACE(size);
        // Not a multiple of every sector size: the count rounds down.
        testsupport::loop_device loop(sparse_image(dir, 's' + std::to_string(size), 12ull << 20), size);
        stddisk* d = create_linux_disk(loop.path());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->sector_size, size);
        // 12 MiB are 24576 units of 512 bytes. With sectors of 4096 bytes that is 24576 / 8 = 3072
        // sectors, so the last one is 3071.
        EXPECT_EQ(uint64_t(d->last_sector), getsz(loop.path()) / (size / 512) - 1);
        // The cylinder is the number, counted from 0, of the one holding the last sector: 3071 /
        // 16 / 63 gives 3, and 24575 with 512-byte sectors gives 24.
        EXPECT_EQ(d->geometry.cylinder, d->last_sector / 16 / 63);
        // Deleted inside the loop because the loop device is detached at the end of each pass.
        delete d;
    }
    destroy_local_computer();
}

TEST(LocalDevices, WriteAtTheLastSectorOfA4096ByteDevice) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
    testsupport::loop_device loop(sparse_image(dir, "big.img", 64ull << 20), 4096);
    stddisk* d = create_linux_disk(loop.path());
    ASSERT_TRUE(d);
    std::vector<uint8_t> sector(4096);
    // The pattern repeats only every 256 bytes, so data shifted by fewer bytes would not compare
    // equal.
    for (size_t i = 0; i < sector.size(); ++i) sector[i] = uint8_t(i * 7 + 1);
    uint32_t done = 0;
    ASSERT_TRUE(d->transfer(disk_write, d->last_sector, sector.data(), 1, done));
    EXPECT_EQ(done, 1u);
    // dd reads the device itself at byte last * 4096.
    std::string out = dir.file("out");
    // dd counts skip in blocks of bs, so the model's sector number can be passed unchanged. The
    // device has 16384 sectors, so this is sector 16383, at byte 67104768.
    auto r = testsupport::run_command({"dd", "if=" + loop.path(), "of=" + out, "bs=4096",
                                       "skip=" + std::to_string(d->last_sector), "count=1", "status=none"});
    ASSERT_EQ(r.status, 0);
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, sector);
    // Past the end nothing is transferred.
    EXPECT_FALSE(d->io(disk_read, d->last_sector + 1, sector.data(), 1, done));
    // done still held 1 from the write, so the 0 shows that a failed call sets it too.
    EXPECT_EQ(done, 0u);
    destroy_local_computer();
}

TEST(LocalDevices, ReadOnlyDeviceFailsWritesThroughTheQuestion) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
    testsupport::loop_device loop(sparse_image(dir, "ro.img", 4ull << 20), 512, true);
    stddisk* d = create_linux_disk(loop.path());
    ASSERT_TRUE(d);
    // The kernel lets a read-only loop device open for writing; only the
    // write itself fails.
    EXPECT_TRUE(d->writable);
    std::vector<uint8_t> sector(512, 0x5A);
    uint32_t done = 0;
    EXPECT_TRUE(d->transfer(disk_read, 0, sector.data(), 1, done));
    testsupport::hook_recorder rec;
    // Scripts a single answer, io_abort. The one recorded call below shows that the failed write
    // asks once and that the answer ends it without another try.
    rec.script("io_error_hook", {io_abort});
    EXPECT_FALSE(d->transfer(disk_write, 5, sector.data(), 1, done));
    ASSERT_EQ(rec.calls_of("io_error_hook").size(), 1u);
    // The question names the operation and the sector, so the hook can tell a failed write at
    // sector 5 from a failed read.
    EXPECT_EQ(rec.calls_of("io_error_hook")[0].args[1], uint32_t(disk_write));
    EXPECT_EQ(rec.calls_of("io_error_hook")[0].args[2], 5u);
    destroy_local_computer();
}

// BIOS numbers on the devices found: the command line lists B's sector-0
// CRC first, so B is drive 0x80 and A drive 0x81.
TEST(LocalDevices, BiosNumbersOfLoopDisks) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    std::string a = sparse_image(dir, "a.img", 8ull << 20), b = sparse_image(dir, "b.img", 8ull << 20);
    // The images are equal apart from their first byte. Without these marks both sectors would
    // have the same CRC and nothing could tell the disks apart. The marks must be written before
    // the CRCs for the command line are taken.
    std::vector<uint8_t> sector0(512, 0);
    sector0[0] = 'A';
    tables_test::write_sector(a, 0, sector0);
    sector0[0] = 'B';
    tables_test::write_sector(b, 0, sector0);
    testsupport::loop_device la(a), lb(b);
    devfs_tree tree(dir.file("T"));
    // A comes first in the tree but second on the command line, so numbers handed out in the order
    // of discovery would fail the checks below.
    tree.add({"disc0", link_kind::scsi, 0, 0, 0, 0, la.path()});
    tree.add({"disc1", link_kind::scsi, 0, 0, 1, 0, lb.path()});
    tree.cmdline("quiet mbrcrcs=" + devfs_test::python_crc(b) + "," + devfs_test::python_crc(a) + "\n");
    tree.memory(devfs_test::bios_table(2));
    local_computer* c = local_fixture::open_local(tree.setting());
    ASSERT_TRUE(c);
    stddisk* da = disk_named(*c, "target0");
    stddisk* db = disk_named(*c, "target1");
    ASSERT_TRUE(da && db);
    EXPECT_TRUE(da->has_bios_number && db->has_bios_number);
    EXPECT_EQ(db->bios_number, 0x80);
    EXPECT_EQ(da->bios_number, 0x81);
    // The BIOS geometry comes in; the size stays the device's.
    EXPECT_EQ(head_count(db->geometry), 255u);
    EXPECT_EQ(db->geometry.sector, 63u);
    EXPECT_EQ(uint64_t(db->last_sector) + 1, getsz(lb.path()));
    EXPECT_EQ(head_count(da->geometry), 16u);
    EXPECT_EQ(da->geometry.sector, 32u);
    EXPECT_EQ(uint64_t(da->last_sector) + 1, getsz(la.path()));
    destroy_local_computer();
}

// A 32-bit last sector names at most 2^32 sectors: larger devices stop there
// and are marked as beyond the model's reach.
TEST(LocalDevices, DevicesBeyondAThirtyTwoBitLastSector) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
    struct Row {
        const char* name;
        uint64_t bytes;
        uint32_t sector_size;
        uint32_t last;
        bool beyond;
    };
    // The limit lies exactly at 2 TiB: divided by 512 that is 2^32 sectors, whose last is
    // 0xFFFFFFFF and still fits. One sector more sets the mark while the last sector stays the
    // same. With 4096-byte sectors, 3 TiB are only 805306368 sectors and fit easily.
    const uint64_t tib = 1ull << 40;
    const Row rows[] = {
        {"3 TiB", 3 * tib, 512, 0xFFFFFFFFu, true},
        {"2 TiB + 512", 2 * tib + 512, 512, 0xFFFFFFFFu, true},
        {"2 TiB", 2 * tib, 512, 0xFFFFFFFFu, false},
        {"3 TiB of 4096-byte sectors", 3 * tib, 4096, uint32_t(3 * tib / 4096 - 1), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row uses the same file name. The previous loop device is gone by then, so the
        // image can simply take its new length.
        testsupport::loop_device loop(sparse_image(dir, "huge.img", r.bytes), r.sector_size);
        stddisk* d = create_linux_disk(loop.path());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->last_sector, r.last);
        EXPECT_EQ(d->size_beyond_reach, r.beyond);
        // The disk goes before the loop device beneath it, which is detached at the end of the
        // pass.
        delete d;
    }
    destroy_local_computer();
}

}  // namespace
