// The operation script over the model on sfdisk-made images: disks bound by
// sector size and sector-0 checksum, partitions matched and marked, commands
// recorded; every refusal as its result code.

#include "bootexec/loader/script_parser.h"
#include "bootexec/loader/tests/loader_rig.h"
#include "diskmodel/diskmodel.h"
#include "resizer/library/messages.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace loader_test;

namespace {

// Drops the engine's message, so a test that needs it calls parse_script itself, as
// FailedCheckStopsWhenAsked does.
load_result parse(const std::string& text) {
    const resizer::EngineMessage* detail = nullptr;
    return parse_script(text.c_str(), &detail, nullptr);
}

uint32_t history_len() { return uint32_t(da_get(api_history_len)); }

// python3's zlib.adler32 of the first `size` bytes of the file.
uint32_t python_adler32(const std::string& path, uint32_t size) {
    auto r = testsupport::run_command({"python3", "-c",
                                       "import sys,zlib;f=open(sys.argv[1],'rb');"
                                       "print(zlib.adler32(f.read(int(sys.argv[2]))))",
                                       path, std::to_string(size)});
    // A failed run is only recorded here; if it printed nothing, std::stoul throws on the empty
    // text, so no made-up checksum reaches the comparison.
    EXPECT_EQ(r.status, 0);
    return uint32_t(std::stoul(r.out));
}

}  // namespace

TEST(ScriptParser, FingerprintIsAdler32OfSectorZero) {
    // Both sizes run because the fingerprint covers one sector of the disk's own size, not a fixed
    // 512 bytes.
    for (uint32_t size : {512u, 4096u}) {
        SCOPED_TRACE(size);
        testsupport::temp_dir dir;
        std::string path = dir.file("d.img");
        auto d = testsupport::image_disk::create(path, 64, size);
        ASSERT_TRUE(d);
        // Sector 0 all zeros: a = 1, b = the byte count.
        EXPECT_EQ(disk_fingerprint(d.get()), size == 512 ? 0x02000001u : 0x10000001u);
        std::vector<uint8_t> bytes(size);
        // Each run of 256 bytes holds every byte value once and sums to 32640. At 4096 bytes the
        // low half of the checksum reaches 16 * 32640 + 1 = 522241, past Adler-32's modulus 65521,
        // so the reduction is tested too; the zero sector above never needs it.
        for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + 3);
        uint32_t done = 0;
        ASSERT_TRUE(d->transfer(disk_write, 0, bytes.data(), 1, done));
        // Python opens the image by its path while d is still open, so the transfer above must
        // already show in the file.
        EXPECT_EQ(disk_fingerprint(d.get()), python_adler32(path, size));
    }
    EXPECT_EQ(disk_fingerprint(nullptr), 0u);
}

