// Zeroing a run on a loop device of the test: the kernel's zeroing command,
// and writes where it is refused. The run is read once before, so a stale
// cached copy would show.
#include <gtest/gtest.h>
#include <vector>

#include "diskmodel/linux/zero_out.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

using testsupport::image_disk;

namespace {

constexpr uint32_t sectors = 8192;
// The run covers sectors 1001 to 5100 and leaves pattern on both sides. It starts at byte 512512,
// which is no multiple of 4096.
constexpr uint32_t first = 1001, count = 4100;

// Values run from 1 to 251 and are never 0, so a sector left unzeroed cannot pass for a zeroed
// one; sector 1001 holds 249.
uint8_t pattern(uint32_t lba) { return uint8_t(lba % 251 + 1); }

std::vector<uint8_t> read_all(stddisk& disk) {
    std::vector<uint8_t> buf(size_t(sectors) * 512);
    uint32_t done = 0;
    EXPECT_TRUE(disk.io(disk_read, 0, buf.data(), sectors, done));
    return buf;
}

// Counts sectors, not bytes: the first bad byte settles a sector, whether it lies in the run or
// beside it.
uint32_t wrong_sectors(const std::vector<uint8_t>& buf) {
    uint32_t wrong = 0;
    for (uint32_t s = 0; s < sectors; ++s) {
        const uint8_t want = s >= first && s < first + count ? 0 : pattern(s);
        for (size_t i = 0; i < 512; ++i)
            if (buf[size_t(s) * 512 + i] != want) {
                ++wrong;
                break;
            }
    }
    return wrong;
}

TEST(ZeroOutLoop, ZeroingCommandElseWrites) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the command refused" : "the command");
        uint32_t commands = 0;
        // Resetting on each pass makes the copy taken next the kernel's own call, not the lambda
        // of the pass before.
        zero_out_calls_in_use() = kernel_zero_out_calls();
        auto kernel = zero_out_calls_in_use().block_zero_out;
        zero_out_calls_in_use().block_zero_out = [&](int fd, uint64_t offset, uint64_t length) {
            // Counted before the refusal, so both passes expect exactly one command.
            ++commands;
            return !refused && kernel(fd, offset, length);
        };
        testsupport::temp_dir dir;
        {
            auto file = image_disk::create(dir.file("img"), sectors);
            std::vector<uint8_t> buf(size_t(sectors) * 512);
            for (uint32_t s = 0; s < sectors; ++s)
                std::fill_n(buf.begin() + size_t(s) * 512, 512, pattern(s));
            uint32_t done = 0;
            ASSERT_TRUE(file->io(disk_write, 0, buf.data(), sectors, done));
        }
        {
            testsupport::loop_device loop(dir.file("img"));
            auto dev = image_disk::open(loop.path());
            testsupport::fault_disk disk(*dev);
            (void)read_all(*dev);
            uint32_t done = 0;
            ASSERT_TRUE(disk.transfer(disk_zero, first, nullptr, count, done));
            EXPECT_EQ(done, count);
            EXPECT_EQ(commands, 1u);
            uint32_t written = 0;
            // Adds up sectors rather than calls, so the fallback may split its writes: 4100 when
            // refused, 0 when the command is taken.
            for (const auto& c : disk.log()) written += c.op == disk_write ? c.count : 0;
            EXPECT_EQ(written, refused ? count : 0u);
            EXPECT_EQ(wrong_sectors(read_all(*dev)), 0u) << "through the device";
            // The sync comes before the loop device goes away at the end of this block, because
            // the image file behind it is read next.
            ASSERT_TRUE(disk.transfer(disk_sync, 0, nullptr, 1, done));
        }
        auto file = image_disk::open(dir.file("img"));
        EXPECT_EQ(wrong_sectors(read_all(*file)), 0u) << "in the image behind it";
    }
    // The installed lambda refers to locals of the loop body, so it must not stay behind.
    zero_out_calls_in_use() = kernel_zero_out_calls();
}

}  // namespace
