/*
 * Tests the editor's cache of disk sectors by making changes, undoing them, saving them and
 * forcing reads or writes to fail. A test builds its own rig, gets a cached sector through
 * cache_sector_for at a place on the disk and edits it through that place, which also becomes the
 * cursor position that undo returns to. Results are checked from three sides: the sector's records
 * and bytes, the log of transfers that reached the disk, and the image file as outside tools read
 * it. The log is cleared just before a step whose transfers are to be counted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::editor_rig;
using editor_test::run_tool;
using call = testsupport::fault_disk::call;

constexpr uint32_t kRead = disk_read, kWrite = disk_write;

// Leaves the reads out, so a test can state the exact writes without depending on how often the
// sector was loaded before.
std::vector<call> writes_of(const testsupport::fault_disk& disk) {
    std::vector<call> out;
    for (const call& c : disk.log())
        if (c.op == kWrite) out.push_back(c);
    return out;
}

// A zero file as large as the rig's image, to compare it with.
std::string zero_copy(const editor_rig& rig) {
    const std::string path = rig.dir.file("zero.img");
    std::ofstream(path).close();
    // The file grows to the image's length and the new part reads as zeros. Equal lengths matter:
    // cmp then has differing bytes as its one reason to return 1.
    EXPECT_EQ(run_tool({"truncate", "-s", std::to_string(rig.inner->sectors() * 512), path}).status, 0);
    return path;
}

// Counts newline characters. Since `cmp -l` prints one line for a differing byte, the count is the
// number of bytes that changed.
size_t lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(SectorCache, ValuesOfEveryWidthReachTheDiskLittleEndian) {
    editor_rig rig;
    sve_position place(rig.disk.get(), 5, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    ASSERT_NE(s, nullptr);
    // The four values cover 41, 43 to 44, 47 to 50 and 51 to 58. Bytes 42, 45 and 46 stay zero, so
    // a value written too wide or at a wrong offset would show in the dump.
    s->setByte(place, 41, 0xA1);
    s->setWord(place, 43, 0xB2C3);
    s->setDword(place, 47, 0xD4E5F607);
    s->setQword(place, 51, 0x0102030405060708);
    EXPECT_EQ(s->undoCount(), 4u);
    char hex[3];
    s->hexText(hex, 41);
    EXPECT_STREQ(hex, "A1");
    EXPECT_TRUE(s->save());
    // Four changes go out as a single write of one sector.
    EXPECT_EQ(writes_of(*rig.disk), (std::vector<call>{{kWrite, 5, 1}}));

    // 5 * 512 + 41 = 2601, and the 18 bytes run from 41 to 58. The word 0xB2C3 appears as c3b2
    // after the untouched zero at 42.
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", "2601", "-l", "18", rig.image}).out,
              "a100c3b2000007f6e5d40807060504030201\n");
    auto cmp = run_tool({"cmp", "-l", zero_copy(rig), rig.image});
    EXPECT_EQ(cmp.status, 1);
    // 1 + 2 + 4 + 8 = 15 bytes were set, none of them to zero, so each differs from the zero file.
    EXPECT_EQ(lines(cmp.out), 15u) << cmp.out;
}

TEST(SectorCache, Undo) {
    editor_rig rig;
    sve_position cursor(rig.disk.get(), 5, 7);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), cursor);

    // A byte set to the value it holds: a record only when forced.
    s->setByte(cursor, 10, 0x00);
    EXPECT_EQ(s->undoCount(), 0u);
    EXPECT_FALSE(s->hasChanges());
    // The last argument forces a record even though the value is equal.
    s->setByte(cursor, 10, 0x00, true);
    EXPECT_EQ(s->undoCount(), 1u);
    s->dropChanges();
    EXPECT_FALSE(s->hasChanges());
    // Dropping the changes also lets go of the changed copy, unlike undoing them one by one, which
    // keeps it as the end of this test shows.
    EXPECT_EQ(s->changed.get(), nullptr);

    // Without records the cursor stays.
    s->undoLast(cursor);
    EXPECT_EQ(cursor.offset, 7u);
    EXPECT_EQ(cursor.prevOffset, 7u);

    // restoreByte needs a changed copy and adds no record.
    s->restoreByte(20);
    EXPECT_EQ(s->changed.get(), nullptr);

    // Three changes, the places they were made at recorded.
    sve_position at_41(rig.disk.get(), 5, 41, true, false);
    // The last two arguments are the text pane and the low nibble. The two places set them the
    // opposite way round, so undo has to bring back both flags and not just the offset.
    sve_position at_42(rig.disk.get(), 5, 42, false, true);
    s->setByte(at_41, 41, 0x11);
    s->setWord(at_42, 42, 0x2233);
    // The bytes go to 100 to 102 while the place passed is the cursor at 7; the record remembers
    // the place, not the target.
    s->paste(reinterpret_cast<const uint8_t*>("xyz"), 3, cursor, 100);
    EXPECT_EQ(s->undoCount(), 3u);
    EXPECT_TRUE(s->isByteModified(41));
    EXPECT_TRUE(s->isByteModified(102));
    EXPECT_FALSE(s->isByteModified(103));

    s->setByte(cursor, 20, 0x55);
    s->restoreByte(20);
    EXPECT_FALSE(s->isByteModified(20));
    EXPECT_EQ(s->undoCount(), 4u) << "restoreByte adds no record";
    // Takes off the record of byte 20, which restoreByte left behind, so that the next undo
    // reaches the paste.
    s->undoLast(cursor);

    // Moves the cursor away so that the jump back to 7 can be seen; 300 then has to turn up as the
    // previous offset.
    cursor.offset = 300;
    s->undoLast(cursor);
    EXPECT_FALSE(s->isByteModified(100));
    EXPECT_EQ(cursor.offset, 7u) << "the paste was made at the cursor";
    EXPECT_EQ(cursor.prevOffset, 300u);
    s->undoLast(cursor);
    EXPECT_EQ(cursor.offset, 42u);
    EXPECT_TRUE(cursor.lowNibble);
    EXPECT_FALSE(cursor.textPane);
    EXPECT_EQ(cursor.sector, 5u);
    s->undoLast(cursor);
    EXPECT_EQ(cursor.offset, 41u);
    EXPECT_TRUE(cursor.textPane);
    EXPECT_FALSE(cursor.lowNibble);
    // The previous values are those the cursor had when undo was called: 42 and the low nibble,
    // set by the undo before this one.
    EXPECT_EQ(cursor.prevOffset, 42u);
    EXPECT_TRUE(cursor.prevLowNibble);

    EXPECT_FALSE(s->hasChanges());
    EXPECT_NE(s->changed.get(), nullptr) << "the changed copy stays";
    for (uint32_t i = 0; i < 512; ++i) ASSERT_FALSE(s->isByteModified(i)) << i;

    // After a save the sector is read again and nothing counts as changed.
    s->setByte(cursor, 0, 0x99);
    ASSERT_TRUE(s->save());
    // Cleared after the save, so the log below holds just what data() causes.
    rig.disk->clear_log();
    EXPECT_EQ(s->data()[0], 0x99);
    EXPECT_EQ(rig.disk->log(), (std::vector<call>{{kRead, 5, 1}}));
    for (uint32_t i = 0; i < 512; ++i) ASSERT_FALSE(s->isByteModified(i)) << i;
    EXPECT_EQ(s->undoCount(), 0u);
}

TEST(SectorCache, ChangesOutsideTheSectorAreRefused) {
    editor_rig rig;
    sve_position place(rig.disk.get(), 5, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    // Each of these refused runs would end at 513, one past the sector: 505 + 8, 511 + 2, 512 + 1
    // and 509 + 4.
    s->setQword(place, 505, 1);
    s->setWord(place, 511, 1);
    s->setByte(place, 512, 1);
    const uint8_t run[4] = {1, 2, 3, 4};
    s->paste(run, 4, place, 509);
    EXPECT_EQ(s->undoCount(), 0u);
    // 504 + 8 = 512 just fits. The highest byte of the value, 0x08, lands on the last offset, 511.
    s->setQword(place, 504, 0x0807060504030201);
    EXPECT_EQ(s->undoCount(), 1u) << "the last eight bytes";
    EXPECT_EQ(s->byteAt(511), 0x08);
}

// The disk layer asks what to do about the failed write and is answered
// abort: the changes stay, and the save says so.
TEST(SectorCache, FailedSaveKeepsTheChanges) {
    editor_rig rig;
    const std::string before = rig.image_bytes();
    sve_position place(rig.disk.get(), 9, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    s->setDword(place, 100, 0xCAFEF00D);
    s->setByte(place, 7, 0x42);

    // Both rounds save the same two changes, so the second also shows that the first failure lost
    // nothing. In the second round no recorder is there to answer.
    for (bool with_hook : {true, false}) {
        rig.disk->fail(kWrite, 9, testsupport::fault_disk::always);
        {
            std::unique_ptr<testsupport::hook_recorder> hooks;
            if (with_hook) {
                hooks = std::make_unique<testsupport::hook_recorder>();
                hooks->script("io_error_hook", {1});
            }
            EXPECT_FALSE(s->save()) << with_hook;
            if (hooks) {
                // One question means that the answer ended the save without a further try.
                EXPECT_EQ(hooks->calls_of("io_error_hook").size(), 1u);
            }
        }
        EXPECT_EQ(s->undoCount(), 2u);
        EXPECT_TRUE(s->isByteModified(100));
        EXPECT_TRUE(s->isByteModified(7));
        EXPECT_EQ(rig.image_bytes(), before);
        EXPECT_TRUE(rig.ui.calls_of("messageBox").empty()) << "the disk layer's question is the report";
    }

    rig.disk->clear_faults();
    // No edit was made since the failures; the kept changes alone must be enough once the disk
    // accepts writes.
    EXPECT_TRUE(s->save());
    auto cmp = run_tool({"cmp", "-l", zero_copy(rig), rig.image});
    EXPECT_EQ(lines(cmp.out), 5u) << cmp.out;
    // Sector 9 starts at 9 * 512 = 4608, so byte 7 is at 4615 and byte 100 at 4708, where
    // 0xCAFEF00D lies low byte first.
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", "4615", "-l", "1", rig.image}).out, "42\n");
    EXPECT_EQ(run_tool({"xxd", "-p", "-s", "4708", "-l", "4", rig.image}).out, "0df0feca\n");
}

TEST(SectorCache, UnreadableSectorRefusesChanges) {
    editor_rig rig;
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1});
    rig.disk->fail(kRead, 6, testsupport::fault_disk::always);
    sve_position place(rig.disk.get(), 6, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    // Getting a sector from the cache does not read it. The first call for its bytes does, and
    // settles whether it is readable.
    s->data();
    EXPECT_FALSE(s->readable);
    char hex[3];
    s->hexText(hex, 0);
    EXPECT_STREQ(hex, "??");
    // 0x3F is the ASCII question mark, matching the two shown as hex text.
    EXPECT_EQ(s->byteAt(0), 0x3F);
    // Forced, because a forced change would leave a record even for an equal value; being
    // unreadable has to win over that.
    s->setByte(place, 0, 1, true);
    s->setWord(place, 2, 1, true);
    s->setDword(place, 4, 1, true);
    s->setQword(place, 8, 1, true);
    const uint8_t run[2] = {1, 2};
    s->paste(run, 2, place, 16, true);
    EXPECT_EQ(s->undoCount(), 0u);
    EXPECT_EQ(s->changed.get(), nullptr);
    EXPECT_FALSE(s->isByteModified(0));
}

// Neither a host that forbids editing nor a disk that may not be written
// lets a change or a write through.
TEST(SectorCache, NothingChangesOutsideTheEditCondition) {
    // Either condition is closed on its own while the other stays open, each time on a fresh rig.
    for (bool forbid_host : {true, false}) {
        editor_rig rig;
        const std::string before = run_tool({"sha256sum", rig.image}).out;
        if (forbid_host)
            rig.specimen->edit = false;
        else
            rig.disk->writable = false;
        sve_position cursor(rig.disk.get(), 5, 3);
        sve_sector* s = cache_sector_for(editor_test::the_editor(), cursor);
        const uint8_t run[3] = {7, 8, 9};
        // Round 1 repeats the calls with force, which must not get round the condition.
        for (int round = 0; round < 2; ++round) {
            s->setByte(cursor, 1, 0xFF, round == 1);
            s->setWord(cursor, 2, 0xFFFF, round == 1);
            s->setDword(cursor, 4, 0xFFFFFFFF, round == 1);
            s->setQword(cursor, 8, ~0ull, round == 1);
            s->paste(run, 3, cursor, 20, round == 1);
            s->restoreByte(1);
            s->undoLast(cursor);
            s->save();
        }
        EXPECT_EQ(s->undoCount(), 0u);
        EXPECT_EQ(cursor.offset, 3u);
        EXPECT_TRUE(writes_of(*rig.disk).empty()) << forbid_host;
        EXPECT_EQ(run_tool({"sha256sum", rig.image}).out, before) << forbid_host;
    }
}

TEST(SectorCache, EntriesMatchByDiskObjectAndSector) {
    editor_rig rig;
    // The sector number is the same on both disks, so just the disk object can tell the two
    // entries apart.
    stddisk* other = &rig.second_disk();
    sve_position on_first(rig.disk.get(), 5, 0), on_second(other, 5, 0);
    sve_sector* first = cache_sector_for(editor_test::the_editor(), on_first);
    sve_sector* second = cache_sector_for(editor_test::the_editor(), on_second);
    ASSERT_NE(first, second);
    first->setByte(on_first, 0, 0x5A);
    cache_release(editor_test::the_editor(), on_second, true);
    EXPECT_EQ(cache_find_sector(editor_test::the_editor(), other, 5), nullptr);
    EXPECT_EQ(cache_find(editor_test::the_editor(), on_first), first);
    EXPECT_EQ(first->byteAt(0), 0x5A);

    // Two places on one disk and sector share the cached sector.
    sve_position a(rig.disk.get(), 5, 10), b(rig.disk.get(), 5, 300);
    EXPECT_EQ(cache_sector_for(editor_test::the_editor(), a), first);
    EXPECT_EQ(cache_sector_for(editor_test::the_editor(), b), first);
    first->setByte(a, 1, 0x77);
    EXPECT_EQ(cache_sector_for(editor_test::the_editor(), b)->byteAt(1), 0x77);
    // The undo goes through b, but the record was made at a, whose offset 10 b then takes over.
    cache_sector_for(editor_test::the_editor(), b)->undoLast(b);
    EXPECT_EQ(cache_sector_for(editor_test::the_editor(), a)->byteAt(1), 0x00);
    EXPECT_EQ(b.offset, 10u) << "undo puts the cursor where the change was made";
}

TEST(SectorCache, ReleaseCountsReferences) {
    editor_rig rig;
    sve_position place(rig.disk.get(), 3, 0);

    // A sector made without a reference goes at the first release.
    sve_sector* bare = cache_create(editor_test::the_editor(), place, false);
    EXPECT_EQ(bare->refs, 0u);
    // With a count of 0 the release removes the entry instead of counting further down.
    cache_release(editor_test::the_editor(), place, true);
    EXPECT_EQ(cache_find(editor_test::the_editor(), place), nullptr);

    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    EXPECT_EQ(s->refs, 1u);
    // Set by hand to stand for a second holder, so it takes two releases until the entry goes.
    s->refs = 2;
    cache_release(editor_test::the_editor(), place, true);
    ASSERT_EQ(cache_find(editor_test::the_editor(), place), s);
    EXPECT_EQ(s->refs, 1u);
    cache_release(editor_test::the_editor(), place, true);
    EXPECT_EQ(cache_find(editor_test::the_editor(), place), nullptr);

    cache_sector_for(editor_test::the_editor(), place)->refs = 5;
    cache_release(editor_test::the_editor(), place, false);
    EXPECT_EQ(cache_find(editor_test::the_editor(), place), nullptr)
        << "without dropping a reference it goes at once";
    // Releasing a place that is no longer cached must simply return; nothing is checked after it.
    cache_release(editor_test::the_editor(), place, true);
}

TEST(SectorCache, ReadTakesCachedChanges) {
    editor_rig rig;
    sve_position place(rig.disk.get(), 12, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    s->setDword(place, 508, 0x44332211);
    // Setting the dword has already loaded sector 12; clearing keeps that read out of the log.
    rig.disk->clear_log();

    // Filled with 0xEE so that bytes the read did not deliver would not pass for the zeros of the
    // image.
    std::vector<uint8_t> buffer(5 * 512, 0xEE);
    ASSERT_TRUE(cache_read(editor_test::the_editor(), rig.disk.get(), 10, buffer.data(), 5));
    // Of sectors 10 to 14 the cached 12 is left out, which splits the run into 10 to 11 and 13 to
    // 14.
    EXPECT_EQ(rig.disk->log(), (std::vector<call>{{kRead, 10, 2}, {kRead, 13, 2}}));
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 2 * 512, buffer.begin() + 3 * 512),
              std::vector<uint8_t>(s->data(), s->data() + 512));
    EXPECT_EQ(buffer[2 * 512 + 508], 0x11);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[5 * 512 - 1], 0x00);

    // A run that is one cached sector reads nothing from the disk.
    rig.disk->clear_log();
    ASSERT_TRUE(cache_read(editor_test::the_editor(), rig.disk.get(), 12, buffer.data(), 1));
    EXPECT_TRUE(rig.disk->log().empty());
    EXPECT_TRUE(rig.ui.calls().empty());
}

TEST(SectorCache, ReadNamesTheSectorThatFailed) {
    const struct {
        const char* what;
        bool cached_unreadable;
        uint32_t sector;  // the one the read-error box names
    } cases[] = {
        {"cached sector unreadable", true, 12},
        {"transfer fails", false, 13},
    };
    for (const auto& c : cases) {
        editor_rig rig;
        testsupport::hook_recorder hooks;
        hooks.script("io_error_hook", {1, 1});
        sve_position place(rig.disk.get(), 12, 0);
        sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
        if (c.cached_unreadable) {
            rig.disk->fail(kRead, 12, testsupport::fault_disk::always);
            s->data();
            ASSERT_FALSE(s->readable);
        } else {
            s->data();
            // Set after sector 12 was loaded, so the cached part is good and the second transfer,
            // sectors 13 and 14, fails at its first sector.
            rig.disk->fail(kRead, 13, testsupport::fault_disk::always);
        }
        std::vector<uint8_t> buffer(5 * 512);
        EXPECT_FALSE(cache_read(editor_test::the_editor(), rig.disk.get(), 10, buffer.data(), 5)) << c.what;
        auto boxes = rig.ui.calls_of("messageBox");
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The box has to name the failing sector itself, not 10, where the requested run starts.
        EXPECT_EQ(boxes[0].text, editor_test::expected_text(1276, {int64_t{c.sector}}));
        EXPECT_EQ(boxes[0].numbers, (std::vector<int64_t>{0, 1})) << "kind 0, one button";
    }
}

TEST(SectorCache, DirectoryEntryKinds) {
    editor_rig rig;
    sve_position place(rig.disk.get(), 8, 0);
    sve_sector* s = cache_sector_for(editor_test::the_editor(), place);
    const uint8_t attributes[] = {0x0F, 0x08, 0x18, 0x28, 0x1F, 0x20, 0x00};
    // Kind 1 needs exactly 0x0F. Otherwise the bit 0x08 gives kind 2, so 0x1F is 2 and not 1, and
    // without that bit the kind is 0.
    const uint32_t kinds[] = {1, 2, 2, 2, 2, 0, 0};
    // Entries are 32 bytes long with the attributes at byte 11, so the offsets are 11, 43, 75 and
    // on to 203.
    for (uint32_t i = 0; i < 7; ++i) s->setByte(place, i * 32 + 11, attributes[i]);
    // A stale value in the last of the 16 entries, whose attribute byte is zero; classifying must
    // overwrite it.
    s->entryKinds[15] = 9;
    s->classifyEntries();
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(s->entryKinds[i], kinds[i]) << std::hex << int(attributes[i]);
    EXPECT_EQ(s->entryKinds[15], 0u);
}

}  // namespace
