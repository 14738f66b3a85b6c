// BOOTSTEP's computer over the simulated snapshot driver: the driver states
// it accepts, what the platform code and the free letters set, and the
// driver's volumes attached to the partitions read from the disks.

#include "diskmodel/nt/disk_w.h"
#include "diskmodel/nt/nt_computer.h"
#include "bootexec/screens/prompts.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/letters/vol_handler.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"
#include "platform/kortvel/testsupport/sim_machine.h"
#include "resizer/processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace snapshot;
using kortvel_test::sim_machine;

TEST(NtComputer, DriverStatesAndOptions) {
    struct row {
        const char* name;
        std::string system;
        uint32_t options;
        uint32_t status;
        uint32_t disks;
    };
    const row rows[] = {
        {"bit 0 without option 2", "driver_word=1\n", 0, 3, 0},
        {"bit 0 with option 2", "driver_word=1\n", 2, 0, 1},
        {"bit 1 without option 1", "driver_word=2\n", 0, 1, 0},
        {"bit 1 with option 1", "driver_word=2\n", 1, 0, 1},
        {"no driver", "driver=0\n", 0, 2, 0},
        {"option 4 sends the driver option", "", 4, 0, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        m.image("disk1.img", 4096, 512, false);
        m.ini("[system]\n" + r.system + "[disk1]\nimage=disk1.img\n");
        m.start();
        auto c = std::make_unique<nt_computer>(r.options);
        EXPECT_EQ(c->open_status, r.status);
        EXPECT_EQ(disk_list_count(*c), r.disks);
        auto options = m.requests(request_set_option);
        if (r.options & 4) {
            ASSERT_EQ(options.size(), 1u);
            EXPECT_EQ(options[0].count, 1u);
        } else {
            EXPECT_TRUE(options.empty());
        }
    }
}

TEST(NtComputer, PlatformCodeAndLetterMasks) {
    struct row {
        const char* name;
        std::string system;
        bool layout_block;
    };
    const row rows[] = {
        {"NT 4.0 hands layouts over as blocks", "major=4\nminor=0\nbuild=1381\n", true},
        {"later versions do not", "major=5\nminor=1\nbuild=2600\n", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        m.image("disk1.img", 8192, 512, false);
        m.mbr("disk1.img", 0x01020304, {{2048, 4096, 0x06}});
        m.ini("[system]\n" + r.system + "[disk1]\nimage=disk1.img\n");
        m.start();
        nt_computer c(0);
        EXPECT_EQ(c.layout_block, r.layout_block);
        EXPECT_EQ(c.volume_letter_mode, 7u);
        // C is taken by the volume; the model's masks start at C.
        EXPECT_EQ(c.free_letters, 0x03FFFFFBu >> 2);
        EXPECT_EQ(c.saved_free_letters, c.free_letters);
        EXPECT_TRUE(c.is_writable());
        EXPECT_EQ(c.holder_id_for_path(L"C:\\"), 0u);
    }
}

namespace {

// Each partition of the computer's first disk: its start and whether its
// handler holds a driver volume. Every partition must have a handler.
std::vector<std::pair<uint32_t, bool>> attached_volumes(const nt_computer& c) {
    std::vector<std::pair<uint32_t, bool>> seen;
    for (holder* h = c.first_disk->first_holder; h; h = h->next)
        if (h->is_partition()) {
            EXPECT_NE(h->volume_handler(), nullptr) << h->start;
            if (h->volume_handler()) seen.emplace_back(h->start, h->volume_handler()->volume() != nullptr);
        }
    return seen;
}

// Volumes given back to the driver (memory function 1).
unsigned released_volumes(const sim_machine& m) {
    unsigned released = 0;
    for (auto& r : m.memory_requests()) released += r.function == 1;
    return released;
}

// The letter of the first partition's volume.
char first_partition_letter(const nt_computer& c) {
    for (holder* h = c.first_disk->first_holder; h; h = h->next)
        if (h->is_partition() && h->volume_handler()) return static_cast<char>(h->volume_handler()->volume_letter());
    return 0;
}

}  // namespace

TEST(NtComputer, VolumesAreAttachedToTheirPartitions) {
    resizer::RegisterAllProcessors();
    sim_machine m;
    m.image("disk1.img", 20480, 512, false);
    // A FAT volume, a Linux partition (no volume) and an NTFS volume whose
    // driver reports two extents.
    m.mbr("disk1.img", 0x01020304, {{2048, 4096, 0x06}, {6144, 4096, 0x83}, {10240, 4096, 0x07}});
    m.ini("[disk1]\nimage=disk1.img\n[volume2]\nextents=2\n");
    m.start();
    nt_computer c(0);
    ASSERT_EQ(disk_list_count(c), 1u);
    load_computer_disks(c);
    EXPECT_EQ(attached_volumes(c),
              (std::vector<std::pair<uint32_t, bool>>{{2048, true}, {6144, false}, {10240, false}}));
    // The two-extent volume was given back.
    EXPECT_GE(released_volumes(m), 1u);
    EXPECT_EQ(first_partition_letter(c), 'C');
}

// Two volumes of the driver on one start sector (the second reports the
// first one's start): the partition there takes the first, the second is
// given back to the driver, and the partition it was made for gets a
// handler without a volume.
TEST(NtComputer, TwoVolumesOnOneStart) {
    sim_machine m;
    m.image("disk1.img", 20480, 512, false);
    m.mbr("disk1.img", 0x01020304, {{2048, 4096, 0x06}, {6144, 4096, 0x06}});
    m.ini("[disk1]\nimage=disk1.img\n[volume2]\nextent_start=2048\n");
    m.start();
    nt_computer c(0);
    ASSERT_EQ(disk_list_count(c), 1u);
    load_computer_disks(c);
    EXPECT_EQ(attached_volumes(c), (std::vector<std::pair<uint32_t, bool>>{{2048, true}, {6144, false}}));
    EXPECT_EQ(released_volumes(m), 1u);
    EXPECT_EQ(first_partition_letter(c), 'C');
}

namespace {

std::uint32_t u32_at(const std::vector<unsigned char>& s, size_t at) {
    return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | std::uint32_t(s[at + 3]) << 24;
}

}  // namespace

// With NT 4.0's platform code the layout goes to the driver as a block: four
// entries per table (the MBR and two EBRs of the fixture), each as the
// tables on the image say, which sfdisk reads the same way.
TEST(NtComputer, LayoutBlockFollowsTheTables) {
    resizer::RegisterAllProcessors();
    sim_machine m;
    m.image("disk1.img", 256ull * 2048, 512, false);
    auto r = testsupport::run_command(
        {"sfdisk", "-q", "--no-reread", "--no-tell-kernel", m.path("disk1.img")},
        "label: dos\nlabel-id: 0x12345678\n,64MiB,6,*\n,64MiB,83\n,,5\n,48MiB,b\n,,82\n");
    ASSERT_EQ(r.status, 0);
    m.ini("[system]\nmajor=4\nminor=0\nbuild=1381\n[disk1]\nimage=disk1.img\nlayout_answer=3010\n");
    m.start();
    nt_computer c(0);
    ASSERT_TRUE(c.layout_block);
    load_computer_disks(c);
    auto* disk = dynamic_cast<disk_w*>(c.first_disk);
    ASSERT_NE(disk, nullptr);
    uint32_t done = 0;
    // A restart-required answer counts as done and marks the reboot.
    EXPECT_FALSE(c.need_reboot_after);
    disk->modified = true;  // as the commit's table writes leave it
    ASSERT_TRUE(disk->io(5, 0, nullptr, 0, done));
    EXPECT_TRUE(c.need_reboot_after);
    auto sets = m.requests(request_disk_layout);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_TRUE(sets[0].has_layout);

    // The expected entries, from the table sectors of the image.
    std::vector<kortvel::layout_record> expected;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> data;  // start, size of the partitions
    std::uint32_t extended = 0, table = 0;
    for (int n = 0; n < 3; ++n) {
        auto s = m.read_at("disk1.img", std::uint64_t(table) * 512, 512);
        std::uint32_t next = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t e = 446 + 16 * i;
            const std::uint8_t type = s[e + 4];
            kortvel::layout_record x{0, 0, 0, 0, 0, 1};
            if (type) {
                const bool link = type == 5;
                const std::uint32_t rel = u32_at(s, e + 8), count = u32_at(s, e + 12);
                const std::uint32_t start = (link ? (n == 0 ? 0 : extended) : table) + rel;
                x = {std::uint64_t(start) * 512,
                     std::uint64_t(count) * 512,
                     rel,
                     type,
                     std::uint8_t(s[e] >= 0x80),
                     1};
                if (link) {
                    if (n == 0) extended = start;
                    next = start;
                } else {
                    data.emplace_back(start, count);
                }
            }
            expected.push_back(x);
        }
        table = next;
        if (!next) break;
    }
    ASSERT_EQ(sets[0].layout.size(), expected.size());
    EXPECT_EQ(expected.size(), 12u);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& got = sets[0].layout[i];
        EXPECT_EQ(got.start, expected[i].start);
        EXPECT_EQ(got.length, expected[i].length);
        EXPECT_EQ(got.hidden, expected[i].hidden);
        EXPECT_EQ(got.type, expected[i].type);
        EXPECT_EQ(got.boot, expected[i].boot);
        EXPECT_EQ(got.rewrite, 1);
    }
    // sfdisk sees the same partitions.
    auto dump = testsupport::run_command({"sfdisk", "-d", m.path("disk1.img")});
    ASSERT_EQ(data.size(), 4u);
    for (auto [start, size] : data)
        EXPECT_NE(dump.out.find(
                      "start=" + std::string(12 - std::to_string(start).size(), ' ') + std::to_string(start) +
                      ", size=" + std::string(12 - std::to_string(size).size(), ' ') + std::to_string(size)),
                  std::string::npos)
            << start << "\n"
            << dump.out;
}

