// The record follows the ".let" file when the commit moves the FAT32
// volume that holds it: the first write goes to the old place, the last
// one lands at the sector the engine carried the file's data to, and the
// file on the moved volume reads the record.

#include "bootexec/loader/letter_record.h"
#include "bootexec/loader/script_parser.h"
#include "bootexec/loader/tests/loader_rig.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fake_volume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace loader_test;

namespace {

constexpr uint32_t volume_start = 2048;
constexpr uint32_t volume_size = 69632;
constexpr uint32_t moved_start = 6144;
constexpr uint64_t disk_sectors = 262144;

// Where each write of the record went, and its state byte.
struct record_write {
    uint32_t sector;
    uint8_t state;
};
std::vector<record_write> g_writes;

void logging_hook() {
    letter_record_hook();
    OperationContext& c = operation_context();
    if (!c.trace_disk || !c.trace_sector) return;
    std::vector<uint8_t> sector(512);
    uint32_t done = 0;
    c.trace_disk->transfer(disk_read, c.trace_sector, sector.data(), 1, done);
    g_writes.push_back({c.trace_sector, sector[0]});
}

}  // namespace

TEST(LetterRecordMove, RecordFollowsTheMovedVolume) {
    api_test::rig rig({"label: dos\nlabel-id: 0x1b2c3d4e\nstart=2048,size=69632,type=b\n"}, disk_sectors);
    // The volume, with the preparer's record (state 0; the rest of it is
    // not read in that state, and here makes its sector unique).
    std::string volume = rig.dir.file("v.img");
    testsupport::image_disk::create(volume, volume_size);
    ASSERT_EQ(testsupport::run_command({"mkfs.fat", "-F", "32", "-s", "1", volume}).status, 0);
    std::string record(196, '\0');
    for (size_t i = 4; i < record.size(); ++i) record[i] = char(0x40 + i % 61);
    std::string let = rig.dir.file("BOOTSTEP.LET");
    { std::ofstream(let, std::ios::binary).write(record.data(), std::streamsize(record.size())); }
    ASSERT_EQ(testsupport::run_command({"mcopy", "-i", volume, let, "::BOOTSTEP.LET"}).status, 0);
    std::string bytes = read_file(volume);
    size_t at = bytes.find(record);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(at % 512, 0u);
    {
        std::fstream disk(rig.images[0], std::ios::in | std::ios::out | std::ios::binary);
        disk.seekp(std::streamoff(volume_start) * 512);
        disk.write(bytes.data(), std::streamsize(bytes.size()));
    }
    uint32_t old_sector = volume_start + uint32_t(at / 512);

    da_start(4);
    stddisk* d = nth_disk(1);
    // The volume is C on a computer that keeps letters per volume, as
    // BOOTSTEP's does.
    d->computer->volume_letter_mode = 7;
    d->computer->free_letters = d->computer->saved_free_letters = 0x00FFFFFF;
    std::string log;
    holder* partition = nth_partition(d, 1);
    partition->attach_volume_handler(new testsupport::fake_volume(true, 'C'));
    // What the analysis notes of a volume the computer attached at start.
    holder_descriptor(partition)->volume_letter = 'C';
    commit_all_disks();
    std::string text = "[state]\nversion 1\n" + disk_line(1, d) + "trace 1 " + std::to_string(old_sector) +
                       "\n" + partition_line(219, nth_partition(d, 1), 1, 0) +
                       "[commands]\ncur_disk 1 id 219 context begin " + std::to_string(moved_start) +
                       " flush commit";
    const resizer::EngineMessage* detail = nullptr;
    ASSERT_EQ(parse_script(text.c_str(), &detail, reinterpret_cast<const uint8_t*>(record.data())), load_ok);
    ASSERT_EQ(da_get(api_trace_sector), old_sector);
    g_writes.clear();
    volumes_changed_hook_set(logging_hook);
    da_commit();
    volumes_changed_hook_set(nullptr);
    EXPECT_EQ(da_get(api_error), 0u);

    holder* moved_partition = nth_partition(nth_disk(1), 1);
    ASSERT_TRUE(moved_partition);
    uint32_t new_start = moved_partition->start;
    uint32_t new_sector = uint32_t(da_get(api_trace_sector));
    ASSERT_FALSE(g_writes.empty());
    EXPECT_EQ(g_writes.front().sector, old_sector);
    EXPECT_EQ(g_writes.front().state, letters_reapply);
    EXPECT_EQ(g_writes.back().sector, new_sector);
    EXPECT_EQ(da_get(api_trace_sector), new_sector);

    // The partition starts where the model aligned the begin asked for.
    EXPECT_GE(new_start, moved_start - 1008);
    EXPECT_LE(new_start, moved_start);
    EXPECT_GE(new_sector, new_start);
    EXPECT_LT(new_sector, new_start + volume_size);

    // The file on the moved volume is the record: state 1, C at the new
    // start; it is what the trace sector holds.
    std::string moved = rig.images[0] + "@@" + std::to_string(uint64_t(new_start) * 512);
    auto file = testsupport::run_command({"mtype", "-i", moved, "::BOOTSTEP.LET"});
    ASSERT_EQ(file.status, 0);
    ASSERT_EQ(file.out.size(), 196u);
    auto* r = reinterpret_cast<const uint8_t*>(file.out.data());
    EXPECT_EQ(r[0], letters_reapply);
    // The moved volume keeps its letter: entry C is {signature, new start}.
    const uint8_t entry_c[8] = {0x4e, 0x3d, 0x2c, 0x1b, uint8_t(new_start), uint8_t(new_start >> 8),
                                uint8_t(new_start >> 16), uint8_t(new_start >> 24)};
    EXPECT_EQ(std::memcmp(r + 4, entry_c, sizeof entry_c), 0);
    // The entries are the letters the model holds after the commit.
    letter_state_record now = build_letter_record(letters_reapply);
    EXPECT_EQ(std::memcmp(r, &now, sizeof now), 0);
    std::string disk = read_file(rig.images[0]);
    EXPECT_EQ(disk.substr(size_t(new_sector) * 512, 196), file.out);
    da_stop();
}
