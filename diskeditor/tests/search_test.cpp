/*
 * Checks the pattern search from the bottom up: the class table built from a pattern, the scan of
 * one buffer with that table, and the search of a whole disk image. Most tests write bytes into
 * the image file, set the pattern, call find and compare both its answer and the position it
 * leaves, which matters on failure too. A table is built once and then kept, so whoever changes
 * the pattern's bytes, case mode or code page after a search must drop it before the next one. For
 * whole images, grep serves as an independent judge of where a match lies.
 */
#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_search.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using editor_test::editor_rig;
using editor_test::run_tool;

constexpr uint32_t kSector = 512;
constexpr int32_t kOem = 0, kWestern = 1, kUtf16 = 3;

// Writes straight into the image file, past the editor. Opening for both reading and writing keeps
// the rest of the file, where writing alone would cut it to nothing; the file must exist already.
void put(const std::string& path, uint64_t at, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(at));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

void set_pattern(sve_pattern& p, const std::string& bytes) {
    p.setLength(uint32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(p.bytes.get(), bytes.data(), bytes.size());
    // The table belongs to the old bytes. Dropping it here lets tests set ignoreCase and codePage
    // before or after this call, as long as it is before the next search.
    p.dropTable();
}

// The default locale's collation decides case-blind matches; fixed here so
// that the application's collator (made when the editor starts) is the
// same on every machine.
struct locale_fixed {
    locale_fixed() {
        // ICU functions do nothing when handed a status that already holds an error, so it must
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_GB"), status);
    }
};

// A disk image, a pattern and the position of the last search, with the locale fixed first. Tests
// change the pattern freely between calls of find.
struct searching : locale_fixed {
    explicit searching(uint64_t sectors = 2048) : rig(sectors) {}

    // Searches the whole disk from sector:offset.
    bool find(uint32_t sector, uint32_t offset, uint32_t last = 0xFFFFFFFF) {
        // The largest value stands for the disk's last sector; a smaller one ends the area there,
        // that sector included.
        if (last == 0xFFFFFFFF) last = rig.disk->last_sector;
        const sve_position start(rig.disk.get(), sector, offset);
        // Starts each search with a fresh result, so that at() cannot show a position left by an
        // earlier one.
        result = sve_position(rig.disk.get());
        return search_range(*rig.editor, result, start, last, pattern, pattern.isUtf16(rig.editor->codepages),
                            rig.ui.collator());
    }
    std::pair<uint32_t, uint32_t> at() const { return {result.sector, result.offset}; }

    // Declared first and so destroyed last: result is built on the rig's disk.
    editor_rig rig;
    sve_pattern pattern;
    sve_position result;
};

// An entry is the distance from a unit's last place in the pattern to the pattern's end, and the
// pattern's length in units for a unit that isn't in it.
TEST(SearchPattern, ClassTablePerMode) {
    searching s;
    sve_pattern& p = s.pattern;
    auto entry = [&](uint32_t v) { return int(p.table[v]); };

    set_pattern(p, "abca");
    p.ignoreCase = false;
    p.codePage = kWestern;
    p.prepare(s.rig.editor->codepages, false, s.rig.ui.collator());
    // In abca the a stands at 0 and 3 and the last place counts: 4 - 1 - 3 = 0. For b it is 4 - 1
    // - 1 = 2.
    EXPECT_EQ(entry('a'), 0);
    EXPECT_EQ(entry('b'), 2);
    EXPECT_EQ(entry('c'), 1);
    EXPECT_EQ(entry('A'), 4);
    EXPECT_EQ(entry(0), 4);
    EXPECT_EQ(entry(0xFF), 4);

    set_pattern(p, "abc");
    p.ignoreCase = true;
    icu::Collator* shared = s.rig.ui.collator();
    // Case-blind comparison needs a weaker strength, but the collator belongs to the whole
    // application, so prepare has to put the old one back.
    const auto strength_before = shared->getStrength();
    p.prepare(s.rig.editor->codepages, false, shared);
    EXPECT_EQ(shared->getStrength(), strength_before) << "the shared collator is left as it was";
    EXPECT_EQ(entry('A'), 2);
    EXPECT_EQ(entry('a'), 2);
    EXPECT_EQ(entry('B'), 1);
    EXPECT_EQ(entry('b'), 1);
    EXPECT_EQ(entry('C'), 0);
    EXPECT_EQ(entry('c'), 0);
    EXPECT_EQ(entry('d'), 3);
    EXPECT_EQ(entry(0xE1), 2) << "a with acute in windows-1252 is an a at primary strength";
    // Counts the bytes that fall in no class of the pattern, which catches a stray match that the
    // single checks would miss.
    int others = 0;
    for (uint32_t v = 0; v < 256; ++v) others += entry(v) == 3;
    // Besides the six letters: the a, c and A, C with accents, and the
    // feminine ordinal.
    EXPECT_EQ(entry(0xC7), 0);
    // The 21 bytes that match are six plain letters, twelve accented a and A, two c and C with
    // cedilla, and this ordinal.
    EXPECT_EQ(entry(0xAA), 2);
    EXPECT_EQ(others, 256 - 21);

    // A table is built once: a second prepare keeps it even in another mode.
    const uint8_t* built = p.table.get();
    // Asks for 16-bit units this time, yet the pointer stays the same, so prepare looks at nothing
    // but whether a table is there.
    p.prepare(s.rig.editor->codepages, true, shared);
    EXPECT_EQ(p.table.get(), built);

    // The length is passed because the literal contains zero bytes, at which a plain string
    // constructor would stop. The call also drops the byte table, which could not be indexed with
    // 0x4E00.
    set_pattern(p, std::string("H\0i\0", 4));
    p.codePage = kUtf16;
    ASSERT_TRUE(p.isUtf16(s.rig.editor->codepages));
    EXPECT_EQ(p.tableSize(true), 65536u);
    EXPECT_EQ(p.units(true), 2u);
    p.prepare(s.rig.editor->codepages, true, shared);
    // Four bytes are two units: H is 2 - 1 - 0 = 1 from the end, i is 0, and a unit outside the
    // pattern gets 2.
    EXPECT_EQ(entry('h'), 1);
    EXPECT_EQ(entry('H'), 1);
    EXPECT_EQ(entry('I'), 0);
    EXPECT_EQ(entry(0x0130), 0) << "capital I with dot";
    EXPECT_EQ(entry('x'), 2);
    EXPECT_EQ(entry(0x4E00), 2);
}

TEST(SearchPattern, ScanBuffer) {
    searching s;
    sve_pattern& p = s.pattern;
    p.ignoreCase = false;
    set_pattern(p, "aba");
    // Matching case needs no collator, so null is passed.
    p.prepare(s.rig.editor->codepages, false, nullptr);
    // Gives the offset of the match in the data, or -1 for none.
    auto scan = [&](const std::string& data) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const uint8_t* m = scan_buffer(bytes, data.size(), p.bytes.get(), p.length, p.table.get(), false);
        return m ? int(m - bytes) : -1;
    };
    // The table for aba gives 0 for a, 1 for b and 3 for the rest. In aaaba the first window ends
    // in a, as the pattern does, but fails in the middle; the step from there must not pass the
    // match at 2.
    const struct {
        std::string data;
        int found;
    } rows[] = {
        {"xxabababa", 2},  // leftmost of overlapping matches
        {"abxaba", 3},     // the match ends at the last byte
        {"xxxxab", -1},    // would end past the data
        {"ab", -1},        // shorter than the pattern
        {"cbaaba", 3},     // a skip on the mismatching 'c' lands on it
        {"aaaba", 2},
        {"abb", -1},
    };
    for (const auto& row : rows) EXPECT_EQ(scan(row.data), row.found) << row.data;

    // Sixteen-bit units, case-blind, are tried at every byte.
    set_pattern(p, std::string("\x41\x00\x42\x00", 4));
    p.codePage = kUtf16;
    p.ignoreCase = true;
    p.prepare(s.rig.editor->codepages, true, s.rig.ui.collator());
    auto scan16 = [&](const std::string& data) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const uint8_t* m = scan_buffer(bytes, data.size(), p.bytes.get(), p.length, p.table.get(), true);
        return m ? int(m - bytes) : -1;
    };
    // The literal is in two parts because an a right after \x01 would be read as one more hex
    // digit. The sixth byte is the literal's own terminating zero.
    EXPECT_EQ(scan16(std::string("\x01" "a\0b\0", 6)), 1) << "odd address";
    EXPECT_EQ(scan16(std::string("\x01\x02" "A\0B\0", 7)), 2) << "even address";
    // The match would need bytes 2 to 5, but the data ends with byte 4.
    EXPECT_EQ(scan16(std::string("\x01\x02" "A\0B", 5)), -1) << "would end past the data";
    // The first unit is 0x0141; its low byte alone equals A.
    EXPECT_EQ(scan16(std::string("A\x01" "B\0", 5)), -1) << "every byte of a unit counts";
    // Odd-length sixteen-bit patterns never match.
    EXPECT_EQ(scan_buffer(reinterpret_cast<const uint8_t*>("AAAA"), 4, p.bytes.get(), 3, p.table.get(), true),
              nullptr);
}

