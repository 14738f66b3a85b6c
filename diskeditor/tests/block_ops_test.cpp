/*
 * Tests fills, copies between disk and file, and clipboard pastes on a disk image. A test
 * typically builds an editor_rig, runs one operation through the shared editor, and then checks
 * the image file, the log of disk calls and the recorded user interface calls. Two paths recur: a
 * run inside one cached sector becomes an undoable change in memory, while a run across sectors
 * goes straight to the disk. The bulk tests drive the same checks over a table of operations.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "diskeditor/sve_block.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_file_copy.h"
#include "diskeditor/sve_fill.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::expected_text;
using editor_test::editor_rig;
using editor_test::lines;
using editor_test::name_of;
using editor_test::run_tool;
using call = testsupport::fault_disk::call;

constexpr uint32_t kSector = 512;

// Bytes into a file at an offset, the file kept otherwise.
void put(const std::string& path, uint64_t at, const std::string& bytes) {
    // Opening with in and out together keeps the content, but fails if the file does not exist
    // yet.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void make_file(const std::string& path, const std::string& bytes) {
    // An ofstream truncates, so a file already there is replaced as a whole.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Bytes that differ from their neighbours and from zero.
std::string pattern(size_t n, unsigned seed = 1) {
    std::string out(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : out) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. The byte is taken
        // from bit 16 upwards because the low bits of such a generator repeat after a short
        // period, and the or with 1 makes it odd, hence never zero.
        x = x * 1103515245u + 12345u;
        c = char((x >> 16) | 1);
    }
    return out;
}

std::string zero_copy(const editor_rig& rig) {
    // As long as the disk itself, so that cmp reports differing bytes only and no early end of
    // file.
    const std::string path = rig.dir.file("zero.img");
    make_file(path, std::string(rig.inner->sectors() * kSector, '\0'));
    return path;
}

std::vector<call> writes_of(const testsupport::fault_disk& disk) {
    std::vector<call> out;
    // Keeps the order of the log, so callers can check the sequence of writes as well as their
    // number.
    for (const call& c : disk.log())
        if (c.op == disk_write) out.push_back(c);
    return out;
}

TEST(Fill, InsideOneCachedSectorIsOneUndoableChange) {
    editor_rig rig;
    const std::string old = pattern(kSector);
    put(rig.image, 5 * kSector, old);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), sve_position(rig.disk.get(), 5, 0));

    // The end of a range is inclusive: 100 to 199 are 100 bytes, changed as a single undo step.
    EXPECT_TRUE(fill_range(editor_test::the_editor(), sve_range(rig.disk.get(), 5, 100, 5, 199), 0xEE));
    EXPECT_EQ(s->undoCount(), 1u);
    for (uint32_t i = 0; i < kSector; ++i)
        ASSERT_EQ(s->data()[i], i >= 100 && i <= 199 ? 0xEE : uint8_t(old[i])) << i;
    EXPECT_TRUE(writes_of(*rig.disk).empty()) << "saved only when the user saves";

    // The cursor starts away from the run, at 300, so that the 100 checked below can only come
    // from undoLast.
    sve_position cursor(rig.disk.get(), 5, 300);
    s->undoLast(cursor);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data()), kSector), old);
    EXPECT_EQ(cursor.offset, 100u) << "undo returns to the run's first byte";

    EXPECT_FALSE(fill_range(editor_test::the_editor(), sve_range(rig.disk.get(), 6, 0, 6, 9), 0xEE))
        << "not cached";
    // The refused fill must not have brought sector 6 into the cache as a side effect.
    EXPECT_EQ(cache_find(editor_test::the_editor(), sve_position(rig.disk.get(), 6, 0)), nullptr);
    // Without the permission to edit both paths must refuse: the range inside cached sector 5 and
    // the one from sector 10 to 12.
    rig.specimen->edit = false;
    EXPECT_FALSE(fill_range(editor_test::the_editor(), sve_range(rig.disk.get(), 5, 0, 5, 9), 0xEE));
    EXPECT_FALSE(fill_range(editor_test::the_editor(), sve_range(rig.disk.get(), 10, 0, 12, 9), 0xEE));
    // The one record was used up by undoLast above, and the refused fills added none.
    EXPECT_EQ(s->undoCount(), 0u);
    EXPECT_TRUE(writes_of(*rig.disk).empty());
}

TEST(Fill, AcrossSectorsWritesWithUnsavedChangesAndReleasesTheCopies) {
    editor_rig rig;
    sve_position at10(rig.disk.get(), 10, 3);
    sve_sector* s10 = cache_sector_for(editor_test::the_editor(), at10);
    sve_sector* s11 = cache_sector_for(editor_test::the_editor(), sve_position(rig.disk.get(), 11, 0));
    // An unsaved byte outside the filled run, which starts at 500. The fill has to write it along
    // with its own bytes.
    s10->setByte(at10, 3, 0x77);
    // Loads sector 11 so that it too has a copy to release. The log is cleared afterwards so that
    // it holds the calls of the fill alone.
    s11->data();
    rig.disk->clear_log();

    EXPECT_TRUE(fill_range(editor_test::the_editor(), sve_range(rig.disk.get(), 10, 500, 11, 11), 0xEE));
    EXPECT_EQ(writes_of(*rig.disk), (std::vector<call>{{disk_write, 10, 1}, {disk_write, 11, 1}}));
    auto cmp = run_tool({"cmp", "-l", zero_copy(rig), rig.image});
    // 12 bytes at the end of sector 10, 12 at the start of sector 11, and the unsaved byte make
    // 25.
    EXPECT_EQ(lines(cmp.out), 25u) << cmp.out;
    // 5123 is 10 * 512 + 3, the place of the unsaved byte.
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", "5123", "-l", "1", rig.image}).out, "77\n");
    // 24 filled bytes print as 48 hex digits, few enough for xxd to keep them on one line.
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", std::to_string(10 * kSector + 500), "-l", "24", rig.image}).out,
              std::string(48, 'e') + "\n");

    // Released, not deleted: the views keep standing on them.
    for (sve_sector* s : {s10, s11}) {
        EXPECT_EQ(cache_find_sector(editor_test::the_editor(), rig.disk.get(), s->number), s);
        EXPECT_EQ(s->unchanged.get(), nullptr);
        EXPECT_EQ(s->changed.get(), nullptr);
        EXPECT_FALSE(s->hasChanges());
    }
    // The copies are gone, so data() has to fetch the sector anew, and the value proves that the
    // unsaved byte reached the disk.
    EXPECT_EQ(s10->data()[3], 0x77) << "read again from the disk";
}

// The operations on runs over many sectors: what each writes into its
// target, given the number of sectors.
struct bulk_case {
    // More than a label: the failed write test compares it with "disk to file" to leave that case
    // out.
    const char* what;
    uint32_t title;  // the progress title's message
    bool shows_source_first;  // paste shows the source count at once
    // Prepares its own input, runs the operation over the given number of sectors and answers the
    // operation's result.
    std::function<bool(editor_rig&, uint32_t)> run;
    // Must be asked with the same rig and count as run, since it reads back what that call left
    // there.
    std::function<std::string(editor_rig&, uint32_t)> target;
};

// 900 sectors lie between the two runs, so a paste of up to 100 sectors never overlaps its source.
constexpr uint32_t kTarget = 100, kSource = 1000;
const char kValue = char(0xAA);

std::string image_run(editor_rig& rig, uint32_t first, uint32_t sectors) {
    // Reads the image file and not the cache, so unsaved changes do not show here.
    return file_bytes(rig.image).substr(uint64_t(first) * kSector, uint64_t(sectors) * kSector);
}

const std::vector<bulk_case>& bulk_cases() {
    // Built once and shared by the tests. The functions take the rig as an argument because each
    // case runs on a fresh one.
    static const std::vector<bulk_case> cases = {
        {"fill", 1359, false,
         [](editor_rig& rig, uint32_t n) {
             // The last sector is included: with n = 100 the range ends at sector 199, offset 511.
             return fill_range(editor_test::the_editor(),
                               sve_range(rig.disk.get(), kTarget, 0, kTarget + n - 1, kSector - 1),
                               uint8_t(kValue));
         },
         [](editor_rig& rig, uint32_t n) { return image_run(rig, kTarget, n); }},
        {"paste", 1360, true,
         [](editor_rig& rig, uint32_t n) {
             // The source goes directly into the image file, before the editor reads any of it.
             put(rig.image, uint64_t(kSource) * kSector, std::string(uint64_t(n) * kSector, kValue));
             sve_running_editor()->clipboard.capture(
                 sve_range(rig.disk.get(), kSource, 0, kSource + n - 1, kSector - 1), 0);
             const sve_position place(rig.disk.get(), kTarget, 0);
             // pasteAt refuses a target sector that is not in the cache.
             cache_sector_for(editor_test::the_editor(), place);
             return sve_running_editor()->clipboard.pasteAt(place);
         },
         [](editor_rig& rig, uint32_t n) { return image_run(rig, kTarget, n); }},
        {"file to disk", 1177, false,
         [](editor_rig& rig, uint32_t n) {
             make_file(rig.dir.file("in.bin"), std::string(uint64_t(n) * kSector, kValue));
             return range_from_file(editor_test::the_editor(), name_of(rig.dir.file("in.bin")),
                                    sve_position(rig.disk.get(), kTarget, 0), 0, n * kSector);
         },
         [](editor_rig& rig, uint32_t n) { return image_run(rig, kTarget, n); }},
        {"disk to file", 1515, false,
         [](editor_rig& rig, uint32_t n) {
             put(rig.image, uint64_t(kTarget) * kSector, std::string(uint64_t(n) * kSector, kValue));
             // The file gets its full length in zeros beforehand. The copy keeps what it does not
             // overwrite, so after a cancel the remainder reads as zeros and expect_written can
             // treat the file like a run on the disk.
             make_file(rig.dir.file("out.bin"), std::string(uint64_t(n) * kSector, '\0'));
             return range_to_file(editor_test::the_editor(), name_of(rig.dir.file("out.bin")),
                                  sve_position(rig.disk.get(), kTarget, 0), 0, n * kSector);
         },
         [](editor_rig& rig, uint32_t) { return file_bytes(rig.dir.file("out.bin")); }},
    };
    return cases;
}

// Sectors [0, written) of the target hold the value, the rest zeros.
void expect_written(const std::string& target, uint32_t sectors, uint32_t written) {
    // A failing ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_EQ(target.size(), uint64_t(sectors) * kSector);
    for (uint32_t i = 0; i < sectors; ++i) {
        // Sectors not reached must still be zero, which holds because nothing else writes into the
        // target run of a fresh image.
        const std::string want(kSector, i < written ? kValue : '\0');
        ASSERT_EQ(target.substr(uint64_t(i) * kSector, kSector), want) << "sector " << i;
    }
}

TEST(BulkProgress, NoDialogUnderAHundredSectors) {
    for (const bulk_case& c : bulk_cases()) {
        SCOPED_TRACE(c.what);
        editor_rig rig;
        // The largest count without a dialog; the next test pins the other side of the limit with
        // 100.
        EXPECT_TRUE(c.run(rig, 99));
        expect_written(c.target(rig, 99), 99, 99);
        // The whole record must be empty, so a message box would fail the test as well.
        EXPECT_TRUE(rig.ui.calls().empty());
    }
}

TEST(BulkProgress, AHundredSectorsStepAHundredTimesCountingDown) {
    for (const bulk_case& c : bulk_cases()) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that the recorded calls and the image start out empty.
        editor_rig rig;
        EXPECT_TRUE(c.run(rig, 100));
        expect_written(c.target(rig, 100), 100, 100);
        const auto starts = rig.ui.calls_of("progressStart");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].text, expected_text(c.title));
        const auto steps = rig.ui.calls_of("progressStep");
        ASSERT_EQ(steps.size(), 100u);
        // Steps count sectors finished, starting at 1 and ending at 100.
        for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].numbers[0], int64_t(i + 1));
        const auto counts = rig.ui.calls_of("progressMessage");
        // The remaining count is shown after each sector, from 99 down to 0. Paste also shows the
        // full 100 before its first sector, which makes 101 messages.
        ASSERT_EQ(counts.size(), c.shows_source_first ? 101u : 100u);
        EXPECT_EQ(counts.front().numbers[0], c.shows_source_first ? 100 : 99);
        for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i].numbers[0], counts[i - 1].numbers[0]);
        EXPECT_EQ(counts.back().numbers[0], 0);
        EXPECT_EQ(rig.ui.calls_of("progressEnd").size(), 1u);
        // The dialog is closed after everything else; no step or message may follow.
        EXPECT_EQ(rig.ui.calls().back().what, "progressEnd");
    }
}

TEST(BulkProgress, CancelStopsBeforeTheNextSector) {
    for (const bulk_case& c : bulk_cases()) {
        SCOPED_TRACE(c.what);
        editor_rig rig;
        // The cancel comes with the 30th step, when sector 30 is already written. The operation
        // has to notice it before sector 31, so exactly 30 sectors hold the value.
        rig.ui.cancel_at_step(30);
        EXPECT_FALSE(c.run(rig, 100));
        expect_written(c.target(rig, 100), 100, 30);
        EXPECT_EQ(rig.ui.calls_of("progressStep").size(), 30u);
        EXPECT_EQ(rig.ui.calls().back().what, "progressEnd");
    }
}

// A sector that cannot be written ends the operation there.
TEST(BulkFailure, AFailedWriteEndsTheOperationAndKeepsThatSectorsChanges) {
    for (const bulk_case& c : bulk_cases()) {
        if (std::string(c.what) == "disk to file") continue;  // writes no sector
        SCOPED_TRACE(c.what);
        editor_rig rig;
        testsupport::hook_recorder hooks;
        // One scripted answer, matching the single hook call expected below: the operation must
        // not go on to further sectors after the failure.
        hooks.script("io_error_hook", {1});
        const sve_position third(rig.disk.get(), kTarget + 2, 0);
        sve_sector* cached = cache_sector_for(editor_test::the_editor(), third);
        // Gives the failing sector an unsaved byte that differs from the fill value 0xAA, so the
        // test can tell whether the operation overwrote the cached copy.
        cached->setByte(third, 7, 0x42);
        rig.disk->fail(disk_write, kTarget + 2, testsupport::fault_disk::always);

        EXPECT_FALSE(c.run(rig, 100));
        // Sectors 100 and 101 are written and 102 fails, so two hold the value. The image of 102
        // stays zero because its 0x42 exists only in the cache.
        expect_written(c.target(rig, 100), 100, 2);
        EXPECT_EQ(hooks.calls_of("io_error_hook").size(), 1u);
        EXPECT_EQ(rig.ui.calls().back().what, "progressEnd");
        EXPECT_TRUE(cached->hasChanges()) << "a sector not written keeps its copies";
        EXPECT_EQ(cached->data()[7], 0x42);
    }
}

TEST(RangeToFile, WritesTheBytesWithUnsavedChanges) {
    editor_rig rig;
    // Two sectors of data, because the run of 4 bytes from offset 510 takes two bytes from sector
    // 7 and two from sector 8. On the image it starts at 7 * 512 + 510 = 4094, the skip given to
    // dd.
    put(rig.image, 7 * kSector, pattern(2 * kSector));
    const std::string out = rig.dir.file("run.bin");
    EXPECT_TRUE(
        range_to_file(editor_test::the_editor(), name_of(out), sve_position(rig.disk.get(), 7, 510), 0, 4));
    const std::string reference = rig.dir.file("dd.bin");
    ASSERT_EQ(
        run_tool({"dd", "if=" + rig.image, "of=" + reference, "bs=1", "skip=4094", "count=4", "status=none"})
            .status,
        0);
    EXPECT_EQ(run_tool({"cmp", out, reference}).status, 0);

    sve_position at(rig.disk.get(), 7, 511);
    // Offset 511 is the second byte of the run, so the change appears at index 1 of the file.
    cache_sector_for(editor_test::the_editor(), at)->setByte(at, 511, 0x5A);
    EXPECT_TRUE(
        range_to_file(editor_test::the_editor(), name_of(out), sve_position(rig.disk.get(), 7, 510), 0, 4));
    EXPECT_EQ(uint8_t(file_bytes(out)[1]), 0x5A);
    // Saving to a file takes unsaved changes along but must not save them to the disk.
    EXPECT_TRUE(writes_of(*rig.disk).empty());
}

TEST(RangeToFile, KeepsTheRestOfAnExistingFile) {
    editor_rig rig;
    put(rig.image, 3 * kSector, "0123456789");
    const std::string out = rig.dir.file("hundred.bin");
    // Longer than the run, to show that the file is not truncated: 4 bytes before it, 10 copied
    // and 86 after it give 100.
    make_file(out, std::string(100, 'x'));
    EXPECT_TRUE(
        range_to_file(editor_test::the_editor(), name_of(out), sve_position(rig.disk.get(), 3, 0), 4, 10));
    EXPECT_EQ(run_tool({"stat", "-c", "%s", out}).out, "100\n");
    EXPECT_EQ(file_bytes(out), "xxxx0123456789" + std::string(86, 'x'));
    EXPECT_TRUE(rig.ui.calls().empty());
}

TEST(RangeToFile, WritesOnlyRegularFiles) {
    editor_rig rig;
    std::filesystem::create_directory(rig.dir.file("sub"));
    std::filesystem::create_symlink("/dev/null", rig.dir.file("null-link"));
    // A device, a directory, a link that leads to a device, and a path whose directory does not
    // exist. All must end in the same message.
    const std::string refused[] = {"/dev/null", rig.dir.file("sub"), rig.dir.file("null-link"),
                                   rig.dir.file("no-such-dir/file.bin")};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        // The names share one rig, so the records are emptied to count one box and no disk call
        // for each.
        rig.ui.clear();
        rig.disk->clear_log();
        EXPECT_FALSE(range_to_file(editor_test::the_editor(), name_of(name),
                                   sve_position(rig.disk.get(), 3, 0), 0, 10));
        const auto boxes = rig.ui.calls_of("messageBox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, expected_text(1405));
        EXPECT_TRUE(rig.disk->log().empty()) << "stopped before reading anything";
    }
    // The refusal must not leave a new file in the directory either.
    EXPECT_TRUE(std::filesystem::is_empty(rig.dir.file("sub")));
    // A link to a regular file is followed.
    make_file(rig.dir.file("target.bin"), "");
    std::filesystem::create_symlink(rig.dir.file("target.bin"), rig.dir.file("file-link"));
    rig.ui.clear();
    EXPECT_TRUE(range_to_file(editor_test::the_editor(), name_of(rig.dir.file("file-link")),
                              sve_position(rig.disk.get(), 3, 0), 0, 10));
    // Sector 3 of the untouched image is zero, so the file behind the link receives ten zero
    // bytes.
    EXPECT_EQ(file_bytes(rig.dir.file("target.bin")), std::string(10, '\0'));
    EXPECT_TRUE(rig.ui.calls().empty());
}

TEST(RangeToFile, AFileThatStopsGrowingGivesTheWriteNotice) {
    editor_rig rig;
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Once it
    // is ignored, the write fails with an error that the operation can report.
    auto* old_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Below the 2048 bytes to be written. Only the soft limit is lowered, since an unprivileged
    // process could not raise the hard one again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool done = range_to_file(editor_test::the_editor(), name_of(rig.dir.file("big.bin")),
                                    sve_position(rig.disk.get(), 3, 0), 0, 4 * kSector);
    // Limit and handler are put back before the result is checked, because a failing ASSERT
    // returns at once and would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(done);
    const auto boxes = rig.ui.calls_of("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, expected_text(1512));
}

TEST(RangeFromFile, InsideOneSectorAcrossSectorsAndShortFiles) {
    editor_rig rig;
    make_file(rig.dir.file("abc.bin"), "abcdefgh");
    const sve_position at5(rig.disk.get(), 5, 100);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), at5);
    EXPECT_TRUE(range_from_file(editor_test::the_editor(), name_of(rig.dir.file("abc.bin")), at5, 2, 4));
    // Skipping 2 bytes of "abcdefgh" and taking 4 leaves "cdef".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data()) + 100, 4), "cdef");
    EXPECT_EQ(s->undoCount(), 1u);
    EXPECT_TRUE(writes_of(*rig.disk).empty());
    sve_position cursor = at5;
    s->undoLast(cursor);
    // The image is zero here, so undo brings back 0.
    EXPECT_EQ(s->data()[100], 0);

    // Short: nothing changes.
    EXPECT_FALSE(range_from_file(editor_test::the_editor(), name_of(rig.dir.file("abc.bin")), at5, 0, 20));
    ASSERT_EQ(rig.ui.calls_of("messageBox").size(), 1u);
    EXPECT_EQ(rig.ui.calls_of("messageBox")[0].text, expected_text(1179));
    // Only 8 of the 20 bytes exist, so the cached sector must stay as it was, without a record for
    // a partial copy.
    EXPECT_EQ(s->undoCount(), 0u);

    // Across sectors: straight to the disk.
    const std::string bytes = pattern(1000, 7);
    // 1000 bytes from sector 10, offset 300, split into 212, 512 and 276 bytes, hence the three
    // writes expected below.
    make_file(rig.dir.file("run.bin"), bytes);
    EXPECT_TRUE(range_from_file(editor_test::the_editor(), name_of(rig.dir.file("run.bin")),
                                sve_position(rig.disk.get(), 10, 300), 0, 1000));
    // The last two arguments are the bytes to skip in each file: none in the source, 5420 in the
    // image.
    EXPECT_EQ(run_tool({"cmp", "-n", "1000", rig.dir.file("run.bin"), rig.image, "0",
                        std::to_string(10 * kSector + 300)})
                  .status,
              0);
    EXPECT_EQ(writes_of(*rig.disk),
              (std::vector<call>{{disk_write, 10, 1}, {disk_write, 11, 1}, {disk_write, 12, 1}}));

    // Short across sectors: the notice, and the run stops at the sector
    // the file ran out in.
    rig.ui.clear();
    rig.disk->clear_log();
    EXPECT_FALSE(range_from_file(editor_test::the_editor(), name_of(rig.dir.file("run.bin")),
                                 sve_position(rig.disk.get(), 20, 0), 0, 1200));
    EXPECT_EQ(rig.ui.calls_of("messageBox").size(), 1u);
    // The file holds 1000 of the 1200 bytes: sector 20 gets its 512, but the 488 left do not fill
    // the part due to sector 21, which is not written.
    EXPECT_EQ(writes_of(*rig.disk), (std::vector<call>{{disk_write, 20, 1}}));

    // A file that cannot be opened: nothing, and no notice.
    rig.ui.clear();
    rig.disk->clear_log();
    EXPECT_FALSE(range_from_file(editor_test::the_editor(), name_of(rig.dir.file("missing.bin")),
                                 sve_position(rig.disk.get(), 30, 0), 0, 10));
    EXPECT_TRUE(rig.ui.calls().empty());
    EXPECT_TRUE(rig.disk->log().empty());
}

TEST(ClipboardBlock, ARunOverTwoSectorsIsReadWhenPasted) {
    editor_rig rig;
    put(rig.image, 7 * kSector, pattern(2 * kSector));
    // Offset 510 of sector 7 to offset 1 of sector 8, both included, is 4 bytes. Over two sectors
    // the clipboard keeps only the range and reads the bytes at paste time.
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 7, 510, 8, 1), 0);
    EXPECT_FALSE(sve_running_editor()->clipboard.holdsBytes());
    EXPECT_EQ(sve_running_editor()->clipboard.length, 4u);

    const sve_position to(rig.disk.get(), 20, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), to);
    // Loads the target beforehand, so that the log after clearing shows only the read of the
    // source.
    s->data();
    rig.disk->clear_log();
    EXPECT_TRUE(sve_running_editor()->clipboard.pasteAt(to));
    // Both source sectors come in a single read.
    EXPECT_EQ(rig.disk->log(), (std::vector<call>{{disk_read, 7, 2}}));
    EXPECT_EQ(s->undoCount(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data()), 4),
              file_bytes(rig.image).substr(4094, 4));

    EXPECT_FALSE(sve_running_editor()->clipboard.pasteAt(sve_position(rig.disk.get(), 21, 0)))
        << "the target must be cached";
    // With the block cleared a paste must refuse and leave the one undo record alone.
    sve_running_editor()->clipboard.clearBlock();
    EXPECT_FALSE(sve_running_editor()->clipboard.pasteAt(to));
    EXPECT_EQ(s->undoCount(), 1u);
}

TEST(ClipboardBlock, TheLastCopyIsPasted) {
    editor_rig rig;
    put(rig.image, 7 * kSector, pattern(2 * kSector));
    put(rig.image, 30 * kSector, "first run!");
    const sve_position at30(rig.disk.get(), 30, 0);
    // With its sector cached, a run inside that sector is captured as bytes, unlike the second
    // capture.
    cache_sector_for(editor_test::the_editor(), at30);
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 30, 0, 30, 9), 0);
    EXPECT_TRUE(sve_running_editor()->clipboard.holdsBytes());
    // Has to drop the bytes of the first capture, or the paste below would deliver "first run!"
    // instead.
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 7, 510, 8, 1), 0);
    EXPECT_FALSE(sve_running_editor()->clipboard.holdsBytes());

    const sve_position to(rig.disk.get(), 20, 100);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), to);
    EXPECT_TRUE(sve_running_editor()->clipboard.pasteAt(to));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s->data()) + 100, 4),
              file_bytes(rig.image).substr(4094, 4));
    sve_running_editor()->clipboard.clearBlock();
}

TEST(ClipboardBlock, NothingOfAnUnreadableSectorIsPasted) {
    editor_rig rig;
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1, 1});
    rig.disk->fail(disk_read, 40, testsupport::fault_disk::always);
    // Puts the sector into the cache and tries to read it, so that the capture meets a cached
    // sector without readable content.
    cache_sector_for(editor_test::the_editor(), sve_position(rig.disk.get(), 40, 0))->data();
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 40, 0, 40, 9), 0);
    EXPECT_FALSE(sve_running_editor()->clipboard.holdsBytes());
    const sve_position to(rig.disk.get(), 20, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), to);
    EXPECT_FALSE(sve_running_editor()->clipboard.pasteAt(to));
    // The target must stay untouched: no partial paste and no undo record.
    EXPECT_EQ(s->undoCount(), 0u);
    const auto boxes = rig.ui.calls_of("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    // The message carries the number of the unreadable sector.
    EXPECT_EQ(boxes[0].text, expected_text(1276, {"40"}));
    sve_running_editor()->clipboard.clearBlock();
}

TEST(ClipboardBlock, CompatiblePlaces) {
    // View 1 accepts a block from 446 at 478, two 16-byte entries further, but refuses 450, even
    // for a block taken there. View 6 accepts 32 at 480, both multiples of 32. View 2 accepts
    // offset 11 only at 11, and view 3 refuses that block. Blocks from views 0 and 4 fit at an
    // unrelated offset in the views tried.
    struct compat_case {
        int32_t block_view;
        uint32_t block_offset;
        int32_t view;
        uint32_t offset;
        bool ok;
    } cases[] = {
        {0, 17, 3, 200, true},   {4, 17, 0, 200, true},   {1, 446, 1, 478, true},
        {1, 446, 1, 450, false}, {1, 450, 1, 450, false}, {6, 32, 6, 480, true},
        {2, 11, 2, 11, true},    {2, 11, 2, 13, false},   {2, 11, 3, 11, false},
    };
    editor_rig rig;
    sve_block block(*rig.editor);
    for (const compat_case& c : cases) {
        // View and offset are set directly, without a capture. The position has no disk either, so
        // the answer has to come from the views and offsets.
        block.view = c.block_view;
        block.startOffset = c.block_offset;
        EXPECT_EQ(block.compatible(sve_position(nullptr, 0, c.offset), c.view), c.ok)
            << c.block_view << "/" << c.block_offset << " at " << c.view << "/" << c.offset;
    }
}

struct paste_case {
    const char* what;
    uint32_t from_sector, from_offset;
    uint64_t length;
    uint32_t to_sector, to_offset;
    bool other_disk;
};

TEST(PasteAcrossSectors, MatchesACopyThroughASeparateBuffer) {
    // In the first case 2000 bytes move up by 512, so 1488 bytes are both source and target. A
    // plain ascending copy would overwrite them before reading them; moving down has the same
    // problem in a descending copy.
    const paste_case cases[] = {
        {"destination after the source, overlapping", 10, 0, 2000, 11, 0, false},
        {"destination before the source, overlapping", 12, 7, 3000, 10, 300, false},
        {"inside one sector's distance, unaligned", 10, 100, 5000, 10, 400, false},
        {"apart", 10, 5, 1500, 40, 511, false},
        {"between two disks", 10, 5, 2000, 11, 0, true},
        // Longer than one chunk of the source: the direction decides.
        {"up over itself by more than a chunk", 10, 3, 200 * 1024, 11, 100, false},
        {"down over itself by more than a chunk", 12, 3, 200 * 1024, 10, 100, false},
    };
    for (const paste_case& c : cases) {
        SCOPED_TRACE(c.what);
        editor_rig rig;
        testsupport::image_disk& other = rig.second_disk();
        // 600 sectors are 307200 bytes, enough for the farthest run, which ends below 211000. The
        // disks get different seeds, so data taken from the wrong one would show.
        put(rig.image, 0, pattern(600 * kSector, 3));
        put(other.path(), 0, pattern(600 * kSector, 5));
        stddisk* target = c.other_disk ? static_cast<stddisk*>(&other) : rig.disk.get();
        const std::string target_path = c.other_disk ? other.path() : rig.image;
        const std::string before = rig.dir.file("before.img");
        // Copied before the paste, because an overlapping paste changes its own source.
        ASSERT_EQ(run_tool({"cp", rig.image, before}).status, 0);
        const std::string reference = rig.dir.file("reference.img");
        // Starts from the target's old content, so the final comparison also catches bytes changed
        // outside the run.
        ASSERT_EQ(run_tool({"cp", target_path, reference}).status, 0);
        const uint64_t from = uint64_t(c.from_sector) * kSector + c.from_offset;
        const uint64_t to = uint64_t(c.to_sector) * kSector + c.to_offset;
        // The script loads the whole source before it writes, so overlap cannot affect the
        // reference.
        ASSERT_EQ(
            run_tool({"python3", "-c",
                      "import sys\n"
                      "src = open(sys.argv[1], 'rb').read()\n"
                      "dst = bytearray(open(sys.argv[2], 'rb').read())\n"
                      "f, t, n = map(int, sys.argv[3:6])\n"
                      "dst[t:t + n] = src[f:f + n]\n"
                      "open(sys.argv[2], 'wb').write(dst)\n",
                      before, reference, std::to_string(from), std::to_string(to), std::to_string(c.length)})
                .status,
            0);

        // The last byte is from + length - 1: 2000 bytes from 5120 end at byte 7119, which is
        // sector 13, offset 463.
        sve_running_editor()->clipboard.capture(
            sve_range(rig.disk.get(), c.from_sector, c.from_offset, uint32_t((from + c.length - 1) / kSector),
                      uint32_t((from + c.length - 1) % kSector)),
            0);
        const sve_position place(target, c.to_sector, c.to_offset);
        cache_sector_for(editor_test::the_editor(), place);
        EXPECT_TRUE(sve_running_editor()->clipboard.pasteAt(place));
        auto cmp = run_tool({"cmp", reference, target_path});
        EXPECT_EQ(cmp.status, 0) << cmp.out;
        sve_running_editor()->clipboard.clearBlock();
    }
}

TEST(PasteAcrossSectors, CopiesUnsavedChangesOfTheSource) {
    editor_rig rig;
    const sve_position at11(rig.disk.get(), 11, 5);
    sve_sector* source = cache_sector_for(editor_test::the_editor(), at11);
    // The unsaved byte lies in the middle one of the three source sectors, so it belongs at offset
    // 5 of sector 101 in the target.
    source->setByte(at11, 5, 0x99);
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 10, 0, 12, kSector - 1), 0);
    const sve_position place(rig.disk.get(), 100, 0);
    cache_sector_for(editor_test::the_editor(), place);
    EXPECT_TRUE(sve_running_editor()->clipboard.pasteAt(place));
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", std::to_string(101 * kSector + 5), "-l", "1", rig.image}).out,
              "99\n");
    // On the disk the source still has its old byte: pasting takes the change along without saving
    // it.
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", std::to_string(11 * kSector + 5), "-l", "1", rig.image}).out,
              "00\n");
    EXPECT_TRUE(source->hasChanges()) << "the source sector is not written";
    sve_running_editor()->clipboard.clearBlock();
}

TEST(PasteAcrossSectors, ReadsTheSourceInChunksOfAtMost64KiB) {
    editor_rig rig;
    put(rig.image, 100 * kSector, pattern(400 * kSector, 9));
    // Sectors 100 to 499 are 400 sectors, or 200 KiB, which needs several chunks.
    sve_running_editor()->clipboard.capture(sve_range(rig.disk.get(), 100, 0, 499, kSector - 1), 0);
    ASSERT_EQ(sve_running_editor()->clipboard.length, 200u * 1024);
    const sve_position place(rig.disk.get(), 600, 0);
    cache_sector_for(editor_test::the_editor(), place);
    rig.disk->clear_log();
    EXPECT_TRUE(sve_running_editor()->clipboard.pasteAt(place));
    uint64_t read = 0;
    for (const call& c : rig.disk->log()) {
        if (c.op != disk_read) continue;
        // 128 sectors of 512 bytes are 64 KiB.
        EXPECT_LE(c.count, 128u);
        read += c.count;
    }
    // Exactly the size of the source: no sector is read twice, and the target sectors, which are
    // overwritten whole, are not read at all.
    EXPECT_EQ(read, 400u);
    EXPECT_EQ(writes_of(*rig.disk).size(), 400u) << "one sector per write";
    EXPECT_EQ(image_run(rig, 600, 400), image_run(rig, 100, 400));
    sve_running_editor()->clipboard.clearBlock();
}

}  // namespace