// A system that takes the layout as a block (NT 4.0) writes the tables of
// it in its own form; the model's tables are written over them again once
// the driver has the layout, and flushed. Other systems write their tables
// from the disk itself: nothing is written after the layout. The tables on
// the image are spoilt before the hand-over, as such a system could leave
// them.
TEST(NtComputer, TablesAreWrittenAgainAfterALayoutBlock) {
    resizer::RegisterAllProcessors();
    struct row {
        const char* name;
        const char* system;
        bool rewritten;
    } const rows[] = {
        {"NT 4.0", "major=4\nminor=0\nbuild=1381\n", true},
        {"NT 5.0", "major=5\nminor=0\nbuild=2195\n", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        m.image("disk1.img", 256ull * 2048, 512, false);
        auto made = testsupport::run_command(
            {"sfdisk", "-q", "--no-reread", "--no-tell-kernel", m.path("disk1.img")},
            "label: dos\nlabel-id: 0x12345678\n,64MiB,6,*\n,64MiB,83\n,,5\n,48MiB,b\n,,82\n");
        ASSERT_EQ(made.status, 0);
        m.ini(std::string("[system]\n") + r.system + "[disk1]\nimage=disk1.img\n");
        m.start();
        nt_computer c(0);
        ASSERT_EQ(c.layout_block, r.rewritten);
        load_computer_disks(c);
        auto* disk = dynamic_cast<disk_w*>(c.first_disk);
        ASSERT_NE(disk, nullptr);

        // The table sectors: the MBR and the two extended boot records.
        std::vector<std::uint32_t> tables = {0};
        for (std::uint32_t extended = 0, at = 0;;) {
            auto s = m.read_at("disk1.img", std::uint64_t(at) * 512, 512);
            std::uint32_t next = 0;
            for (int i = 0; i < 4; ++i)
                if (s[446 + 16 * i + 4] == 5) next = u32_at(s, 446 + 16 * i + 8) + extended;
            if (!next) break;
            if (!extended) extended = next;
            tables.push_back(at = next);
        }
        ASSERT_EQ(tables.size(), 3u);
        // The four entries and the signature of each; the entries spoilt.
        std::vector<std::vector<unsigned char>> entries;
        std::vector<unsigned char> spoilt(66, 0);
        spoilt[64] = 0x55;
        spoilt[65] = 0xAA;
        for (std::uint32_t t : tables) {
            entries.push_back(m.read_at("disk1.img", std::uint64_t(t) * 512 + 446, 66));
            m.write_at("disk1.img", std::uint64_t(t) * 512 + 446, spoilt.data(), 64);
        }

        uint32_t done = 0;
        disk->modified = true;  // as the commit's table writes leave it
        ASSERT_TRUE(disk->io(5, 0, nullptr, 0, done));
        EXPECT_FALSE(disk->modified);

        auto requests = m.requests();
        auto layout = std::find_if(requests.begin(), requests.end(),
                                   [](const auto& q) { return q.function == request_disk_layout; });
        ASSERT_NE(layout, requests.end());
        std::vector<std::uint32_t> written;
        bool flushed = false;
        for (auto q = layout + 1; q != requests.end(); ++q) {
            if (q->function == request_disk_write) {
                EXPECT_EQ(q->count, 1u);
                written.push_back(std::uint32_t(q->sector));
                EXPECT_FALSE(flushed) << "written after the flush";
            }
            flushed |= q->function == request_disk_flush;
        }
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, r.rewritten ? tables : std::vector<std::uint32_t>{});
        EXPECT_EQ(flushed, r.rewritten);
        // The CHS fields follow the model's geometry rather than sfdisk's.
        auto without_chs = [](std::vector<unsigned char> e) {
            for (int i = 0; i < 4; ++i)
                for (int b : {1, 2, 3, 5, 6, 7}) e[16 * i + b] = 0;
            return e;
        };
        for (size_t i = 0; i < tables.size(); ++i) {
            SCOPED_TRACE(tables[i]);
            EXPECT_EQ(without_chs(m.read_at("disk1.img", std::uint64_t(tables[i]) * 512 + 446, 66)),
                      without_chs(r.rewritten ? entries[i] : spoilt));
        }
    }
}