// Reads the random image once, plants the needles with dd and asks grep
// where each one first occurs.
class SearchFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kSectors = 8192;

    // The fixed seed gives the same 4 MiB of noise in each run. The rig has made the image by now,
    // and these bytes replace all of it.
    void SetUp() override {
        std::mt19937 random(1090);
        std::string bytes(uint64_t(kSectors) * kSector, '\0');
        for (char& c : bytes) c = char(random() & 0xFF);
        put(s.rig.image, 0, bytes);
    }

    // Writes a needle with dd at sector:offset.
    void plant(const std::string& needle, uint32_t sector, uint32_t offset) {
        const std::string file = s.rig.dir.file("needle");
        // The unnamed stream is closed at the end of the statement, so the needle is completely
        // written before dd reads it.
        std::ofstream(file, std::ios::binary) << needle;
        const uint64_t at = uint64_t(sector) * kSector + offset;
        // With a block size of one, seek counts bytes; notrunc keeps dd from cutting the image off
        // behind the needle. For 127:509 the place is 127 * 512 + 509 = 65533.
        auto r = run_tool({"dd", "if=" + file, "of=" + s.rig.image, "bs=1", "seek=" + std::to_string(at),
                           "conv=notrunc", "status=none"});
        ASSERT_EQ(r.status, 0);
    }

    // grep's first byte offset of the needle at or after `from`, or -1.
    int64_t grep_first(const std::string& needle, uint64_t from) {
        // The C locale makes grep compare bytes rather than characters, and -F takes the needle
        // literally. With -o, the offset printed by -b is that of the match and not of its line.
        auto r = run_tool({"env", "LC_ALL=C", "grep", "-obUaF", "-e", needle, s.rig.image});
        std::istringstream lines(r.out);
        std::string line;
        while (std::getline(lines, line)) {
            // A line looks like 65023:Needle-seam-one, so the number ends at the first colon.
            // Offsets come in rising order, which makes the first one that is not below from the
            // answer.
            const int64_t at = std::stoll(line.substr(0, line.find(':')));
            if (uint64_t(at) >= from) return at;
        }
        return -1;
    }

    searching s{kSectors};
};