TEST(ScriptParser, ResultsOfSmallScripts) {
    api_test::rig rig;
    da_start(4);
    stddisk* d = nth_disk(1);
    ASSERT_TRUE(d);
    holder* fat16 = nth_partition(d, 1);
    holder* linux_part = nth_partition(d, 2);
    ASSERT_TRUE(fat16 && linux_part);
    const std::string state = "[state]\nversion 1\n";
    // The rows keep only text built from these objects. The model is started again for each row,
    // and the pointers are not used after that.
    const std::string disk = disk_line(1, d);
    struct row {
        const char* name;
        std::string text;
        load_result result;
        uint32_t history;
    };
    // The history column counts the commands the model recorded, and commit is not one of them:
    // "cur_disk = 1 id=221 active commit" gives 3. A script that ends too early keeps what came
    // before, so the row with a lone "cur_disk 1" fails and still counts 1. The last argument of
    // partition_line shifts the written size by that many sectors: with -1 or 1 the line matches
    // no partition, which matters only when the line is marked as required.
    const row rows[] = {
        {"consistency mismatch", state + disk + "[commands]\nconsistency 1 cur_disk 7 commit",
         load_consistency, 0},
        {"version other than 1", "[state]\nversion 2\n[commands]\ncommit", load_version_error, 0},
        {"commands before any version", "[state]\n" + disk + "[commands]\ncommit", load_version_error, 0},
        {"required partition before any disk",
         state + partition_line(219, fat16, 1, 0) + "[commands]\ncommit", load_no_disk, 0},
        {"required partition a sector smaller",
         state + disk + partition_line(219, fat16, 1, 0, -1) + "[commands]\ncommit", load_no_partition, 0},
        {"no state section", "version 1\n[commands]\ncommit", load_unexpected_eof, 0},
        {"text ends before commit", state + disk + "[commands]\ncur_disk 1", load_unexpected_eof, 1},
        {"text ends inside a line", state + "disk 1 512", load_unexpected_eof, 0},
        {"disk 1 twice", state + disk + disk + "[commands]\ncommit", load_unexpected_eof, 0},
        {"a missing partition that is not required is skipped",
         state + disk + partition_line(219, fat16, 0, 0, 1) + "[commands]\ncommit", load_ok, 0},
        {"valid script",
         state + disk + partition_line(219, fat16, 1, 0) + partition_line(221, linux_part, 0, 0) +
             "[commands]\ncur_disk = 1 id=221 active commit unread tokens",
         load_ok, 3},
        // An unknown keyword is code 0 with one number; the model refuses it,
        // so it enters no history, and the script goes on. pop takes a
        // keyword, not a number.
        {"unknown keyword and pop",
         state + disk + partition_line(221, linux_part, 0, 0) +
             "[commands]\nno_such_word 5 pop stack_mark cur_disk 1 id 221 active commit",
         load_ok, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh start for each row keeps the bindings and history of one script from adding to
        // the counts of the next.
        da_start(4);
        EXPECT_EQ(parse(r.text), r.result);
        EXPECT_EQ(history_len(), r.history);
    }
    EXPECT_EQ(parse_script(nullptr, nullptr, nullptr), load_no_text);
    // The text is complete and names no disk, so the absent computer is the only thing left to
    // refuse it.
    da_start(start_no_local);
    EXPECT_EQ(parse(state + "[commands]\ncommit"), load_no_computer);
}

TEST(ScriptParser, BindingSetsIdsMarksAndNumbers) {
    api_test::rig rig;
    da_start(4);
    stddisk* d = nth_disk(1);
    holder* fat16 = nth_partition(d, 1);
    holder* linux_part = nth_partition(d, 2);
    // The numbers 5, 41 and 43 differ from the positions 1, 1 and 2, so a parser that kept
    // positions instead of the script's numbers would fail below.
    std::string text = "[state]\nversion 1\nid_new 300\n" + disk_line(5, d) +
                       partition_line(41, fat16, 1, 0) + partition_line(43, linux_part, 0, 0) +
                       "[commands]\ncur_disk 5 id 43 active commit";
    // The hook is a lambda without captures, which can reach a static local but not an ordinary
    // one. The value outlives the test body, hence the reset for repeated runs.
    static uint32_t s_last_total;
    s_last_total = 0;
    lock_progress_hook_set([](uint32_t caller, uint32_t, uint32_t total) {
        if (caller == 0) s_last_total = total;
    });
    ASSERT_EQ(parse(text), load_ok);
    lock_progress_hook_set(nullptr);
    d = nth_disk(1);
    EXPECT_EQ(d->number, 5u);
    EXPECT_EQ(find_disk_by_number(5), d);
    EXPECT_EQ(nth_partition(d, 1)->holder_id(), 41u);
    EXPECT_EQ(nth_partition(d, 1)->mark, 1u);
    EXPECT_EQ(nth_partition(d, 2)->holder_id(), 43u);
    EXPECT_EQ(nth_partition(d, 2)->mark, 0u);
    // The partitions the state section does not name have no id.
    EXPECT_EQ(nth_partition(d, 3)->holder_id(), 0u);
    // One required partition: one lock report of the whole pass.
    EXPECT_EQ(s_last_total, 1u);
    EXPECT_EQ(history_len(), 3u);
    EXPECT_EQ(da_get(api_error), 0u);
}

TEST(ScriptParser, CreatedPartitionsCountFromIdNew) {
    api_test::rig rig({"start=2048,size=20480,type=6\n"});
    da_start(4);
    stddisk* d = nth_disk(1);
    std::string text = "[state]\nversion 1\nid_new 300\n" + disk_line(1, d) +
                       "[commands]\ncur_disk 1 create primary 1 size 20480 flush commit";
    ASSERT_EQ(parse(text), load_ok);
    bool found = false;
    // The list is searched by id, so the test does not depend on where the new partition is linked
    // in. The walk ends at the null next.
    for (holder* h = nth_disk(1)->first_holder; h; h = h->next) found = found || h->holder_id() == 302;
    EXPECT_TRUE(found);
}

// A script can name no object of the model: a number in its text would be
// taken as the object's address. Nothing of such a script is recorded, and
// a commit afterwards writes nothing.
TEST(ScriptParser, AddressCodesRefused) {
    api_test::rig rig;
    // Taken once before the model starts and compared after every keyword, so a write caused by
    // any of them shows.
    const std::string before = read_file(rig.images[0]);
    for (const char* keyword : {"holder", "open_archive", "path", "backup_commit", "backup_params",
                                "backup_target", "check_archive", "trace_disk"}) {
        SCOPED_TRACE(keyword);
        da_start(4);
        stddisk* d = nth_disk(1);
        // Three valid commands stand before the refused keyword. The history of 0 below therefore
        // shows that the whole script is dropped, unlike a script that merely ends early, which
        // keeps its earlier commands.
        std::string text = "[state]\nversion 1\n" + disk_line(1, d) +
                           partition_line(221, nth_partition(d, 2), 1, 0) +
                           "[commands]\ncur_disk 1 id 221 active " + keyword + " 4096 commit";
        EXPECT_EQ(parse(text), load_file_error);
        EXPECT_EQ(history_len(), 0u);
        da_commit();
        EXPECT_EQ(read_file(rig.images[0]), before);
    }
}

// Disks cloned from one image have one fingerprint: the script cannot tell
// which it means, and binds neither.
TEST(ScriptParser, AmbiguousDisksBindNeither) {
    api_test::rig rig({api_test::fixture, ""});
    // The copy must come before da_start, so that the model finds two disks with the same sector
    // 0.
    std::filesystem::copy_file(rig.images[0], rig.images[1],
                               std::filesystem::copy_options::overwrite_existing);
    da_start(4);
    stddisk* d = nth_disk(1);
    ASSERT_EQ(disk_fingerprint(d), disk_fingerprint(nth_disk(2)));
    std::string line = disk_line(1, d);
    std::string part = partition_line(219, nth_partition(d, 1), 1, 0);
    // A disk line that binds nothing is no error in itself. Only the required partition in the
    // second script turns it into load_no_disk.
    EXPECT_EQ(parse("[state]\nversion 1\n" + line + "[commands]\ncommit"), load_ok);
    EXPECT_EQ(nth_disk(1)->number, 0u);
    EXPECT_EQ(nth_disk(2)->number, 0u);
    EXPECT_EQ(parse("[state]\nversion 1\n" + line + part + "[commands]\ncommit"), load_no_disk);
}

// A check that fails stops the script when the line asks for it; the
// detail is the engine's message, as fsctl check reports it.
TEST(ScriptParser, FailedCheckStopsWhenAsked) {
    api_test::rig rig;
    // A FAT16 volume whose root entry points at a reserved cluster.
    std::string volume = rig.dir.file("v.img");
    testsupport::image_disk::create(volume, 20480);
    ASSERT_EQ(testsupport::run_command({"mkfs.fat", "-F", "16", volume}).status, 0);
    std::string file = rig.dir.file("a.txt");
    { std::ofstream(file) << "hello\n"; }
    ASSERT_EQ(testsupport::run_command({"mcopy", "-i", volume, file, "::A.TXT"}).status, 0);
    std::string bytes = read_file(volume);
    // The boot sector's fields are little-endian, and the uint8_t casts keep bytes from 0x80 up
    // from turning negative. The root directory follows the reserved sectors and all FAT copies:
    // with 4 reserved sectors and 2 FATs of 20 sectors it starts at sector 44, byte 22528 for
    // 512-byte sectors.
    uint32_t bps = uint8_t(bytes[11]) | uint8_t(bytes[12]) << 8;
    uint32_t reserved = uint8_t(bytes[14]) | uint8_t(bytes[15]) << 8;
    uint32_t fat_sectors = uint8_t(bytes[22]) | uint8_t(bytes[23]) << 8;
    size_t root = size_t(reserved + uint8_t(bytes[16]) * fat_sectors) * bps;
    // Proves that the computed offset is right and that the file's entry comes first, before the
    // bytes there are changed.
    ASSERT_EQ(bytes.compare(root, 5, "A    "), 0);
    // Bytes 26 and 27 of a directory entry hold the first cluster, low byte first, so F0 FF reads
    // as 0xFFF0.
    bytes[root + 26] = char(0xF0);
    bytes[root + 27] = char(0xFF);
    {
        std::ofstream out(volume, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    auto fsctl = testsupport::run_command({testsupport::tool_path("fsctl"), "check", volume}, "", true);
    ASSERT_EQ(fsctl.status, 1);
    {
        // Opening for both reading and writing keeps the rest of the image; output alone would
        // truncate it. The volume's 20480 sectors go to sector 2048, where partition 1 starts.
        std::fstream disk(rig.images[0], std::ios::in | std::ios::out | std::ios::binary);
        disk.seekp(2048 * 512);
        disk.write(bytes.data(), std::streamsize(bytes.size()));
    }
    struct row {
        uint32_t flags;
        load_result result;
    };
    // Both rows meet the same damaged volume. Flags 1 lets the script finish; the added bit of
    // value 2 makes the failed check end it.
    for (const row& r : {row{3, load_check_error}, row{1, load_ok}}) {
        SCOPED_TRACE(r.flags);
        da_start(4);
        stddisk* d = nth_disk(1);
        std::string text = "[state]\nversion 1\n" + disk_line(1, d) +
                           partition_line(219, nth_partition(d, 1), 1, r.flags) + "[commands]\ncommit";
        const resizer::EngineMessage* detail = nullptr;
        EXPECT_EQ(parse_script(text.c_str(), &detail, nullptr), r.result);
        if (r.result == load_check_error) {
            ASSERT_TRUE(detail);
            EXPECT_NE(fsctl.err.find(std::string("fsctl: ") + detail->text), std::string::npos) << fsctl.err;
        }
    }
}
