/*
 * Checks what a disk records about itself: its defaults, the fit of its size to its geometry, its
 * model text and its measured speed. Each test sets the inputs of a null_disk by hand, such as a
 * BIOS block from ext_block, raw model bytes or transfers timed by a fake clock. The speed tests
 * depend on order: the timer starts, sectors are transferred, the clock moves, and then
 * update_speed decides whether enough of both has gone by.
 */
#include <gtest/gtest.h>
#include <string>

#include "diskmodel/disks/disk.h"
#include "tools/testsupport/null_disk.h"
#include "base/little_endian.h"
#include "tools/testsupport/fake_clock.h"
#include "tools/testsupport/scoped_env.h"

namespace {

// Zeroes the whole block first, so the sector count and the sector size are the sole nonzero input
// a test gives.
std::unique_ptr<bios_ext_block> ext_block(uint64_t sectors, uint16_t bytes_per_sector) {
    auto b = std::make_unique<bios_ext_block>();
    b->fill(0);
    put_le64(b->data() + bios_ext_sector_count_offset, sectors);
    put_le16(b->data() + bios_ext_bytes_per_sector_offset, bytes_per_sector);
    return b;
}

}  // namespace

TEST(DiskFields, ConstructionDefaults) {
    testsupport::null_disk d;
    EXPECT_EQ(d.sector_size, 512u);
    // The order is sector, head, cylinder; head and cylinder hold the last valid number, so this
    // is 63 sectors, 16 heads and 1 cylinder.
    EXPECT_EQ(d.geometry, (chs_address{63, 15, 0}));
    EXPECT_EQ(d.speed, 1u);
    EXPECT_TRUE(d.writable);
    EXPECT_EQ(d.unsupported_type(), 0xBB);
    EXPECT_EQ(d.lba_flag(), 2);
    EXPECT_EQ(d.msdos_size1(), 0u);
    EXPECT_TRUE(d.is_copied());
    d.set_unsupported_type(0x42);
    d.set_lba_flag(1);
    // The flags are zeroed after the save, so 0x42 and 1 can come back from the saved copy alone.
    d.save_disk_flags();
    d.set_unsupported_type(0);
    d.set_lba_flag(0);
    d.restore_disk_flags();
    EXPECT_EQ(d.unsupported_type(), 0x42);
    EXPECT_EQ(d.lba_flag(), 1);
}