TEST_F(SearchFixture, FoundWhereGrepFindsIt) {
    // The two seam needles lie around the end of the first 128 sectors read. The first has one
    // byte in sector 126 and fourteen in 127, the second three bytes in 127 and fourteen in 128.
    // The search for the third starts at 200:8, one byte behind its first copy, and must go on to
    // 400:7.
    const struct {
        std::string needle;
        std::vector<std::pair<uint32_t, uint32_t>> places;
        uint32_t sector, offset;  // start
    } rows[] = {
        {"Needle-seam-one", {{126, 511}}, 0, 0},       // starts in the last sector scanned
        {"Needle-seam-three", {{127, 509}}, 0, 0},     // starts in the kept sector
        {"Needle-twice-over", {{200, 7}, {400, 7}}, 200, 8},
        {"Needle-the-end!!", {{8191, 496}}, 5, 0},     // the area's last 16 bytes
        {"Needle-nowhere-at-all", {}, 0, 0},
    };
    // Everything is planted before the first search, so each needle is looked for among all the
    // others.
    for (const auto& row : rows)
        for (auto [sector, offset] : row.places) plant(row.needle, sector, offset);

    s.pattern.ignoreCase = false;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.needle);
        set_pattern(s.pattern, row.needle);
        const bool found = s.find(row.sector, row.offset);
        const int64_t expected = grep_first(row.needle, uint64_t(row.sector) * kSector + row.offset);
        if (expected < 0) {
            EXPECT_FALSE(found);
            // A search that finds nothing leaves the position on the area's last byte.
            EXPECT_EQ(s.at(), std::make_pair(kSectors - 1, kSector - 1));
        } else {
            ASSERT_TRUE(found);
            // Turns grep's byte offset back into a position: 65023 is sector 126, offset 511.
            EXPECT_EQ(s.at(), std::make_pair(uint32_t(expected / kSector), uint32_t(expected % kSector)));
        }
        // The same search, case-blind in windows-1252, reads the same bytes.
        s.pattern.ignoreCase = true;
        s.pattern.codePage = kWestern;
        // The bytes are the same but the mode is new, so without this the exact table would be
        // used again.
        s.pattern.dropTable();
        EXPECT_EQ(s.find(row.sector, row.offset), expected >= 0);
        if (expected >= 0) {
            EXPECT_EQ(s.at(), std::make_pair(uint32_t(expected / kSector), uint32_t(expected % kSector)));
        }
        s.pattern.ignoreCase = false;
        s.pattern.codePage = -1;
    }
    // Ties grep and dd to a number worked out by hand, since the loop only shows that search and
    // grep agree.
    EXPECT_EQ(grep_first("Needle-seam-one", 0), 126 * 512 + 511) << "the fixture places what it means to";
}

