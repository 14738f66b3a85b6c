// Zeroing a run of sectors: an image file zeroed by its file system (zero-
// range, else a punched hole), a block device by its zeroing command (seen
// here through the block-device class's kernel seam), and every disk that
// cannot by written zeros. Each way must leave exactly the run reading as
// zeros and its neighbours as they were.
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/falloc.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/linux/device_enumeration.h"
#include "diskmodel/linux/disk_u.h"
#include "diskmodel/linux/zero_out.h"
#include "diskmodel/tests/local_fixture.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace zero_out_test {

using testsupport::fault_disk;
using testsupport::image_disk;

namespace {

constexpr uint32_t sectors = 4096;              // 2 MiB: a run over several file-system blocks
constexpr uint32_t first = 1001, count = 2050;  // neither end on a 4 KiB boundary

// The result is 1 to 251, never the 0 that marks a zeroed sector. Neighbouring sectors differ too,
// so data that moved by a sector shows up.
uint8_t pattern(uint32_t lba) { return uint8_t(lba % 251 + 1); }

void fill_pattern(stddisk& disk) {
    std::vector<uint8_t> buf(size_t(sectors) * 512);
    for (uint32_t s = 0; s < sectors; ++s) std::fill_n(buf.begin() + size_t(s) * 512, 512, pattern(s));
    uint32_t done = 0;
    ASSERT_TRUE(disk.io(disk_write, 0, buf.data(), sectors, done));
}

// Every sector of [first, first + count) reads as zeros, every other one
// keeps its pattern. Reads go through the disk (and its cache) after the
// disk read the run once before the zeroing.
void expect_run_zeroed(stddisk& disk) {
    std::vector<uint8_t> buf(size_t(sectors) * 512);
    uint32_t done = 0;
    ASSERT_TRUE(disk.io(disk_read, 0, buf.data(), sectors, done));
    uint32_t wrong = 0, first_wrong = 0;
    for (uint32_t s = 0; s < sectors; ++s) {
        const uint8_t want = s >= first && s < first + count ? 0 : pattern(s);
        for (size_t i = 0; i < 512; ++i)
            if (buf[size_t(s) * 512 + i] != want) {
                // Keeps the lowest bad sector for the message; the break below makes the count one
                // of sectors, not bytes.
                if (wrong++ == 0) first_wrong = s;
                break;
            }
    }
    EXPECT_EQ(wrong, 0u) << "first wrong sector " << first_wrong;
}

// Sums the sectors of the logged calls with this operation, so the result does not depend on how a
// run was split into calls.
uint32_t ops_of(const fault_disk& d, uint32_t op) {
    uint32_t n = 0;
    for (const auto& c : d.log()) n += c.op == op ? c.count : 0;
    return n;
}

// Puts the kernel's calls back after every test, also when an ASSERT ended it early. The lambdas
// the tests install capture locals by reference and would dangle in the next test.
class ZeroOut : public ::testing::Test {
protected:
    void TearDown() override { zero_out_calls_in_use() = kernel_zero_out_calls(); }
};

TEST_F(ZeroOut, ImageFileEveryWay) {
    struct Row {
        const char* name;
        bool zero_range, punch_hole;  // the file system takes the mode
        bool writes;                  // the zeros go as writes
    };
    const Row rows[] = {
        {"zero-range", true, true, false},
        {"hole where zero-range is refused", false, true, false},
        {"writes where the file system takes neither", false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<int> modes;
        // Notes each mode tried and checks its byte range, 512512 for 1049600 bytes, before the
        // row decides whether the mode is taken. The first two rows expect no writes at all, the
        // last one expects the whole run written.
        zero_out_calls_in_use().allocate = [&](int fd, int mode, off_t offset, off_t length) {
            modes.push_back(mode);
            EXPECT_EQ(offset, off_t(first) * 512);
            EXPECT_EQ(length, off_t(count) * 512);
            // A mode without the zero-range bit is taken to be the punched hole.
            const bool takes = mode & FALLOC_FL_ZERO_RANGE ? row.zero_range : row.punch_hole;
            if (!takes) return errno = EOPNOTSUPP, -1;
            // A mode the row accepts goes to the real fallocate, so the sectors checked below were
            // zeroed by the file system of the temporary directory.
            return fallocate(fd, mode, offset, length);
        };
        testsupport::temp_dir dir;
        auto img = image_disk::create(dir.file("img"), sectors);
        // The pattern goes straight to the image, before the fault disk is put over it, so the log
        // and write counter below hold the zeroing alone.
        fill_pattern(*img);
        fault_disk disk(*img);
        uint32_t done = 0;
        ASSERT_TRUE(disk.transfer(disk_zero, first, nullptr, count, done));
        EXPECT_EQ(done, count);
        // The counter goes up by the 2050 sectors of the run whichever way they were zeroed.
        EXPECT_EQ(disk.write_counter, count);
        EXPECT_TRUE(disk.unsynced) << "a zeroed run waits for the sync like a written one";
        EXPECT_EQ(ops_of(disk, disk_write), row.writes ? count : 0u);
        // Without this flag a zero-range reaching past the end would lengthen the file, and the
        // kernel refuses a punched hole that lacks it.
        for (int mode : modes) EXPECT_TRUE(mode & FALLOC_FL_KEEP_SIZE);
        expect_run_zeroed(*img);
        struct stat st {};
        ASSERT_EQ(stat(dir.file("img").c_str(), &st), 0);
        EXPECT_EQ(uint64_t(st.st_size), uint64_t(sectors) * 512) << "the image keeps its size";
    }
}

// Makes the zeroing itself fail, so each run falls back to writes, and compares the result and the
// sector count with what the scripted answers should give.
TEST_F(ZeroOut, RunsTheDiskCannotZeroAreWrittenWithTheQuestionsOfAWrite) {
    struct Row {
        const char* name;
        uint32_t lba, n;
        uint32_t write_fault;  // sector whose write fails always, or none
        std::vector<uint32_t> answers;
        bool result;
        // Sectors reported as done. A skipped sector counts, so answer 2 still gives 2050. Answer
        // 1 at sector 1008 gives 7, for sectors 1001 to 1007. The run from 4094 gives 2, because
        // the disk ends after sector 4095.
        uint32_t done;
    };
    const uint32_t none = 0xFFFFFFFF;
    const Row rows[] = {
        {"refused, written", first, count, none, {}, true, count},
        {"a failing sector skipped", first, count, first + 7, {2}, true, count},
        {"a failing sector aborts", first, count, first + 7, {1}, false, 7},
        {"past the end", sectors - 2, 4, none, {1}, false, 2},
        {"nothing", first, 0, none, {}, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::temp_dir dir;
        auto img = image_disk::create(dir.file("img"), sectors);
        fill_pattern(*img);
        fault_disk disk(*img);
        // The zeroing fails at the first sector of the run every time, which leaves writing as the
        // only way.
        disk.fail(disk_zero, row.lba, fault_disk::always);
        if (row.write_fault != none) disk.fail(disk_write, row.write_fault, fault_disk::always);
        testsupport::hook_recorder hooks;
        hooks.script("io_error_hook", row.answers);
        // Starts at a value no row expects, so the empty run has to set it to 0 itself.
        uint32_t done = 99;
        EXPECT_EQ(disk.transfer(disk_zero, row.lba, nullptr, row.n, done), row.result);
        EXPECT_EQ(done, row.done);
        if (row.n == 0) {
            // A run of no sectors must not reach the disk, neither as a zeroing nor as a write.
            EXPECT_TRUE(disk.log().empty());
            continue;
        }
        // Only the write of the failing sector is put to the user.
        for (const auto& q : hooks.calls_of("io_error_hook")) EXPECT_EQ(q.args[1], uint32_t(disk_write));
        // Only the plain fallback row gets this far. With a skipped sector, 1008 keeps its pattern
        // and the check would fail; the aborted and overlong runs return false.
        if (row.result && row.write_fault == none) expect_run_zeroed(*img);
    }
}

// With redirection on, logical sector 0 lives in physical sector 1. Zeroing three logical sectors
// from 0 must therefore clear physical 1 and 2 and leave physical 0 and 3 alone.
TEST_F(ZeroOut, RedirectedSectorZeroIsZeroedWhereItLives) {
    testsupport::temp_dir dir;
    auto img = image_disk::create(dir.file("img"), sectors);
    fill_pattern(*img);
    fault_disk disk(*img);
    disk.set_mbr_redirected(true);
    uint32_t done = 0;
    ASSERT_TRUE(disk.transfer(disk_zero, 0, nullptr, 3, done));
    std::vector<uint8_t> buf(4 * 512);
    // Reads the image underneath, not the redirecting disk, so the buffer offsets are physical:
    // byte 512 begins physical sector 1.
    ASSERT_TRUE(img->io(disk_read, 0, buf.data(), 4, done));
    EXPECT_EQ(buf[0], pattern(0)) << "physical sector 0 is not the disk's";
    EXPECT_EQ(buf[512], 0) << "logical sector 0";
    EXPECT_EQ(buf[1024], 0) << "logical sector 2";
    EXPECT_EQ(buf[1536], pattern(3));
}

// Runs the block-device class on an ordinary file by replacing the kernel calls it makes. The file
// is written before anything opens it, and the fixture's directory outlives both passes of the
// test.
class ZeroOutBlockDevice : public ZeroOut {
protected:
    void SetUp() override {
        write_device_file();
        ASSERT_TRUE(local_fixture::open_local(local_fixture::empty_setting()));
        block_device_calls_in_use() = kernel_block_device_calls();
        // The "device" is a file of the test: it answers only the size.
        block_device_calls_in_use().size_512 = [](int, unsigned long& units) {
            // Reports 4096 units of 512 bytes, the length of the file; the comma expression sets
            // the size and then returns true.
            return units = sectors, true;
        };
        block_device_calls_in_use().scsi_inquiry = [](int, uint8_t*) { return false; };
        block_device_calls_in_use().identity = [](int, uint8_t*) { return false; };
    }
    // Undoes SetUp in reverse: the computer is destroyed while the test's device calls are still
    // installed, then the kernel's are put back, then the base class restores the zeroing calls.
    void TearDown() override {
        destroy_local_computer();
        block_device_calls_in_use() = kernel_block_device_calls();
        ZeroOut::TearDown();
    }
    // Truncates and rewrites the whole file, so it also serves to restore the pattern between
    // passes. The temporary stream closes at the end of its statement, so the bytes are in the
    // file on return.
    void write_device_file() {
        std::vector<uint8_t> bytes(size_t(sectors) * 512);
        for (uint32_t s = 0; s < sectors; ++s) std::fill_n(bytes.begin() + size_t(s) * 512, 512, pattern(s));
        std::ofstream(dir.file("dev"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    testsupport::temp_dir dir;
};

TEST_F(ZeroOutBlockDevice, ZeroingCommandElseWrites) {
    for (bool device_zeroes : {true, false}) {
        SCOPED_TRACE(device_zeroes ? "the device zeroes" : "the device refuses");
        std::vector<std::pair<uint64_t, uint64_t>> asked;
        zero_out_calls_in_use().block_zero_out = [&](int fd, uint64_t offset, uint64_t length) {
            // Recorded before the refusal, so the request can be checked in both passes.
            asked.emplace_back(offset, length);
            if (!device_zeroes) return false;
            std::vector<uint8_t> zeros(length, 0);
            // Zeroes the range through the descriptor the disk passed in; a short write counts as
            // a refusal.
            return pwrite(fd, zeros.data(), length, off_t(offset)) == ssize_t(length);
        };
        auto* d = static_cast<disk_u*>(create_linux_disk(dir.file("dev")));
        ASSERT_TRUE(d);
        uint32_t done = 0;
        ASSERT_TRUE(d->transfer(disk_zero, first, nullptr, count, done));
        EXPECT_EQ(done, count);
        // One request for the whole run, even when refused: it is neither split nor tried again
        // before the writes.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], std::make_pair(uint64_t(first) * 512, uint64_t(count) * 512));
        expect_run_zeroed(*d);
        // A run past the device's end is not asked for at all.
        asked.clear();
        // Sectors 4095 and 4096 are wanted, but the last one is 4095. The run must fail as a whole
        // before the zeroing call is made, in both passes.
        EXPECT_FALSE(d->io(disk_zero, sectors - 1, nullptr, 2, done));
        EXPECT_TRUE(asked.empty());
        // The disk goes before its file is refilled, so the next pass opens a new one on the fresh
        // pattern.
        delete d;
        write_device_file();
    }
}

}  // namespace

}  // namespace zero_out_test
