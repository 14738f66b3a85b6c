// The block-device disk through its kernel-call seam: the answers that loop
// devices never give (SCSI inquiry, identify data, geometry, odd sector
// sizes, a device that opens only read-only). The "device" is a file of the
// test, so nothing here needs a block device.
#include "diskmodel/linux/disk_u.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <linux/hdreg.h>
#include <cstring>

#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/tests/local_fixture.h"
#include "tools/testsupport/temp_dir.h"

namespace {

// Gives each test a local computer, a file of 64 sectors as the device and a table of calls whose
// answers the test can replace. The table is shared by the whole process, so replace an answer
// before the open() or operation that is to see it.
class DiskU : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir.file("dev")) << std::string(64 * 512, '\0');
        ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
        calls() = kernel_block_device_calls();
        // A file answers no block-device call; each test gives the answers
        // it needs.
        calls().size_512 = [this](int, unsigned long& units) {
            units = units_512;
            return true;
        };
        calls().scsi_inquiry = [](int, uint8_t*) { return false; };
        calls().sector_size = [](int, int&) { return false; };
        calls().geometry = [](int, hd_geometry&) { return false; };
        calls().identity = [](int, uint8_t*) { return false; };
    }
    void TearDown() override {
        // The disks go before the kernel's calls come back. Without the reset, the table would
        // keep lambdas that refer to this fixture after it is gone.
        destroy_local_computer();
        calls() = kernel_block_device_calls();
    }
    static block_device_calls& calls() { return block_device_calls_in_use(); }
    // Null when the disk is refused. A disk that opens is put on the local computer's list, which
    // owns it unless the test deletes it first.
    disk_u* open() { return static_cast<disk_u*>(create_linux_disk(dir.file("dev"))); }

    testsupport::temp_dir dir;
    unsigned long units_512 = 64;
};

TEST_F(DiskU, SectorSizeAndLastSector) {
    struct Row {
        int reported;  // 0: the call fails
        unsigned long units;
        uint32_t size, last;
    };
    // The size always comes in units of 512 bytes and is converted: 8000 * 512 / 2048 = 2000
    // sectors, so the last is 1999. A failed call, 256 and 65536 fall back to 512, while 32768 is
    // still taken: 4096000 / 32768 = 125 sectors.
    const Row rows[] = {
        {2048, 8000, 2048, 1999}, {4096, 8000, 4096, 999},   {1024, 8000, 1024, 3999},
        {512, 8000, 512, 7999},   {65536, 8000, 512, 7999},  {256, 8000, 512, 7999},
        {0, 8000, 512, 7999},     {32768, 8000, 32768, 124},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reported);
        units_512 = r.units;
        calls().sector_size = [r](int, int& size) {
            size = r.reported;
            return r.reported != 0;
        };
        disk_u* d = open();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->sector_size, r.size);
        EXPECT_EQ(d->last_sector, r.last);
        EXPECT_FALSE(d->size_beyond_reach);
        delete d;
    }
}

TEST_F(DiskU, RefusedWithoutSizeOrLocalComputer) {
    units_512 = 0;
    EXPECT_FALSE(open());
    units_512 = 64;
    calls().size_512 = [](int, unsigned long&) { return false; };
    EXPECT_FALSE(open());
    calls().size_512 = [](int, unsigned long& u) { return u = 64, true; };
    EXPECT_TRUE(open());
    // A count of 1 also shows that the two refused opens left nothing on the list.
    uint32_t disks = disk_list_count(*local_computer::instance());
    EXPECT_EQ(disks, 1u);
    destroy_local_computer();
    bool ok = true;
    // Built directly, since the constructor reports its refusal through ok and not through a null
    // pointer.
    disk_u orphan(dir.file("dev").c_str(), ok);
    EXPECT_FALSE(ok);
}

TEST_F(DiskU, Geometry) {
    struct Row {
        bool answers;
        uint8_t heads, sectors;
        uint32_t spt, last_head;
    };
    // 0 heads wrap to last head 255 (256 heads): no division by zero.
    const Row rows[] = {
        {true, 255, 63, 63, 254}, {true, 0, 63, 63, 255}, {true, 16, 0, 63, 15},
        {false, 255, 63, 63, 15}, {true, 4, 32, 32, 3},
    };
    units_512 = 1000000;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.heads) << "/" << int(r.sectors) << " " << r.answers);
        // The cylinder count of 1 is there to be ignored; the disk works out its cylinders from
        // its size.
        calls().geometry = [r](int, hd_geometry& g) {
            g.heads = r.heads;
            g.sectors = r.sectors;
            g.cylinders = 1;
            return r.answers;
        };
        disk_u* d = open();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->geometry.sector, r.spt);
        EXPECT_EQ(d->geometry.head, r.last_head);
        // The last cylinder is that of the last sector, 999999: with 255 heads and 63 sectors
        // 999999 / 255 / 63 = 62, and with the fallback of 16 heads and 63 sectors 992.
        EXPECT_EQ(d->geometry.cylinder, 999999u / (r.last_head + 1) / r.spt);
        delete d;
    }
}