// With atOffset set, one place in each sector is compared, at or after the start and with the
// whole pattern inside the area.
TEST(SectorSearch, AtOneOffsetOfEverySector) {
    searching s(64);
    s.pattern.ignoreCase = false;
    s.pattern.atOffset = true;
    s.pattern.offset = 3;
    set_pattern(s.pattern, "MARK");

    // One byte beside the place looked at, so a search that ignored atOffset would find it.
    put(s.rig.image, 12 * kSector + 4, "MARK");
    s.rig.disk->clear_log();
    EXPECT_FALSE(s.find(10, 500)) << "offset 4 is not looked at";
    EXPECT_EQ(s.at(), std::make_pair(63u, kSector - 1));
    // Reading begins with the start's own sector, even though its offset 3 already lies behind
    // 10:500.
    EXPECT_EQ(s.rig.disk->log().front().lba, 10u);

    put(s.rig.image, 12 * kSector + 3, "MARK");
    EXPECT_TRUE(s.find(10, 500));
    EXPECT_EQ(s.at(), std::make_pair(12u, 3u));

    // The first place looked at from 10:500 is 11:3; 10:3 lies behind.
    put(s.rig.image, 10 * kSector + 3, "MARK");
    put(s.rig.image, 11 * kSector + 3, "MARK");
    EXPECT_TRUE(s.find(10, 500));
    EXPECT_EQ(s.at(), std::make_pair(11u, 3u));
    // The start itself is included: from 10:3 the match at 10:3 counts.
    EXPECT_TRUE(s.find(10, 3));
    EXPECT_EQ(s.at(), std::make_pair(10u, 3u));

    // Ending past the area's last byte: not looked for there.
    s.pattern.offset = kSector - 2;
    // At offset 510 only two bytes are left in the last sector, so the four of MARK cannot fit. At
    // 508 they end exactly on byte 511.
    put(s.rig.image, 63 * kSector + kSector - 2, "MA");
    EXPECT_FALSE(s.find(60, 0));
    EXPECT_EQ(s.at(), std::make_pair(63u, kSector - 1));
    s.pattern.offset = kSector - 4;
    put(s.rig.image, 63 * kSector + kSector - 4, "MARK");
    EXPECT_TRUE(s.find(60, 0));
    EXPECT_EQ(s.at(), std::make_pair(63u, kSector - 4));
}

