// The wipe engine on a loop device: wipectl's bytes judged by cmp and od,
// its requests counted by strace, a verify that must see a byte changed
// on the medium behind the cache, and wipectl's failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"
#include "wiper/container.h"
#include "wiper/da_wipe.h"
#include "wiper/tests/model_over_images.h"

namespace {

// GTEST_SKIP returns from the function it stands in, so the macro has to be used directly in a
// test body. Inside a helper it would leave only the helper, and the test would go on.
#define SKIP_WITHOUT_LOOP_DEVICES() \
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why

// 64 MiB is 131072 sectors of 512, or 1024 chunks of 64 KiB; the request count and the range of
// the engine's run below follow from it.
constexpr uint64_t image_bytes = 64ull << 20;

// A 64 MiB image filled with 0x33, so that a zero pass shows.
std::string filled_image(const testsupport::temp_dir& dir) {
    std::string path = dir.file("disk.img");
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\x33');
    // The image is written as 64 blocks of 1 MiB. The size has to stay a multiple of the block, or
    // the division would drop the rest.
    for (uint64_t i = 0; i < image_bytes / block.size(); ++i)
        out.write(block.data(), std::streamsize(block.size()));
    // Closing flushes the stream, so the check after it also sees an error that shows up only on
    // the last write.
    out.close();
    // An ASSERT would not compile here, because it returns nothing from a function that has to
    // return a string.
    EXPECT_TRUE(out.good());
    return path;
}

// The passes go into the section [test], which the callers pick with --method 1. Each pass line
// has to bring its own CRLF.
std::string algorithm_file(const testsupport::temp_dir& dir, const std::string& passes) {
    std::string path = dir.file("f.ini");
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << "[common]\r\ncp=cp437\r\n[test]\r\n" << passes;
    return path;
}

using wipe_test::quote;
using wipe_test::shell;

std::string wipectl() { return quote(testsupport::tool_path("wipectl")); }

TEST(WipectlLoop, ZeroPassVerifiedLeavesOnlyZeros) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    std::string image = filled_image(dir);
    testsupport::loop_device loop(image);
    std::string ini = algorithm_file(dir, "write=0x00\r\nverify=previous\r\n");

    auto r = shell(wipectl() + " --algorithms " + quote(ini) + " --method 1 " + loop.path());
    ASSERT_EQ(r.status, 0) << r.out;
    // /dev/zero never ends, so -n bounds the comparison. The status is 0 only if all 67,108,864
    // bytes of the device are zero.
    auto cmp = shell("cmp -n " + std::to_string(image_bytes) + " " + loop.path() + " /dev/zero");
    EXPECT_EQ(cmp.status, 0) << cmp.out;
}