// An INQUIRY answer: byte 1 bit 7 removable, byte 4 the additional length,
// vendor at 8-15 and product at 16-31, padded with blanks.
std::vector<uint8_t> inquiry(bool removable, uint8_t additional, const char* vendor, const char* product) {
    std::vector<uint8_t> r(256, 0);
    r[1] = removable ? 0x80 : 0;
    r[4] = additional;
    // Blanks cover both names, 8 + 16 bytes, and the names are then copied over them without their
    // ending zero.
    std::memset(r.data() + 8, ' ', 24);
    std::memcpy(r.data() + 8, vendor, std::strlen(vendor));
    std::memcpy(r.data() + 16, product, std::strlen(product));
    return r;
}

TEST_F(DiskU, ModelFromInquiryAndIdentify) {
    struct Row {
        const char* name;
        std::vector<uint8_t> response;  // empty: the inquiry fails
        const char* identify;           // null: no identify data
        bool kept;
        const char* model;  // null: no model text
    };
    // The answer is 5 bytes plus the additional length. 31 gives 36 bytes and covers the whole
    // product; 15 gives 20, so only product bytes 16 to 19 count and "DISK 1" becomes "DISK".
    // Identify data wins over the inquiry's names, and a removable device gives no disk at all.
    const Row rows[] = {
        {"plain", inquiry(false, 31, "VND", "DISK 1"), nullptr, true, "VND DISK 1"},
        {"part of the product", inquiry(false, 15, "VND", "DISK 1"), nullptr, true, "VND DISK"},
        {"removable", inquiry(true, 31, "VND", "DISK 1"), nullptr, false, nullptr},
        // Only 5 + 11 = 16 bytes are answered: the product is zeroed.
        {"short", inquiry(false, 11, "VND", "DISK 1"), nullptr, true, "VND"},
        {"identify", inquiry(false, 31, "VND", "DISK 1"), "ATA MODEL 7", true, "ATA MODEL 7"},
        {"no inquiry", {}, nullptr, true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<uint8_t> response = r.response;
        // The lambda holds its own copy of the response, which must be the full 256 bytes that
        // inquiry() builds.
        calls().scsi_inquiry = [response](int, uint8_t* out) {
            if (response.empty()) return false;
            std::memcpy(out, response.data(), 256);
            return true;
        };
        const char* identify = r.identify;
        calls().identity = [identify](int, uint8_t* record) {
            if (!identify) return false;
            // The model takes 40 bytes from byte 54, padded with blanks. It is stored in reading
            // order and expected back unchanged, so disk_u must not swap its byte pairs.
            std::memset(record + 54, ' ', 40);
            std::memcpy(record + 54, identify, std::strlen(identify));
            // A mark to recognize the record by when linux_ide() hands it back below.
            record[0] = 0x40;
            return true;
        };
        disk_u* d = open();
        EXPECT_EQ(d != nullptr, r.kept);
        if (!d) continue;
        if (r.model) {
            ASSERT_TRUE(d->model_text);
            EXPECT_EQ(*d->model_text, r.model);
        } else {
            EXPECT_FALSE(d->model_text);
        }
        EXPECT_EQ(d->linux_ide() != nullptr, identify != nullptr);
        if (identify) {
            EXPECT_EQ(d->linux_ide()[0], 0x40);
        }
        delete d;
    }
}

TEST_F(DiskU, OpenFallsBackToReadOnly) {
    int read_write_tries = 0;
    calls().open = [&](const char* path, int flags) {
        // O_RDONLY is 0 on Linux and can't be tested as a bit, so the access mode is masked out
        // and compared.
        if ((flags & O_ACCMODE) != O_RDONLY) {
            ++read_write_tries;
            errno = EACCES;
            return -1;
        }
        EXPECT_TRUE(flags & O_NONBLOCK);
        return ::open(path, flags | O_CLOEXEC);
    };
    disk_u* d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(read_write_tries, 1);
    EXPECT_FALSE(d->writable);
    // Equal to O_RDONLY means two things at once: the access is read-only, and the O_NONBLOCK used
    // for opening has been switched off again.
    EXPECT_EQ(fcntl(d->descriptor(), F_GETFL) & (O_NONBLOCK | O_ACCMODE), O_RDONLY);

    // With the read-only try failing as well there is nothing left to fall back to, and no disk is
    // made.
    calls().open = [](const char*, int) { return -1; };
    EXPECT_FALSE(open());
}

TEST_F(DiskU, IoOperations) {
    int rereads = 0;
    calls().reread_partitions = [&](int) { ++rereads; };
    disk_u* d = open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->writable);
    EXPECT_EQ(fcntl(d->descriptor(), F_GETFL) & O_NONBLOCK, 0);
    uint32_t done = 99;
    uint8_t buf[512 * 2] = {};
    // Operation codes that io doesn't know are refused.
    for (uint32_t op : {0u, 1u, 4u, 6u}) EXPECT_FALSE(d->io(op, 0, buf, 1, done)) << op;

    // A flush asks the kernel to read the tables again only after a write.
    EXPECT_TRUE(d->transfer(disk_flush, 0, nullptr, 1, done));
    EXPECT_EQ(rereads, 0);
    std::memset(buf, 0xA5, sizeof buf);
    // Sectors 62 and 63 are the last two of the 64, so this write just fits.
    ASSERT_TRUE(d->transfer(disk_write, 62, buf, 2, done));
    EXPECT_TRUE(d->modified);
    EXPECT_TRUE(d->transfer(disk_flush, 0, nullptr, 1, done));
    EXPECT_EQ(rereads, 1);
    EXPECT_FALSE(d->modified);
    // The flush before this one cleared modified, so this one finds nothing written and the count
    // stays at 1.
    EXPECT_TRUE(d->transfer(disk_flush, 0, nullptr, 1, done));
    EXPECT_EQ(rereads, 1);

    // A run past the end of the device transfers what is there.
    EXPECT_FALSE(d->io(disk_read, 63, buf, 2, done));
    // Sector 63 is the last, so one of the two sectors is transferred: the call fails, yet done
    // reports the part that worked.
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(buf[0], 0xA5);
    // Deleted while rereads, which the installed call refers to, is still alive.
    delete d;
}

