#pragma once
// A test computer for the synchronisation: several image disks laid out by
// sfdisk, settable computer answers and a scripted volume handler.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/tests/table_fixture.h"
#include "diskmodel/letters/vol_handler.h"
#include "tools/testsupport/fake_handler.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/test_computer.h"

namespace sync_test {

using testsupport::fake_handler;
using testsupport::test_computer;

// A test computer with image disks in the test's own directory.
struct rig {
    testsupport::temp_dir dir;
    test_computer* computer = new test_computer;
    std::vector<std::string> images;
    std::vector<stddisk*> disks;

    ~rig() { delete computer; }

    // Adds a present disk laid out by the sfdisk script (none: left zero).
    stddisk* add_disk(const std::string& script, uint64_t sectors = tables_test::image_sectors) {
        std::string image = dir.file("disk" + std::to_string(images.size()) + ".img");
        auto d = testsupport::image_disk::create(image, sectors);
        if (!script.empty()) {
            EXPECT_TRUE(tables_test::sfdisk_apply(image, script)) << script;
        }
        stddisk* disk = d.release();
        disk->present = true;
        disk_list_push_back(*computer, disk);
        images.push_back(image);
        disks.push_back(disk);
        return disk;
    }
    stddisk* add_bios_disk(const std::string& script, uint8_t bios_number) {
        stddisk* d = add_disk(script);
        d->bios_number = bios_number;
        d->has_bios_number = true;
        return d;
    }

    bool sync(uint32_t flags = 0, stddisk* disk = nullptr) { return sync_disk_tables(computer, flags, disk); }

    // The partitions of a disk in walk order.
    static std::vector<holder*> partitions(const stddisk& d) {
        std::vector<holder*> v;
        collect(d.root_table(), v);
        return v;
    }

private:
    static void collect(table_holder* t, std::vector<holder*>& out) {
        if (!t) return;
        for (int pass = 0; pass < 2; ++pass)
            for (table_entry& e : t->entries) {
                if (!e.child) continue;
                bool table = e.child->is_table();
                if (pass == 0 && !table) out.push_back(e.child);
                if (pass == 1 && table) collect(static_cast<table_holder*>(e.child), out);
            }
    }
};

}  // namespace sync_test