namespace {

// The id of the first partition of the current disk, selected.
uint32_t select_first_partition() {
    da_set(api_id, 0);
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        if (da_get(api_is_partition)) return static_cast<uint32_t>(da_get(api_id));
    return 0;
}

}  // namespace

// Started on this machine, the model checks a partition whose volume the
// system keeps mounted and unlocked through a snapshot of the volume:
// created, locked, started, committed and unlocked before the engine reads
// it. One this program holds locked is checked on the disk, with no
// snapshot at all.
TEST(NtComputer, MountedVolumesAreCheckedThroughSnapshots) {
    const struct {
        const char* name;
        uint32_t lock_mode;  // 0: left unlocked
        bool through_snapshot;
    } rows[] = {
        {"unlocked volume", 0, true},
        {"volume locked in mode 1", 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sim_machine m;
        constexpr uint32_t start = 2048, sectors = 81920;
        m.image("disk1.img", start + sectors + 2048, 512, false);
        auto made =
            testsupport::run_command({"mkfs.fat", "-F", "32", "-s", "1", "--offset", std::to_string(start),
                                      m.path("disk1.img"), std::to_string(sectors / 2)},
                                     "", true);
        ASSERT_EQ(made.status, 0) << made.err;
        m.root.write("a.txt", "some text\n");
        ASSERT_EQ(testsupport::run_command({"mcopy", "-i",
                                            m.path("disk1.img") + "@@" + std::to_string(start * 512ull),
                                            m.path("a.txt"), "::/"})
                      .status,
                  0);
        m.mbr("disk1.img", 0x01020304, {{start, sectors, 0x0C}});
        m.ini("[disk1]\nimage=disk1.img\n");
        m.start();
        da_init();
        nt_model_start(0);
        ASSERT_EQ(da_get(api_disks), 1u);
        da_set(api_disk_num, 1);
        const uint32_t id = select_first_partition();
        ASSERT_NE(id, 0u);
        holder* h = local_computer::instance()->first_disk->first_holder;
        while (h && h->holder_id() != id) h = h->next;
        ASSERT_NE(h, nullptr);
        ASSERT_NE(h->volume_handler()->volume(), nullptr);
        if (r.lock_mode) {
            ASSERT_TRUE(vol_handler_lock(*h->volume_handler(), r.lock_mode, id, true));
        }
        // As a write to the volume since the analysis would leave it.
        holder_descriptor(h)->analysis->descriptor.check = 0;

        const size_t before = m.requests().size();
        da_set(api_id, id);
        da_set(api_check, 0);
        EXPECT_EQ(da_get(api_error), 0u);
        EXPECT_EQ(da_get(api_files), 1u);
        std::vector<ULONG> snapshot_requests;
        bool reads_after = true;
        size_t disk_reads = 0;
        for (size_t i = before; i < m.requests().size(); ++i) {
            const ULONG f = m.requests()[i].function;
            disk_reads += f == request_disk_read;
            if (f == request_snapshot_read) {
                reads_after &= snapshot_requests.size() == 6;
                continue;
            }
            if (f == request_snapshot_create || f == request_volume_lock || f == request_snapshot_state ||
                f == request_snapshot_start || f == request_snapshot_commit || f == request_volume_unlock)
                snapshot_requests.push_back(f);
        }
        if (r.through_snapshot) {
            EXPECT_EQ(
                snapshot_requests,
                (std::vector<ULONG>{request_snapshot_create, request_volume_lock, request_snapshot_state,
                                    request_snapshot_start, request_snapshot_commit, request_volume_unlock}));
            EXPECT_TRUE(reads_after);
            EXPECT_FALSE(m.requests(request_snapshot_read).empty());
        } else {
            EXPECT_TRUE(snapshot_requests.empty());
            EXPECT_TRUE(m.requests(request_snapshot_read).empty());
            EXPECT_GT(disk_reads, 0u);
        }
        da_stop();
    }
}

// What the model started on this machine reports of it: which volumes the
// system can mount, and a disk beyond 32-bit sectors that whole-disk work
// cannot cover.
TEST(NtComputer, TheModelStartedOnTheMachine) {
    const struct {
        const char* name;
        std::string system;
        uint64_t fat32;
    } versions[] = {
        {"NT 4.0", "major=4\nminor=0\nbuild=1381\n", 0},
        {"5.0", "major=5\nminor=0\nbuild=2195\n", 1},
        {"5.1", "major=5\nminor=1\nbuild=2600\n", 1},
        {"5.2", "major=5\nminor=2\nbuild=3790\n", 1},
        {"6.1", "major=6\nminor=1\nbuild=7601\n", 0},
        {"checked build", "major=5\nminor=1\nbuild=40000\n", 0},
    };
    // A FAT32 and an NTFS file system (mkfs.fat, mkntfs placed with dd).
    testsupport::temp_dir made;
    const std::string disk = made.file("disk1.img");
    {
        auto run = [](std::vector<std::string> argv) {
            auto r = testsupport::run_command(argv, "", true);
            EXPECT_EQ(r.status, 0) << argv[0] << ": " << r.err;
        };
        run({"truncate", "-s", std::to_string((2048 + 81920 + 20480 + 2048) * 512ull), disk});
        run({"mkfs.fat", "-F", "32", "-s", "1", "--offset", "2048", disk, std::to_string(81920 / 2)});
        run({"truncate", "-s", std::to_string(20480 * 512ull), made.file("n.img")});
        run({"mkntfs", "-F", "-q", "-Q", "-H", "16", "-S", "63", "-p", std::to_string(2048 + 81920),
             made.file("n.img")});
        run({"dd", "if=" + made.file("n.img"), "of=" + disk, "bs=512", "seek=" + std::to_string(2048 + 81920),
             "conv=notrunc", "status=none"});
    }
    for (const auto& v : versions) {
        SCOPED_TRACE(v.name);
        sim_machine m;
        ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", disk, m.path("disk1.img")}).status, 0);
        m.mbr("disk1.img", 0x01020304, {{2048, 81920, 0x0C}, {2048 + 81920, 20480, 0x07}});
        m.ini("[system]\n" + v.system + "[disk1]\nimage=disk1.img\n");
        m.start();
        da_init();
        nt_model_start(0);
        EXPECT_TRUE(is_local_computer(local_computer::instance()));
        EXPECT_EQ(da_get(api_computer_local), 1u);
        EXPECT_EQ(da_get(api_computer_value), 0u);
        EXPECT_EQ(da_get(api_can_set_letter), 1u);
        da_set(api_disk_num, 1);
        da_set(api_id, 0);
        std::vector<uint64_t> mountable;
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            if (da_get(api_is_partition)) mountable.push_back(da_get(api_can_mount));
        EXPECT_EQ(mountable, (std::vector<uint64_t>{v.fat32, 1}));
        da_stop();
    }

    sim_machine m;
    m.image("huge.img", 6442450944ull, 512, false);  // 3 TiB, sparse
    m.ini("[disk1]\nimage=huge.img\n");
    m.start();
    da_init();
    nt_model_start(0);
    da_set(api_tmp, 0);
    da_set(api_disk_num, 1);
    EXPECT_EQ(da_get(api_disk_size1), 0xFFFFFFFFu);
    da_set(api_clear_disk, 1);
    EXPECT_EQ(da_get(api_error), 24u);
    EXPECT_TRUE(m.requests(request_disk_write).empty());
    da_stop();
}

// A letter given through the model goes to the partition's volume when the
// commit applies it, and the driver writes it down; a hidden partition has
// no volume, so its range on the disk gets the letter. The commit runs on a
// model rebuilt from the disks: the volume must still be reachable then.
TEST(NtComputer, LettersGoToTheVolumes) {
    sim_machine m;
    m.image("disk1.img", 20480, 512, false);
    m.mbr("disk1.img", 0x0A0B0C0D, {{2048, 4096, 0x06}, {6144, 4096, 0x16}});
    m.ini("[disk1]\nimage=disk1.img\n");
    m.start();
    da_init();
    nt_model_start(0);
    da_set(api_tmp, 0);
    da_set(api_disk_num, 1);
    std::vector<uint32_t> ids;
    da_set(api_id, 0);
    for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
        if (da_get(api_is_partition)) ids.push_back(static_cast<uint32_t>(da_get(api_id)));
    ASSERT_EQ(ids.size(), 2u);
    da_set(api_id, ids[0]);
    da_set(api_letter, 'E');
    EXPECT_EQ(da_get(api_error), 0u);
    da_set(api_id, ids[1]);
    da_set(api_letter, 'H');
    EXPECT_EQ(da_get(api_error), 0u);
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);

    auto letters = m.requests(request_volume_set_letter);
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].count, static_cast<ULONG>('E'));
    EXPECT_EQ(m.root.read("mounted-devices.txt"), "E 0x0A0B0C0D 2048\nH 0x0A0B0C0D 6144\n");

    auto ranges = m.requests(request_disk_hide_range);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].sector, 6144u);
    EXPECT_EQ(ranges[0].count, 4096u);
    da_stop();
}

