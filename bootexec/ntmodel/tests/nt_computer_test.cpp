// BOOTSTEP's computer over the simulated snapshot driver: the driver states
// it accepts, what the platform code and the free letters set, and the
// driver's volumes attached to the partitions read from the disks.

#include "bootexec/ntmodel/disk_w.h"
#include "bootexec/ntmodel/nt_computer.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/partition_trees.h"
#include "platform/kortvel/tests/sim_machine.h"
#include "resizer/processors.h"

#include <memory>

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
    std::vector<std::pair<uint32_t, bool>> seen;  // start, bound to a driver volume
    for (holder* h = c.first_disk->first_holder; h; h = h->next)
        if (h->is_partition()) {
            ASSERT_NE(h->volume_handler(), nullptr) << h->start;
            seen.emplace_back(h->start, h->volume_handler()->volume() != nullptr);
        }
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, bool>>{{2048, true}, {6144, false}, {10240, false}}));
    // The two-extent volume was given back.
    bool released = false;
    for (auto& r : m.memory_requests()) released |= r.function == 1;
    EXPECT_TRUE(released);
    const vol_handler* first = nullptr;
    for (holder* h = c.first_disk->first_holder; h && !first; h = h->next)
        if (h->is_partition()) first = h->volume_handler();
    EXPECT_EQ(const_cast<vol_handler*>(first)->volume_letter(), 'C');
}