TEST(SectorSearch, ProgressAndCancel) {
    searching s(8192);
    s.pattern.ignoreCase = false;
    set_pattern(s.pattern, "absent needle");

    // Sectors 0 to 98 are 99, just too few for a progress dialog.
    EXPECT_FALSE(s.find(0, 0, 98));
    EXPECT_TRUE(s.rig.ui.calls_of("progressStart").empty()) << "99 sectors open no dialog";

    s.rig.ui.clear();
    EXPECT_FALSE(s.find(0, 0));
    auto starts = s.rig.ui.calls_of("progressStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].text, editor_test::expected_text(1267));
    auto messages = s.rig.ui.calls_of("progressMessage");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].numbers[0], 8192);
    // One message at the start and one for each full thousand: 8192 / 1000 = 8.
    EXPECT_EQ(messages.size(), 1u + 8) << "renewed every 1000 sectors";
    // One per cent is 8192 / 100 = 81 sectors in whole numbers, and 81 goes 101 times into 8192,
    // so there are 101 steps and not 100.
    EXPECT_EQ(s.rig.ui.calls_of("progressStep").size(), 8192u / (8192 / 100)) << "a step per 1 %";
    EXPECT_EQ(s.rig.ui.calls_of("progressEnd").size(), 1u);

    // Cancel at the third step: in the second chunk, which read from 128.
    s.rig.ui.clear();
    s.rig.ui.cancel_at_step(3);
    EXPECT_FALSE(s.find(0, 0));
    // The third step comes after 3 * 81 = 243 sectors. The result is the start of the chunk being
    // searched, not the sector reached.
    EXPECT_EQ(s.at(), std::make_pair(128u, 0u));
    EXPECT_EQ(s.rig.ui.calls_of("progressStep").size(), 3u);
    // The dialog has to be closed after a cancel as well.
    EXPECT_EQ(s.rig.ui.calls_of("progressEnd").size(), 1u);

    // Cancel in the first chunk: the result stays at the start.
    s.rig.ui.clear();
    s.rig.ui.cancel_at_step(1);
    EXPECT_FALSE(s.find(7, 9));
    // The first step falls within the first chunk, so the offset 9 is kept and not rounded down to
    // the sector.
    EXPECT_EQ(s.at(), std::make_pair(7u, 9u));
    s.rig.ui.cancel_at_step(-1);
}

TEST(SectorSearch, ReadFailureNamesTheSector) {
    searching s(1024);
    s.pattern.ignoreCase = false;
    set_pattern(s.pattern, "absent needle");
    testsupport::hook_recorder hooks;
    hooks.script("io_error_hook", {1});
    // The sector fails each time it is read, so trying again cannot help.
    s.rig.disk->fail(disk_read, 300, testsupport::fault_disk::always);
    EXPECT_FALSE(s.find(0, 0));
    auto boxes = s.rig.ui.calls_of("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    // The message names sector 300 itself, while the position below goes back to the start of the
    // run that contained it.
    EXPECT_EQ(boxes[0].text, editor_test::expected_text(1276, {300}));
    // The second run starts at 128 and this one at 255, which fits runs of 127 new sectors beside
    // the one kept from the run before.
    EXPECT_EQ(s.at(), std::make_pair(255u, 0u)) << "where the failed run began";
    EXPECT_EQ(s.rig.ui.calls_of("progressEnd").size(), 1u);
}

// The three spellings lie in the order ABC, Abc, abc, so the sector of the first hit tells which
// comparison was used.
TEST(SectorSearch, IgnoringCase) {
    searching s(512);
    put(s.rig.image, 10 * kSector + 20, "ABC");
    put(s.rig.image, 20 * kSector + 20, "Abc");
    put(s.rig.image, 30 * kSector + 20, "abc");
    // 0xC9 is an accented E in windows-1252. Plain resume finds it because primary strength
    // ignores accents along with case.
    put(s.rig.image, 40 * kSector + 20, "R\xC9SUM\xC9");  // windows-1252
    std::string hello = run_tool({"sh", "-c", "printf 'Hello' | iconv -t UTF-16LE"}).out;
    ASSERT_EQ(hello.size(), 10u);
    // An odd offset, so no unit of the text lies on an even address.
    put(s.rig.image, 300 * kSector + 101, hello);

    s.pattern.codePage = kWestern;
    set_pattern(s.pattern, "abc");
    s.pattern.ignoreCase = true;
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(10u, 20u));
    EXPECT_TRUE(s.find(11, 0));
    EXPECT_EQ(s.at(), std::make_pair(20u, 20u));
    s.pattern.ignoreCase = false;
    // Only the mode changes here, not the bytes, so the table must be dropped by hand.
    s.pattern.dropTable();
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(30u, 20u));

    set_pattern(s.pattern, "resume");
    s.pattern.ignoreCase = true;
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(40u, 20u));

    // Case-blind UTF-16 finds units at odd offsets.
    s.pattern.codePage = kUtf16;
    set_pattern(s.pattern, std::string("H\0E\0L\0L\0O\0", 10));
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(300u, 101u));
    // Without ignoring case the UTF-16 pattern is exact bytes.
    s.pattern.ignoreCase = false;
    s.pattern.dropTable();
    // The capitals of the pattern stand nowhere in the image as UTF-16, and the exact bytes of the
    // text are needed to find it.
    EXPECT_FALSE(s.find(0, 0));
    set_pattern(s.pattern, hello);
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(300u, 101u));
}