TEST(DiskFields, FitSizeToGeometry) {
    const chs_address g{63, 15, 99};
    // 100 cylinders * 16 heads * 63 sectors - 1 = 100799, the last sector the geometry reaches.
    const uint32_t chs_last = 100u * 16 * 63 - 1;
    struct Row {
        const char* name;
        uint8_t sectors_per_track;
        bool block;
        uint64_t count;
        uint16_t bytes_per_sector;
        bool ok;
        uint32_t last;
        bool bios_size;
    };
    // The BIOS count matters when its sector size equals the disk's 512: a larger count raises the
    // last sector, a smaller one leaves it at 100799 but still sets is_bios_ext, and one beyond 32
    // bits is capped at 0xFFFFFFFF.
    const Row rows[] = {
        {"no sectors per track", 0, false, 0, 0, false, 0, false},
        {"no BIOS block", 63, false, 0, 0, true, chs_last, false},
        {"count beyond 32 bits", 63, true, 0x100000010ull, 512, true, 0xFFFFFFFF, true},
        {"larger count", 63, true, 2000000, 512, true, 1999999, true},
        {"smaller count", 63, true, 1000, 512, true, chs_last, true},
        {"other sector size", 63, true, 2000000, 4096, true, chs_last, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::null_disk d;
        d.geometry = g;
        d.geometry.sector = r.sectors_per_track;
        if (r.block) d.bios_ext_data = ext_block(r.count, r.bytes_per_sector);
        EXPECT_EQ(d.fit_size_to_geometry(), r.ok);
        if (!r.ok) continue;
        EXPECT_EQ(d.last_sector, r.last);
        EXPECT_EQ(d.fitted_last_sector, r.last);
        // Stays at the size by geometry even when the BIOS count raises last_sector.
        EXPECT_EQ(d.msdos_size1(), chs_last);
        EXPECT_EQ(d.is_bios_ext(), r.bios_size);
        // A raised last sector moves the last cylinder with it: 1999999 / 16 / 63 = 1984.
        EXPECT_EQ(d.geometry.cylinder, r.last == chs_last ? 99u : r.last / 16 / 63);
    }
}

TEST(DiskFields, SetModelCollapsesBlanksAndControls) {
    struct Row {
        std::string in;
        const char* want;  // null: no model text
    };
    // Explicit lengths keep the embedded zero bytes, where a plain literal would end at the first.
    // The literal with \x1f is split so that the A after it isn't read as another hex digit.
    const Row rows[] = {
        {"  VENDOR  \t MODEL X ", "VENDOR MODEL X"},
        {std::string("ACME\0\0DISK 9", 12), "ACME DISK 9"},
        {std::string("\x01\x1f"
                     "A\n\rB  ",
                     7),
         "A B"},
        {"ONE", "ONE"},
        {"    ", nullptr},
        {std::string("\0\0", 2), nullptr},
        {"", nullptr},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    // One disk serves all rows, so the blank row after "ONE" also shows that an earlier model text
    // is cleared.
    testsupport::null_disk d;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        d.set_model(reinterpret_cast<const uint8_t*>(r.in.data()), uint32_t(r.in.size()));
        if (r.want) {
            ASSERT_TRUE(d.model_text.has_value());
            EXPECT_EQ(*d.model_text, r.want);
        } else {
            EXPECT_FALSE(d.model_text.has_value());
        }
    }
}

TEST(DiskFields, SpeedMeasurement) {
    // The measurement as built for use: at least 550 ms.
    testsupport::scoped_env floor("DA_SPEED_TEST_MS", nullptr);
    testsupport::fake_clock clock(5000);
    testsupport::null_disk d;
    d.io_result = true;
    std::vector<uint8_t> buf(200 * 512);
    uint32_t done = 0;

    EXPECT_TRUE(update_speed(d, false)) << "timer not running";

    start_speed_timer(d);
    d.transfer(disk_read, 0, buf.data(), 99, done);
    clock.advance(600);
    EXPECT_FALSE(update_speed(d, false)) << "99 sectors are too few";
    d.transfer(disk_read, 0, buf.data(), 1, done);
    // Set back from 600 ms: with 99 + 1 = 100 sectors the count now suffices, and time alone holds
    // the result back.
    clock.set(5000 + 400);
    EXPECT_FALSE(update_speed(d, false)) << "under 550 ms";
    clock.set(5000 + 640);
    EXPECT_TRUE(update_speed(d, true));
    // 51200 bytes in 640 ms give 80000 bytes per second.
    EXPECT_EQ(d.speed, 100u * 512 * 1000 / 640);
    EXPECT_EQ(d.timer_start, 0u) << "stopped";

    // A written disk measures nothing: true from 550 ms on.
    const uint32_t speed = d.speed;
    // The write comes before the timer starts and still rules out a measurement. The 200 sectors
    // read in 550 ms would otherwise give 186181, but the speed stays at 80000.
    d.transfer(disk_write, 0, buf.data(), 1, done);
    start_speed_timer(d);
    d.transfer(disk_read, 0, buf.data(), 200, done);
    clock.advance(549);
    EXPECT_FALSE(update_speed(d, false));
    clock.advance(1);
    EXPECT_TRUE(update_speed(d, false));
    EXPECT_EQ(d.speed, speed);
}

// Test runs shorten the measurement through DA_SPEED_TEST_MS; anything but a
// whole number from 1 to 549 leaves it at 550 ms.
TEST(DiskFields, SpeedMeasurementFloorFromTheEnvironment) {
    const struct {
        const char* value;
        uint32_t floor;
    } rows[] = {{nullptr, 550}, {"20", 20}, {"1", 1},      {"549", 549}, {"550", 550}, {"9000", 550},
                {"0", 550},     {"", 550},  {"20ms", 550}, {"-5", 550},  {"abc", 550}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value ? r.value : "(unset)");
        testsupport::scoped_env floor("DA_SPEED_TEST_MS", r.value);
        EXPECT_EQ(speed_measurement_floor_ms(), r.floor);

        // update_speed keeps to it.
        testsupport::fake_clock clock(5000);
        testsupport::null_disk d;
        d.io_result = true;
        std::vector<uint8_t> buf(200 * 512);
        uint32_t done = 0;
        start_speed_timer(d);
        d.transfer(disk_read, 0, buf.data(), 200, done);
        // One millisecond short of the floor; for a floor of 1 the clock doesn't move at all. The
        // 200 sectors are above the minimum count, so only time decides.
        clock.advance(r.floor - 1);
        EXPECT_FALSE(update_speed(d, false));
        clock.advance(1);
        EXPECT_TRUE(update_speed(d, true));
        EXPECT_EQ(d.speed, 200u * 512 * 1000 / r.floor);
    }
}
