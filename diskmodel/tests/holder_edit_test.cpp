#include <gtest/gtest.h>

#include "diskmodel/tables/holder_edits.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/letters/vol_handler.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/fake_volume.h"
#include "tools/testsupport/hook_recorder.h"

using namespace tables_test;

namespace {

const char* const three_primaries = "label: dos\n,16MiB,83\n,16MiB,7\n,16MiB,b\n";

// The partition types of the four MBR entries, 0 for empty ones.
std::vector<uint8_t> mbr_types(const machine& m) {
    std::vector<uint8_t> v;
    for (const table_entry& e : m.root()->entries) v.push_back(e.type());
    return v;
}

}  // namespace

TEST(HolderEdits, MovingEntriesWithinATable) {
    struct row {
        const char* name;
        const char* script;
        bool free_entry_1;  // entry 1 is emptied first
        int entry;          // holder whose entry moves (-1: make_entry_free only)
        uint8_t target;
        std::vector<uint8_t> types;  // the four entries afterwards
    };
    const row rows[] = {
        // Entry 3 to 2 while entry 1 is free: entry 2 shifts down.
        {"lower free entry",
         "label: dos\n,16MiB,83\n,16MiB,7\n,16MiB,b\n,16MiB,c\n",
         true,
         3,
         2,
         {0x83, 0x0B, 0x0C, 0}},
        // Entry 2 to 0 with nothing free below: 0 and 1 shift up.
        {"only a higher free entry", three_primaries, false, 2, 0, {0x0B, 0x83, 0x07, 0}},
        {"make_entry_free on entry 2", three_primaries, false, -1, 2, {0x83, 0x07, 0, 0x0B}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        machine m(r.script);
        ASSERT_TRUE(m.read());
        if (r.free_entry_1) m.root()->entries[1].child->remove(false, false, nullptr);
        if (r.entry >= 0)
            set_index(*m.root()->entries[r.entry].child, r.target, true);
        else
            make_entry_free(*m.root(), r.target);
        EXPECT_EQ(mbr_types(m), r.types);
        for (uint8_t i = 0; i < 4; ++i) {
            if (holder* c = m.root()->entries[i].child) {
                EXPECT_EQ(c->index, i);
                EXPECT_EQ(c->partition_type(), r.types[i]);
            }
        }
        if (r.entry >= 0) {
            // Written: sfdisk numbers the partitions by their entries.
            dump d = sfdisk_dump(m.image);
            std::vector<uint8_t> on_disk(4, 0);
            for (const dumped_partition& p : d.parts) on_disk.at(p.number - 1) = uint8_t(p.type);
            EXPECT_EQ(on_disk, r.types);
        }
    }
}

TEST(HolderEdits, ActiveRemovedAndRemove) {
    machine m("label: dos\n,64MiB,6,*\n,64MiB,83\n,,5\n,64MiB,b\n");
    ASSERT_TRUE(m.read());
    std::vector<holder*> parts = m.partitions();
    ASSERT_EQ(parts.size(), 3u);
    holder* logical = parts[2];

    // Only MBR entries can be active.
    logical->set_active(true);
    EXPECT_FALSE(logical->is_active());
    EXPECT_TRUE(parts[0]->is_active());
    parts[1]->set_active(true);
    EXPECT_FALSE(parts[0]->is_active());
    EXPECT_TRUE(parts[1]->is_active());
    dump d = sfdisk_dump(m.image);
    EXPECT_FALSE(d.parts[0].bootable);
    EXPECT_TRUE(d.parts[1].bootable);

    // Marking the only logical removed empties its EMBR; neither is listed.
    table_holder* embr = static_cast<table_holder*>(logical->parent);
    logical->set_removed(true);
    EXPECT_EQ(logical->removed, 2u);
    EXPECT_EQ(embr->removed, 2u);
    for (holder* h : m.listed()) {
        EXPECT_NE(h, logical);
        EXPECT_NE(h, embr);
    }
    logical->set_removed(false);
    EXPECT_EQ(embr->removed, 0u);
    EXPECT_EQ(m.partitions().size(), 3u);

    // Removing hands the identifier and the volume on.
    std::vector<std::string> volume_log;
    logical->attach_volume_handler(new testsupport::fake_volume(false, 0, &volume_log));
    uint32_t id = logical->holder_id();
    vol_handler* handler = logical->volume_handler();
    PartitionHandover handover;
    logical->remove(true, false, &handover);
    EXPECT_EQ(handover.id, id);
    EXPECT_EQ(handover.handler, handler);
    EXPECT_EQ(volume_log, std::vector<std::string>{"dismount"});
    EXPECT_EQ(m.partitions().size(), 2u);
    // The EMBR left empty leaves the chain before anything is written, and
    // with it the extended entry that linked only it.
    EXPECT_EQ(m.tables().size(), 1u);
    d = sfdisk_dump(m.image);
    ASSERT_EQ(d.parts.size(), 2u);
    for (const dumped_partition& p : d.parts) EXPECT_EQ(p.type == 0x0Bu || p.type == 0x05u, false);
    EXPECT_TRUE(sfdisk_clean(m.image));
}

TEST(HolderEdits, IdentifiersAndFinders) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    std::vector<holder*> parts = m.partitions();
    EXPECT_EQ(find_holder_by_id(219), parts[0]);
    EXPECT_EQ(find_holder_by_id(225), parts[3]);
    // Tables carry identifier 0, which names nothing.
    EXPECT_EQ(find_holder_by_id(0), nullptr);
    EXPECT_EQ(find_holder_by_number(*m.disk, 6, 0), parts[3]);
    EXPECT_EQ(find_overlapping_holder(*m.disk, 266300, 10), parts[2]);

    save_partition_id_checkpoint();
    partition_holder a(m.disk, 1, 10, 0, nullptr, next_created_partition_id());
    EXPECT_EQ(a.holder_id(), 220u);
    EXPECT_EQ(next_created_partition_id(), 222u);
    restore_partition_id_checkpoint();
    EXPECT_EQ(next_created_partition_id(), 220u);
    set_partition_id_counter(218);
    EXPECT_EQ(next_created_partition_id(), 220u);
    // Reading goes on with the odd numbers.
    EXPECT_EQ(next_read_partition_id(), 227u);

    for (int c = 0; c < 256; ++c) EXPECT_EQ(is_drive_letter(uint8_t(c)), c >= 'C' && c <= 'Z') << c;
}

