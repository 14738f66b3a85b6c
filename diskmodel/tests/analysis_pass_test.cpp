// The analysis pass: progress, reuse of analysis records, volume letters
// and the speed test.
#include <gtest/gtest.h>

#include <deque>

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/sync_fixture.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/fake_clock.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/scoped_env.h"

namespace {

using args = std::vector<uint32_t>;

std::vector<args> progress_reports(const testsupport::hook_recorder& r) {
    std::vector<args> v;
    for (const auto& c : r.calls_of("phase_progress")) v.push_back(c.args);
    return v;
}

TEST(AnalysisPass, ProgressAndReuse) {
    api_test::rig rig({"start=2048,size=20480,type=6\nsize=20480,type=83\nsize=20480,type=da\n"});
    testsupport::hook_recorder hooks;
    da_start(start_record);
    EXPECT_EQ(progress_reports(hooks),
              (std::vector<args>{{219, 1, 0, 3}, {221, 1, 1, 3}, {223, 1, 2, 3}, {0, 1, 3, 3}}));
    EXPECT_EQ(da_get(api_fs_len), 3u);
    da_set(api_disk_num, 1);
    uint64_t reads = da_get(api_disk_counter_read);
    EXPECT_GT(da_get(api_disk_speed), 1u);

    // Opening the computer again finds every partition analysed and the
    // disk measured: no engine, no reads, no reports.
    resizer::testing::FakeProcessors fakes({0, 1, 2, 3, 4, 5, 6, 7});
    hooks.clear();
    da_set(api_open_local, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(progress_reports(hooks).empty());
    EXPECT_TRUE(fakes.events.empty());
    da_set(api_disk_num, 1);
    EXPECT_EQ(da_get(api_disk_counter_read), reads);
    EXPECT_EQ(da_get(api_fs_len), 3u);
}

TEST(AnalysisPass, TwoHoldersOverOneRangeAndNothingToAnalyse) {
    api_test::rig rig({"", ""});
    // Two primary entries over the same range on the first disk.
    auto mbr = tables_test::blank_table_sector();
    tables_test::put_entry(mbr, 0, 0, 0x83, 2048, 8192);
    tables_test::put_entry(mbr, 1, 0, 0x83, 2048, 8192);
    tables_test::write_sector(rig.images[0], 0, mbr);
    testsupport::hook_recorder hooks;
    da_start(start_record);
    EXPECT_EQ(da_get(api_fs_len), 2u);
    EXPECT_EQ(progress_reports(hooks).size(), 3u);
    AnalysisRecord* a = first_analysis_record();
    ASSERT_TRUE(a && a->next);
    EXPECT_NE(a, a->next);
    EXPECT_EQ(a->descriptor.begin, a->next->descriptor.begin);

    // Nothing to analyse: no report at all.
    api_test::rig empty({""});
    hooks.clear();
    da_start(start_record);
    EXPECT_TRUE(progress_reports(hooks).empty());
    EXPECT_EQ(da_get(api_fs_len), 0u);
}

TEST(AnalysisPass, VolumeLetters) {
    struct Row {
        const char* type;
        uint8_t handler_letter;
        uint8_t fat32_mountable;
        uint8_t letter, pending;
    } rows[] = {
        {"b", 'E', 1, 'E', 0},  // gets a letter by default and has it
        {"b", 'E', 0, 'E', 1},  // has one it should not have
        {"6", 0, 1, 0, 1},      // should have one and has none
        {"1b", 0, 1, 0, 0},     // hidden, no letter
        {"83", 'B', 1, 0, 0},   // not a drive letter
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        sync_test::rig rig;
        stddisk* d = rig.add_disk(std::string("start=2048,size=8192,type=") + r.type + "\n");
        d->speed = 2;  // measured already
        ASSERT_TRUE(rig.sync());
        holder* h = sync_test::rig::partitions(*d).at(0);
        auto* handler = new sync_test::fake_handler;
        handler->letter = r.handler_letter;
        h->attach_volume_handler(handler);
        operation_context().fat32_mountable = r.fat32_mountable;
        context_analyze(false);
        PartitionRecord* record = holder_descriptor(h);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->volume_letter, r.letter);
        EXPECT_EQ(record->letter_pending, r.pending);
        analysis_records_delete_all();
    }
}

// The speed test under a clock that advances 100 ms with every block read.
testsupport::fake_clock* g_clock = nullptr;
std::deque<uint32_t> g_random;
void seed(uint32_t) {}
uint32_t next_random() {
    g_clock->advance(100);
    uint32_t r = g_random.empty() ? 0 : g_random.front();
    if (!g_random.empty()) g_random.pop_front();
    return r;
}

TEST(AnalysisPass, SpeedTest) {
    // The measurement as built for use: at least 550 ms.
    testsupport::scoped_env floor("DA_SPEED_TEST_MS", nullptr);
    struct Row {
        const char* name;
        uint32_t sector_size;
        uint64_t sectors;
        uint32_t block;     // sectors per read
        uint32_t last_lba;  // of the random numbers' largest value
        bool measured;
    } rows[] = {
        {"512-byte sectors", 512, 131072, 512, 131072 - 1 - 512, true},
        {"4096-byte sectors", 4096, 16384, 64, 16384 - 1 - 64, true},
        {"smaller than a block", 512, 100, 99, 0, true},
        // A single sector: read, but never enough sectors to measure.
        {"one sector", 512, 1, 1, 0, false},
    };
    testsupport::temp_dir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::fake_clock clock(5000);
        g_clock = &clock;
        g_random = {0, 1000, 1000, 1000, 1000, 1000, 1000};
        speed_test_random old = set_speed_test_random({seed, next_random, 1000});
        auto image = testsupport::image_disk::create(dir.file(r.name), r.sectors, r.sector_size);
        testsupport::fault_disk disk(*image);
        measure_disk_speed(disk);
        set_speed_test_random(old);
        ASSERT_FALSE(disk.log().empty());
        EXPECT_EQ(disk.log().front(), (testsupport::fault_disk::call{disk_read, 0, r.block}));
        EXPECT_EQ(disk.log().back().lba, r.last_lba);
        for (const auto& c : disk.log()) EXPECT_EQ(c.count, r.block);
        if (r.measured) {
            EXPECT_EQ(disk.log().size(), 6u);
            EXPECT_EQ(disk.speed, uint32_t(uint64_t(6) * r.block * r.sector_size * 1000 / 600));
        } else {
            EXPECT_EQ(disk.log().size(), speed_test_limit_ms / 100);
            EXPECT_EQ(disk.speed, 1u);
        }
    }

    // A disk whose speed is known is not read again: of two blank disks it
    // reads only its table sector.
    sync_test::rig rig;
    stddisk* preset = rig.add_disk("");
    stddisk* unmeasured = rig.add_disk("");
    preset->speed = 5000;
    context_analyze(false);
    EXPECT_LE(preset->read_counter, 2u);
    EXPECT_GT(unmeasured->read_counter, preset->read_counter + 100);
    EXPECT_EQ(preset->speed, 5000u);
    EXPECT_GT(unmeasured->speed, 1u);
}

}  // namespace
