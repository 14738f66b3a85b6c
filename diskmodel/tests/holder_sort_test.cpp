/*
 * Checks the order and the count that build_sorted_list gives for one known disk layout. The
 * fixture is read into a machine, trimmed to one free area and given letters and numbers, and then
 * a table of rows drives the sort. A row changes a fresh sort_parameters, the list is built, its
 * starts are collected and compared, and the list is freed before the next row. The end covers
 * reset_sort_parameters and a sort with a disk named.
 */
#include <gtest/gtest.h>

#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/tests/table_fixture.h"

using namespace tables_test;

// Holders of fixture F by start: MBR 0, a free area 1, P1 2048, P2 133120,
// EMBR1 264192, L5 266240, EMBR2 364544, L6 366592.
TEST(HolderSort, EveryMethod) {
    machine m(fixture_f);
    ASSERT_TRUE(m.read());
    // Of the synchronisation's free areas, the one after the MBR stays.
    for (holder* h : m.listed()) {
        // The holder is unlinked before it is deleted, so the disk's list keeps no pointer to
        // freed memory.
        if (h->is_free() && h->start != 1) {
            holder_list_remove(*m.disk, h);
            delete h;
        }
    }
    std::vector<holder*> parts = m.partitions();
    ASSERT_EQ(parts.size(), 4u);
    // Letters of mode 7: P1 E, L5 C, the others none; numbers of mode 1:
    // P1 3, L5 1, L6 2, P2 none.
    parts[0]->set_drive_letter(7, 'E');
    parts[2]->set_drive_letter(7, 'C');
    parts[0]->set_partition_number(1, 3);
    parts[1]->set_partition_number(1, no_number);
    parts[2]->set_partition_number(1, 1);
    parts[3]->set_partition_number(1, 2);

    struct row {
        const char* name;
        void (*set)(sort_parameters&);
        uint32_t count;
        std::vector<uint32_t> starts;
    };
    // Six of the eight holders are listed by default: the MBR at 0 and EMBR2 at 364544 appear only
    // with advanced set. Descending by letter swaps just the lettered pair, E before C, and leaves
    // the tail as it was; descending by walk still puts the free area last.
    const row rows[] = {
        {"by letter",
         [](sort_parameters& p) { p.method = sort_by_letter; },
         6,
         {266240, 2048, 366592, 133120, 264192, 1}},
        {"by letter, descending",
         [](sort_parameters& p) { p.method = sort_by_letter, p.descending = 1; },
         6,
         {2048, 266240, 366592, 133120, 264192, 1}},
        {"by number",
         [](sort_parameters& p) { p.method = sort_by_letter, p.number = 1, p.numbers = 1; },
         6,
         {266240, 366592, 2048, 133120, 264192, 1}},
        {"by walk",
         [](sort_parameters& p) { p.method = sort_by_walk; },
         6,
         {2048, 133120, 264192, 266240, 366592, 1}},
        {"by walk, descending",
         [](sort_parameters& p) { p.method = sort_by_walk, p.descending = 1; },
         6,
         {366592, 266240, 264192, 133120, 2048, 1}},
        {"by start", [](sort_parameters&) {}, 6, {1, 2048, 133120, 264192, 266240, 366592}},
        {"by start, descending",
         [](sort_parameters& p) { p.descending = 1; },
         6,
         {366592, 266240, 264192, 133120, 2048, 1}},
        {"by size",
         [](sort_parameters& p) { p.method = sort_by_size; },
         6,
         {264192, 1, 266240, 2048, 133120, 366592}},
        {"without free areas",
         [](sort_parameters& p) { p.skipfree = 1; },
         5,
         {2048, 133120, 264192, 266240, 366592}},
        {"advanced: every table",
         [](sort_parameters& p) { p.advanced = 1; },
         8,
         {0, 1, 2048, 133120, 264192, 266240, 364544, 366592}},
        {"unknown method", [](sort_parameters& p) { p.method = 9; }, 6, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        sort_parameters p;
        p.computer = m.computer;
        r.set(p);
        sorted_list list;
        build_sorted_list(list, p);
        // An unknown method still counts its 6 holders but links none, so first is null and the
        // expected starts are empty.
        EXPECT_EQ(list.count, r.count);
        std::vector<uint32_t> starts;
        // The chain runs through a field of the holders themselves, so one holder can be in one
        // sorted list at a time.
        for (holder* h = list.first; h; h = h->sort_next) starts.push_back(h->start);
        EXPECT_EQ(starts, r.starts);
        free_sorted_list(list);
    }

    // The reset keeps the computer.
    sort_parameters p;
    p.computer = m.computer;
    p.method = 1, p.descending = 1, p.letters = 2, p.disk = m.disk;
    reset_sort_parameters(p);
    EXPECT_EQ(p.computer, m.computer);
    EXPECT_EQ(p.disk, nullptr);
    EXPECT_EQ(p.method, uint32_t(sort_by_start));
    // 7 is the mode under which the letters E and C were stored above.
    EXPECT_EQ(p.letters, 7u);
    EXPECT_EQ(p.descending, 0);

    // Another disk's holders are never compared with these.
    p.disk = m.disk;
    sorted_list list;
    build_sorted_list(list, p);
    EXPECT_EQ(list.count, 6u);
    free_sorted_list(list);
}