// The search has to see sectors as the editor holds them in its cache and not as they are on the
// disk.
TEST(SectorSearch, UnsavedChangesAreSearched) {
    searching s(512);
    const sve_position place(s.rig.disk.get(), 200, 0);
    sve_sector* cached = cache_sector_for(editor_test::the_editor(), place);
    ASSERT_NE(cached, nullptr);
    const std::string needle = "only in the cache";
    cached->paste(reinterpret_cast<const uint8_t*>(needle.data()), uint32_t(needle.size()),
                  sve_position(s.rig.disk.get(), 200, 40), 40, true);
    // Without this check the needle might be found on the disk, and the test would prove nothing
    // about the cache.
    ASSERT_EQ(s.rig.image_bytes().find(needle), std::string::npos) << "nothing reached the disk";
    s.pattern.ignoreCase = false;
    set_pattern(s.pattern, needle);
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(200u, 40u));
}

TEST(SectorSearch, RefusedAndRawPatterns) {
    searching s(256);
    put(s.rig.image, 50 * kSector + 7, "ABC");
    put(s.rig.image, 60 * kSector + 7, "abc");

    // No code page: bytes compared exactly even with ignore case on, and no
    // converter is asked.
    s.pattern.codePage = -1;
    s.pattern.ignoreCase = true;
    set_pattern(s.pattern, "abc");
    // ABC at 50:7 comes first, so a case-blind search would have stopped there.
    EXPECT_TRUE(s.find(0, 0));
    EXPECT_EQ(s.at(), std::make_pair(60u, 7u));
    // Three is the pattern's length, the entry of a byte that does not occur in it.
    EXPECT_EQ(int(s.pattern.table['A']), 3);

    // A 16-bit case-blind pattern of odd length: refused, nothing read.
    s.pattern.codePage = kUtf16;
    set_pattern(s.pattern, std::string("A\0B", 3));
    // Both records are emptied so that the checks below speak of the refused searches alone.
    s.rig.disk->clear_log();
    s.rig.ui.clear();
    EXPECT_FALSE(s.find(4, 5));
    // A refused search leaves the position at its start, unlike one that ran and found nothing,
    // which ends on the last byte.
    EXPECT_EQ(s.at(), std::make_pair(4u, 5u));
    EXPECT_TRUE(s.rig.disk->log().empty());
    EXPECT_TRUE(s.rig.ui.calls_of("progressStart").empty());

    // So is an empty pattern, and a start behind the area's end.
    set_pattern(s.pattern, "");
    EXPECT_FALSE(s.find(4, 5));
    set_pattern(s.pattern, "abc");
    s.pattern.codePage = kOem;
    // The area ends with sector 8, one before the start.
    EXPECT_FALSE(s.find(9, 0, 8));
    EXPECT_EQ(s.at(), std::make_pair(9u, 0u));
    // The log was last cleared before the odd-length pattern, so this covers all three refusals.
    EXPECT_TRUE(s.rig.disk->log().empty());
}

}  // namespace
