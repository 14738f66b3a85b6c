/*
 * Checks how disks and computers are numbered, linked, found and deleted, and how long the shared
 * sector buffer lives. Disks are put on a computer's list by hand, and next_disk then walks the
 * lists of the computers in turn. Ownership follows the list: deleting a computer deletes its
 * disks, while a disk deleted by itself leaves its list first.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "tools/testsupport/null_disk.h"
#include "tools/testsupport/temp_dir.h"

// Numbers are process-wide: each test runs in its own process, so the first
// disk and computer made here are number 1.
TEST(DiskList, NumbersStartAtOneAndAreNeverReused) {
    // Deleted before the second disk is made, so number 1 is free again and the second must still
    // get 2.
    auto* first = new testsupport::null_disk;
    EXPECT_EQ(first->number, 1u);
    delete first;
    testsupport::null_disk second;
    EXPECT_EQ(second.number, 2u);
    EXPECT_EQ(find_disk_by_number(0), nullptr);
    EXPECT_EQ(find_disk_by_number(2), nullptr) << "a disk outside every computer is not found";
}

TEST(DiskList, WalkAndFindAcrossComputers) {
    auto* a = new da_computer;
    auto* empty = new da_computer;
    auto* b = new da_computer;
    EXPECT_EQ(a->number, 1u);
    EXPECT_EQ(b->number, 3u);
    testsupport::null_disk* d[4];
    for (auto*& x : d) x = new testsupport::null_disk;
    disk_list_push_back(*a, d[1]);
    disk_list_push_front(*a, d[0]);
    disk_list_push_back(*b, d[3]);
    // A null predecessor means the front of the list, so d[2] lands before d[3].
    disk_list_insert_after(*b, nullptr, d[2]);
    EXPECT_EQ(d[0]->computer, a);

    std::vector<stddisk*> walk;
    for (stddisk* x = next_disk(nullptr); x; x = next_disk(x)) walk.push_back(x);
    EXPECT_EQ(walk, (std::vector<stddisk*>{d[0], d[1], d[2], d[3]}));
    EXPECT_EQ(disk_list_count(*a), 2u);
    EXPECT_EQ(disk_list_count(*empty), 0u);
    // Places count from 1; 0 and a place past the end give null.
    EXPECT_EQ(disk_list_nth(*b, 2), d[3]);
    EXPECT_EQ(disk_list_nth(*b, 0), nullptr);
    EXPECT_EQ(disk_list_nth(*b, 3), nullptr);
    EXPECT_EQ(d[1]->disk_num(), 2u);
    // disk_num is the place within the disk's own computer, not its process-wide number: d[2] is
    // disk 3 but first on b.
    EXPECT_EQ(d[2]->disk_num(), 1u);
    for (auto* x : d) EXPECT_EQ(find_disk_by_number(x->number), x);
    EXPECT_EQ(find_disk_by_number(99), nullptr);
    EXPECT_EQ(find_computer_by_number(2), empty);
    EXPECT_EQ(next_computer(a), empty);
    EXPECT_EQ(next_computer(a, [](const da_computer* c) { return c->first_disk != nullptr; }), b);

    // BIOS numbers.
    d[3]->has_bios_number = true;
    d[3]->bios_number = 0x81;
    // 0x81 alone doesn't make a first BIOS disk; 0x80 has to be present on the same computer,
    // which is why d[0] on computer a finds none further down.
    EXPECT_EQ(first_bios_disk(d[3]), nullptr);
    d[2]->has_bios_number = true;
    d[2]->bios_number = 0x80;
    EXPECT_EQ(first_bios_disk(d[3]), d[2]);
    EXPECT_EQ(find_bios_disk(b, 0x81), d[3]);
    EXPECT_EQ(first_bios_disk(d[0]), nullptr);

    // Every listed disk is flushed, and only that: no sector is counted.
    for (auto* x : d) x->modified = true;
    flush_all_disks();
    for (auto* x : d) {
        EXPECT_FALSE(x->modified);
        EXPECT_EQ(x->flushes, 1u);
        EXPECT_EQ(x->read_counter + x->write_counter, 0u);
    }

    // Removing a disk from a list it is not in changes nothing.
    EXPECT_FALSE(disk_list_remove(*a, d[2]));
    EXPECT_EQ(disk_list_count(*b), 2u);
    // A disk unlinks itself; a computer deletes its disks.
    delete d[0];
    // The places close up: d[1] moves from 2 to 1.
    EXPECT_EQ(a->first_disk, d[1]);
    EXPECT_EQ(d[1]->disk_num(), 1u);
    delete a;
    // Computer a took d[1] with it, and the empty computer is passed over, so the walk now starts
    // at d[2].
    EXPECT_EQ(next_disk(nullptr), d[2]);
    delete_computers();
    EXPECT_EQ(first_computer(), nullptr);
    EXPECT_EQ(next_disk(nullptr), nullptr);
}

TEST(DiskList, SectorBufferFollowsTheLargestSectorAndTheLastDisk) {
    EXPECT_EQ(sector_buffer_size(), 0u);
    auto* small = new testsupport::null_disk;
    EXPECT_EQ(sector_buffer_size(), 512u);
    auto* large = new testsupport::null_disk;
    // A sector size of 0, tried below, is refused and leaves both the disk and the buffer as they
    // were.
    ASSERT_TRUE(large->set_sector_size(4096));
    EXPECT_EQ(large->sector_size, 4096u);
    EXPECT_EQ(sector_buffer_size(), 4096u);
    ASSERT_NE(sector_buffer(), nullptr);
    EXPECT_FALSE(large->set_sector_size(0));
    EXPECT_EQ(large->sector_size, 4096u);
    delete large;
    EXPECT_EQ(sector_buffer_size(), 4096u) << "it never shrinks while a disk lives";
    delete small;
    EXPECT_EQ(sector_buffer_size(), 0u);
    EXPECT_EQ(sector_buffer(), nullptr);
}

TEST(DiskList, ComputersLeftStandingAreDeletedAtExit) {
    testsupport::temp_dir dir;
    const std::string marker = dir.file("deleted");
    struct marking_disk : testsupport::null_disk {
        std::string path;
        // Leaves a file as the trace of the deletion, since the parent process can't see into the
        // child's memory.
        ~marking_disk() override { std::ofstream(path) << number; }
    };
    // Runs in a child process. std::exit doesn't unwind the stack, so the raw pointers are not
    // released here and the temporary directory survives for the parent to look in; the marker
    // must come from the cleanup at exit.
    EXPECT_EXIT(
        {
            auto* c = new da_computer;
            auto* d = new marking_disk;
            d->path = marker;
            disk_list_push_back(*c, d);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(marker));
}