namespace {

std::vector<std::uint32_t> g_lock_questions;  // the volume state words asked about

// The boot screen's answer to the lock question.
std::uint32_t record_lock_question(std::uint32_t, std::uint32_t volume_status, const char*) {
    g_lock_questions.push_back(volume_status);
    return lock_answer(volume_status);
}

}  // namespace

// Hiding a partition whose volume the system holds open, locked first as a
// script does: the lock question is answered from the volume's state word
// as the boot screen answers it. Bit 0 set: the volume's handles are closed
// (request 140), the retried lock holds while the table is written, and the
// volume is unlocked after the commit; clear: the table is written with the
// volume unlocked.
TEST(NtComputer, HidingABusyVolumeFollowsItsStateWord) {
    const struct {
        const char* name;
        std::uint32_t state;
        std::vector<std::string> commit;  // from the commit's refused lock on
    } rows[] = {
        {"state word 1: handles closed, then locked", 1,
         {"busy", "close handles", "lock", "table", "table", "unlock"}},
        {"state word 0: hidden unlocked", 0, {"busy", "table", "table"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        g_lock_questions.clear();
        sim_machine m;
        m.image("disk1.img", 20480, 512, false);
        m.mbr("disk1.img", 0x0A0B0C0D, {{2048, 4096, 0x06}});
        m.ini("[disk1]\nimage=disk1.img\n[volume1]\nbusy=1\nstate=" + std::to_string(r.state) + "\n");
        m.start();
        const lock_query_fn kept = lock_query_hook_get();
        lock_query_hook_set(record_lock_question);
        da_init();
        nt_model_start(0);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
        uint32_t id = 0;
        da_set(api_id, 0);
        for (da_set(api_next_disk, 0); da_get(api_holder); da_set(api_next_disk, 0))
            if (da_get(api_is_partition)) id = static_cast<uint32_t>(da_get(api_id));
        ASSERT_NE(id, 0u);
        da_set(api_id, id);
        da_set(api_lock, 1);
        EXPECT_EQ(da_get(api_error), 0u);
        da_set(api_hidden, 1);
        EXPECT_EQ(da_get(api_error), 0u);
        da_commit();
        EXPECT_EQ(da_get(api_error), 0u);
        lock_query_hook_set(kept);

        ASSERT_FALSE(g_lock_questions.empty());
        EXPECT_EQ(g_lock_questions, std::vector<std::uint32_t>(g_lock_questions.size(), r.state));
        std::vector<std::string> seen;
        for (auto& q : m.requests()) {
            if (q.function == request_volume_lock)
                seen.push_back(nt_success(q.status) ? "lock" : "busy");
            else if (q.function == request_volume_close_handles)
                seen.push_back("close handles");
            else if (q.function == request_volume_unlock)
                seen.push_back("unlock");
            else if (q.function == request_disk_write && q.sector == 0)
                seen.push_back("table");
        }
        auto from = std::find(seen.rbegin(), seen.rend(), "busy");
        ASSERT_NE(from, seen.rend());
        EXPECT_EQ(std::vector<std::string>(from.base() - 1, seen.end()), r.commit);
        // Hidden on the disk either way (FAT16 of this size: 0x04, hidden 0x14).
        EXPECT_EQ(m.read_at("disk1.img", 446 + 4, 1)[0], 0x14);
        da_stop();
    }
}
