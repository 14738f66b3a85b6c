// The drive-letter record: what the writer puts into the trace sector, and
// which letter changes a record asks for at the next start.

#include "bootexec/loader/letter_reapply.h"
#include "bootexec/loader/letter_record.h"
#include "bootexec/loader/tests/loader_rig.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/tables/partition_trees.h"
#include "tools/testsupport/fake_volume.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace loader_test;

namespace {

// Four primaries on a disk with the NT signature 0x1B2C3D4E.
const char* const four_volumes =
    "label: dos\nlabel-id: 0x1b2c3d4e\n"
    "start=2048,size=8192,type=6\nsize=8192,type=6\nsize=8192,type=6\nsize=8192,type=83\n";
constexpr uint32_t signature = 0x1B2C3D4E;
constexpr uint32_t trace = 40000;  // past the partitions

uint32_t le32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Gives the partitions of disk 1 these volumes (bound, letter), in order;
// the baseline tree takes copies.
void attach(const std::vector<std::pair<bool, uint8_t>>& volumes, std::vector<std::string>* log) {
    stddisk* d = nth_disk(1);
    for (size_t i = 0; i < volumes.size(); ++i)
        nth_partition(d, uint32_t(i + 1))
            ->attach_volume_handler(new testsupport::fake_volume(volumes[i].first, volumes[i].second, log));
    commit_all_disks();
}

// The trace sector, holding `content`, taken as the record's place.
void take_trace(stddisk* d, const std::vector<uint8_t>& content) {
    uint32_t done = 0;
    std::vector<uint8_t> sector = content;
    ASSERT_TRUE(d->transfer(disk_write, trace, sector.data(), 1, done));
    da_set(api_trace_disk, reinterpret_cast<uintptr_t>(d));
    da_set(api_trace_sector, trace);
    take_trace_sector(content.data());
}

std::vector<uint8_t> read_trace(stddisk* d) {
    std::vector<uint8_t> out(512);
    uint32_t done = 0;
    d->transfer(disk_read, trace, out.data(), 1, done);
    return out;
}

}  // namespace

TEST(LetterRecord, WriterFillsOneEntryPerLetter) {
    api_test::rig rig({four_volumes});
    da_start(0);
    stddisk* d = nth_disk(1);
    ASSERT_EQ(d->nt_serial(), signature);
    // Two volumes report D: the later one is kept.
    attach({{true, 'C'}, {true, 'D'}, {true, 'E'}, {true, 'D'}}, nullptr);
    std::vector<uint8_t> content(512, 0xA5);
    std::memset(content.data(), 0, 196);
    take_trace(d, content);

    write_letter_record(letters_reapply);
    std::vector<uint8_t> sector = read_trace(d);
    EXPECT_EQ(sector[0], letters_reapply);
    EXPECT_EQ(sector[1] | sector[2] | sector[3], 0);
    uint32_t starts[4];
    for (uint32_t i = 0; i < 4; ++i) starts[i] = nth_partition(d, i + 1)->start;
    const std::pair<char, uint32_t> expected[] = {{'C', starts[0]}, {'D', starts[3]}, {'E', starts[2]}};
    for (uint32_t i = 0; i < recorded_letters; ++i) {
        SCOPED_TRACE(char('C' + i));
        uint32_t sig = le32(&sector[4 + 8 * i]), start = le32(&sector[8 + 8 * i]);
        uint32_t want_sig = 0, want_start = 0;
        for (const auto& e : expected)
            if (e.first == char('C' + i)) want_sig = signature, want_start = e.second;
        EXPECT_EQ(sig, want_sig);
        EXPECT_EQ(start, want_start);
    }
    // The rest of the sector is not the record's.
    EXPECT_TRUE(std::equal(sector.begin() + 196, sector.end(), content.begin() + 196));

    write_letter_record(letters_clean_up);
    sector = read_trace(d);
    EXPECT_EQ(sector[0], letters_clean_up);
    EXPECT_TRUE(std::all_of(sector.begin() + 1, sector.begin() + 196, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(sector.begin() + 196, sector.end(), content.begin() + 196));

    // Without a trace sector nothing is written.
    da_set(api_trace_sector, 0);
    write_letter_record(letters_reapply);
    EXPECT_EQ(read_trace(d), sector);
    da_stop();
}

TEST(LetterRecord, RecordedLettersComeBack) {
    api_test::rig rig({four_volumes});
    da_start(start_record);
    stddisk* d = nth_disk(1);
    std::vector<std::string> log;
    // C: moved by the last run (now E); D: untouched; a volume that no
    // entry names (F); G: a handler without a volume.
    attach({{true, 'E'}, {true, 'D'}, {true, 'F'}, {false, 0}}, &log);
    // As BOOTSTEP's computer has them: letters kept per volume, every
    // letter free but those the volumes hold (bit i for 'C' + i).
    da_computer* computer = d->computer;
    computer->volume_letter_mode = 7;
    computer->free_letters = computer->saved_free_letters = 0x00FFFFFF & ~0xEu;
    letter_state_record record;
    std::memset(&record, 0, sizeof record);
    record.state = letters_reapply;
    auto put = [&](char letter, uint32_t start) {
        letter_entry& e = record.entries[letter - 'C'];
        for (int i = 0; i < 4; ++i) {
            e.signature[i] = uint8_t(signature >> (8 * i));
            e.start[i] = uint8_t(start >> (8 * i));
        }
    };
    uint32_t ids[4], starts[4];
    for (uint32_t i = 0; i < 4; ++i) {
        ids[i] = nth_partition(d, i + 1)->holder_id();
        starts[i] = nth_partition(d, i + 1)->start;
    }
    put('C', starts[0]);
    put('D', starts[1]);
    put('G', starts[3]);
    // An entry of another disk at the same start names nothing here.
    put('H', starts[2]);
    record.entries['H' - 'C'].signature[0] ^= 1;

    EXPECT_EQ(recorded_letter(record, signature, starts[0]), 'C');
    EXPECT_EQ(recorded_letter(record, signature, starts[2]), 0);
    EXPECT_EQ(recorded_letter(record, 0, 0), 0);  // empty entries are no disk's

    static uint32_t s_total;
    s_total = 0;
    lock_progress_hook_set([](uint32_t caller, uint32_t, uint32_t total) {
        if (caller == 0) s_total = total;
    });
    std::vector<letter_change> changes = queue_letter_changes(record);
    lock_progress_hook_set(nullptr);
    // Pass 0 takes letters away, pass 1 gives them.
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {{ids[0], 0},   {ids[2], 0}, {ids[3], 0},
                                                                {ids[0], 'C'}, {ids[2], 0}, {ids[3], 'G'}};
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].holder_id, expected[i].first);
        EXPECT_EQ(changes[i].letter, expected[i].second);
    }
    EXPECT_EQ(s_total, 6u);
    EXPECT_EQ(da_get(api_history_len), 12u);

    // The commit gives every volume its recorded letter.
    da_commit();
    const uint8_t after[] = {'C', 'D', 0, 'G'};
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        vol_handler* v = nth_partition(nth_disk(1), i + 1)->volume_handler();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->volume_letter(), after[i]);
    }
    da_stop();
}