TEST(HolderEdits, VolumesAndHiddenStates) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    std::vector<holder*> parts = m.partitions();
    EXPECT_EQ(parts[0]->volume_state(), 2u);

    std::vector<std::string> log;
    testsupport::hook_recorder hooks;
    auto* handler = new testsupport::fake_volume(false, 0, &log);
    parts[0]->attach_volume(true, handler, 'C');
    EXPECT_EQ(parts[0]->volume_handler(), handler);
    EXPECT_EQ(handler->letter, 'C');
    handler->state = 5;
    EXPECT_EQ(parts[0]->volume_state(), 5u);
    // A second handler is not taken.
    parts[0]->attach_volume_handler(new testsupport::fake_volume(false, 0, &log));
    EXPECT_EQ(parts[0]->volume_handler(), handler);

    set_hidden_state(*parts[0], 2, true);
    set_hidden_state(*parts[0], 1, true);
    set_hidden_state(*parts[0], 0, true);
    handler->has_volume = true;
    parts[0]->set_volume_letter('D', true);
    parts[0]->set_volume_letter('d', false);  // not a drive letter: none
    EXPECT_EQ(handler->letter, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"mount", "dismount", "mount", "apply D"}));
    EXPECT_EQ(hooks.calls_of("volumes_changed").size(), 2u);

    // Every partition of the disk hidden at once: each takes the form its
    // type and table allow.
    set_all_hidden_states(m.computer, m.disk, 1, true);
    for (holder* h : m.partitions()) EXPECT_EQ(h->hidden_state(), 1u);
    std::vector<uint32_t> types;
    for (const dumped_partition& p : sfdisk_dump(m.image).parts) types.push_back(p.type);
    EXPECT_EQ(types, (std::vector<uint32_t>{0x16, 0x83, 0x05, 0x1B, 0xBB}));
    EXPECT_TRUE(sfdisk_clean(m.image));

    // Refreshing a table forgets a missing signature.
    m.root()->flags |= holder_no_signature_flag;
    m.root()->refresh();
    EXPECT_EQ(m.root()->flags, 0u);
}
