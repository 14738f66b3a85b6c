// What the NT build of the model and the engine takes from the native calls
// rather than from Linux: the model's clock, the engine's timestamps, serial
// bytes and local time, and the unit paths of its internal errors.

#include "platform/nt/native_time.h"
#include "diskmodel/api/clock.h"
#include "platform/ntnative/testsupport/test_root.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/generic/fs.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/failure.h"
#include "resizer/testsupport/minimal_processor.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace ntnative;

namespace {

constexpr std::int64_t new_year_2026 = 1767225600;  // 2026-01-01 00:00:00 UTC

test_root fixed_clock_root(std::int32_t tz_minutes) {
    options o;
    o.fixed_clock = true;
    o.clock_seconds = new_year_2026;
    o.tz_minutes = tz_minutes;
    return test_root(o);
}

}  // namespace

TEST(NtBuild, ClocksReadTheSystemTime) {
    options o;
    o.fixed_clock = true;
    o.clock_seconds = new_year_2026;
    test_root root(o);

    // The model's clock: milliseconds of the system time (100 ns units since
    // 1601), in 32 bits.
    const std::uint64_t ticks = (134774ull * 86400 + new_year_2026) * 10000000ull;
    EXPECT_EQ(now_milliseconds(), static_cast<std::uint32_t>(ticks / 10000));
    EXPECT_GE(calls("ZwQuerySystemTime"), 1u);

    // The engine's timestamp of a processor that was given no clock.
    set_millisecond_clock(nullptr);
    resizer::SetTimestampClock(nullptr);
    resizer::testing::MinimalProcessor p;
    EXPECT_EQ(p.GetTimestamp(), static_cast<std::uint32_t>(new_year_2026));
}

TEST(NtBuild, SerialBytesComeFromTheSystemGenerator) {
    test_root root;
    const resizer::SerialSource source = resizer::SetSerialSource(nullptr);
    ASSERT_NE(source, nullptr);
    std::vector<unsigned char> bytes(4096, 0);
    const unsigned long before = calls("RtlRandom");
    source(bytes.data(), bytes.size());
    EXPECT_EQ(calls("RtlRandom") - before, bytes.size());
    int zero = 0;
    for (unsigned char b : bytes) zero += b == 0;
    EXPECT_LT(zero, 100);
}

// FAT entries carry the local time of the system's time zone.
TEST(NtBuild, FatTimesAreTheSystemsLocalTime) {
    const struct {
        const char* name;
        std::int32_t tz_minutes;
        std::uint16_t date, time;
    } rows[] = {
        {"UTC", 0, (46 << 9) | (1 << 5) | 1, 0},
        {"one hour east", 60, (46 << 9) | (1 << 5) | 1, 1 << 11},
        {"one hour west: the old year", -60, (45 << 9) | (12 << 5) | 31, 23 << 11},
    };
    resizer::SetTimestampClock(nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        test_root root = fixed_clock_root(r.tz_minutes);
        resizer::FAT32Processor fat;
        std::uint16_t date = 0, time = 0;
        fat.FatDateTime(date, time);
        EXPECT_EQ(date, r.date);
        EXPECT_EQ(time, r.time);
    }
}

// Internal errors name the engine's units with NT paths, as the texts the
// boot screen shows on the machine.
TEST(NtBuild, InternalErrorsNameTheirUnitsWithNtPaths) {
    testsupport::temp_dir dir;
    auto image = testsupport::image_disk::create(dir.file("disk.img"), 200);
    resizer::CancelFlag cancel{0};
    resizer::testing::MinimalProcessor proc;
    proc.Init(image.get(), 512, 50, 100, &cancel, nullptr, nullptr);
    std::vector<std::uint8_t> buffer(2 * 512);
    const resizer::EngineMessage* m =
        resizer::testing::FailureOf([&] { proc.ReadSectors(99, 2, buffer.data()); });
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->text, "Internal error: attempt to read outside partition in generic\\fs");
    m = resizer::testing::FailureOf([&] { proc.WriteSectors(100, 1, buffer.data()); });
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->text, "Internal error: attempt to write outside partition in generic\\fs");
}