// The machine's own roots, moved under the test's directory, each with a
// devfs disc of its own size: "/dev" is looked in first, and "/devfs" only
// when "/dev" gives no disk.
TEST_F(DiskU, MachineDisksAreLookedForUnderDevFirst) {
    namespace fs = std::filesystem;
    const device_discovery machine = machine_device_discovery();
    ASSERT_EQ(machine.devfs_roots.size(), 2u);
    // Takes the size from the file behind the descriptor, so the last sector found tells which
    // root the disk came from: 99 for /dev, 199 for /devfs.
    calls().size_512 = [](int fd, unsigned long& units) {
        struct stat st {};
        if (fstat(fd, &st) != 0) return false;
        units = static_cast<unsigned long>(st.st_size / 512);
        return true;
    };
    const std::map<std::string, uint32_t> sectors = {{"/dev", 100}, {"/devfs", 200}};
    const std::string machine_root = dir.file("machine");
    device_discovery moved;
    for (const std::string& root : machine.devfs_roots) {
        // A root without an entry in sectors stops the test here, before sectors.at() below would
        // throw.
        ASSERT_EQ(sectors.count(root), 1u) << root;
        moved.devfs_roots.push_back(machine_root + root);
        // Both roots get a discs directory but no disc yet, so /dev exists and is merely empty in
        // the first search.
        fs::create_directories(machine_root + root + "/discs");
        std::ofstream(machine_root + root + "/disk") << std::string(sectors.at(root) * 512, '\0');
    }
    auto add_disc = [&](const std::string& root) {
        fs::create_directories(machine_root + root + "/discs/disc0");
        fs::create_symlink(machine_root + root + "/disk", machine_root + root + "/discs/disc0/disc");
    };
    auto found_last_sector = [&]() -> uint32_t {
        // A new local computer for each search; disks found earlier would otherwise spoil the
        // count of 1.
        destroy_local_computer();
        local_computer* local = local_fixture::open_local(local_fixture::empty_setting());
        EXPECT_TRUE(enumerate_local_disks(moved));
        EXPECT_EQ(disk_list_count(*local), 1u);
        return local->first_disk ? local->first_disk->last_sector : 0;
    };
    add_disc("/devfs");
    EXPECT_EQ(found_last_sector(), 199u) << "with no disc under /dev, /devfs is looked in";
    // Now both roots hold a disc, and the count of 1 shows that /devfs is left out, not added
    // after /dev. Adding /dev first would have hidden the fallback.
    add_disc("/dev");
    EXPECT_EQ(found_last_sector(), 99u) << "/dev comes first";
}

}  // namespace