TEST(WipectlLoop, TwoBytePatternInWritesOfSixtyFourKiB) {
    SKIP_WITHOUT_LOOP_DEVICES();
    if (shell("command -v strace").status != 0) GTEST_SKIP() << "strace is missing (tools/setup installs it)";
    testsupport::temp_dir dir;
    std::string image = filled_image(dir);
    testsupport::loop_device loop(image);
    std::string ini = algorithm_file(dir, "write=0x55:0xAA\r\n");
    std::string trace = dir.file("trace.txt");

    // The leak checker of a sanitized build cannot run under ptrace.
    auto r = shell("ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=write,pwrite64 -o " + quote(trace) + " " +
                   wipectl() + " --algorithms " + quote(ini) + " --method 1 " + loop.path() + " 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    // With -v od prints repeated lines instead of folding them into a star. The bytes are then
    // split one to a line and sorted, which leaves each distinct value once: 55 and aa, and no 33
    // of the old filling.
    auto bytes = shell("od -An -tx1 -v " + loop.path() + " | tr -s ' \\n' '\\n\\n' | grep . | sort -u");
    EXPECT_EQ(bytes.out, "55\naa\n");

    std::ifstream in(trace);
    // Both the requested size and the result have to be 65536, so a short or failed write does not
    // match and is counted among the other pwrites.
    const std::string chunk_write = R"(pwrite64\(\d+, .*, 65536, \d+\)\s+= 65536)";
    size_t chunk_writes = 0, other_pwrites = 0;
    for (std::string line; std::getline(in, line);) {
        if (testsupport::first_match(line, chunk_write))
            ++chunk_writes;
        else if (line.find("pwrite64(") != std::string::npos)
            ++other_pwrites;
    }
    EXPECT_EQ(chunk_writes, 1024u) << "one pass over 64 MiB in 64 KiB requests";
    EXPECT_EQ(other_pwrites, 0u);
}

// The engine through the model on the loop device: the byte changed behind
// the device after the write pass must be seen by the verify pass.
TEST(WipeEngineLoop, VerifyReadsTheMediumNotTheCache) {
    SKIP_WITHOUT_LOOP_DEVICES();
    struct row {
        bool drop_cache;
        bool result;
        std::vector<std::vector<uint32_t>> questions;  // (op, sector)
    };
    // This is byte 655,437. Chunk 10 starts at sector 10 * 128 = 1280, and 77 bytes further on is
    // still the same sector.
    const uint64_t changed_byte = 10 * 65536 + 77;  // in the chunk at sector 1280
    for (const row& r : std::vector<row>{{true, false, {{4, 1280}}}, {false, true, {}}}) {
        SCOPED_TRACE(r.drop_cache ? "cache dropped" : "cache kept: the verify proves nothing");
        testsupport::temp_dir dir;
        std::string image = filled_image(dir);
        testsupport::loop_device loop(image);
        testsupport::hook_recorder hooks;  // answers a mismatch with abort

        // The model is given the loop device as its sole disk, so it does not look at the
        // machine's real ones. This has to be in place before da_init and da_start.
        device_discovery s;
        s.disks = {loop.path()};
        s.open_disk = [](const std::string& entry) {
            std::string why;
            return open_given_disk(entry, 512, why);
        };
        set_device_discovery(s);
        da_init();
        da_start(0);
        ASSERT_EQ(da_get(api_disks), 1u);
        da_set(api_disk_num, 1);
        auto* disk = reinterpret_cast<stddisk*>(uintptr_t(da_get(api_disk_object)));
        ASSERT_NE(disk, nullptr);

        WContainer container;
        const std::string text = "[test]\r\nwrite=0x00\r\nverify=previous\r\n";
        ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
        struct changing_wipe : da_algorithm_wipe {
            using da_algorithm_wipe::da_algorithm_wipe;
            // The callback runs the first time a report reaches its total, which is the end of the
            // write pass. It is then cleared, so the end of the verify pass does not write the
            // byte again.
            void progress(uint32_t done, uint32_t total) override {
                if (done == total && at_range_end) {
                    at_range_end();
                    at_range_end = nullptr;
                }
                da_algorithm_wipe::progress(done, total);
            }
            std::function<void()> at_range_end;
        } w(disk, container.algorithmAt(0));
        w.at_range_end = [&] {
            // The byte goes into the image file under the loop device, so pages cached for the
            // device itself still hold the zeros just written.
            int fd = ::open(image.c_str(), O_RDWR);
            ASSERT_GE(fd, 0);
            const uint8_t one = 0x01;
            EXPECT_EQ(pwrite(fd, &one, 1, off_t(changed_byte)), 1);
            // The changed byte is flushed to the file's storage before the verify pass starts to
            // read.
            EXPECT_EQ(fdatasync(fd), 0);
            close(fd);
        };
        // The setting is global to the process, so it is put back right after the run, before the
        // expectations.
        wipe_testing::set_drop_cache(r.drop_cache);
        bool result = w.run(0, uint32_t(image_bytes / 512));
        wipe_testing::set_drop_cache(true);
        EXPECT_EQ(result, r.result);
        std::vector<std::vector<uint32_t>> asked;
        // Only the operation and the sector of each question are kept, in the order asked, to
        // match the pairs in the row.
        for (const auto& c : hooks.calls_of("io_error_hook")) asked.push_back({c.args[1], c.args[2]});
        EXPECT_EQ(asked, r.questions);
        // The model is stopped while the loop device still exists, and the discovery is reset so
        // that later code does not look for a device that is gone.
        da_stop();
        set_device_discovery(std::nullopt);
    }
}

TEST(WipectlLoop, FailuresExitOneWithTheirCause) {
    SKIP_WITHOUT_LOOP_DEVICES();
    testsupport::temp_dir dir;
    std::string image = dir.file("small.img");
    ASSERT_EQ(shell("truncate -s 4M " + quote(image)).status, 0);
    testsupport::loop_device loop(image);
    // A second loop device over the same image, opened read-only, makes the writes fail without a
    // fault disk.
    testsupport::loop_device read_only(image, 512, true);
    std::string ini = algorithm_file(dir, "write=0x00\r\nverify=previous\r\n");
    struct row {
        const char* name;
        std::string args;
        const char* cause;
    };
    // The image has 4 MiB, that is sectors 0 to 8191, so the range @8192+1 starts exactly one
    // sector past the end.
    const std::vector<row> rows = {
        {"range beyond the disk", "--simple 1 " + loop.path() + "@8192+1", "wipectl: range refused"},
        {"write failed, answered abort", "--simple 1 " + read_only.path(),
         "wipectl: wipe failed: write failed and was answered abort"},
        {"cancel", "--algorithms " + quote(ini) + " --method 1 --cancel-after 5 " + loop.path(),
         "wipectl: wipe failed: cancelled"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The order of the redirections sends stderr into the pipe and drops stdout. PIPESTATUS, a
        // bash array, gives the exit status of wipectl; without it the pipeline would report that
        // of grep.
        auto out = shell(wipectl() + " " + r.args +
                         " 2>&1 >/dev/null | grep -v 'progress\\|question'; exit ${PIPESTATUS[0]}");
        EXPECT_EQ(out.status, 1) << out.out;
        // rfind with position 0 tests for a prefix: the line has to begin with the cause, and text
        // may follow it.
        EXPECT_EQ(out.out.rfind(r.cause, 0), 0u) << out.out;
        // One newline means that, apart from progress and question lines, the cause is the only
        // thing printed to stderr.
        EXPECT_EQ(std::count(out.out.begin(), out.out.end(), '\n'), 1) << out.out;
    }
}

}  // namespace
