/*
 * Exercises StoredRunlist through its two phases: runs are added in VCN order, then SortByLcn
 * closes the list to Add and opens LcnToVcn. VcnToLcn must answer in both phases, and kNoCluster
 * stands for a hole as well as for an address that nothing maps. The cases cover misuse, growth,
 * lookups at run edges and marking clusters in a Bitmap, where overlaps are refused.
 */
#include "resizer/ntfs/stored_runlist.h"

#include <gtest/gtest.h>

#include <functional>

#include "resizer/library/bitmap.h"
#include "resizer/ntfs/ntfs_layout.h"
#include "resizer/ntfs/tests/error_capture.h"

namespace {

using ntfs_test::ErrorText;
using resizer::Bitmap;
using resizer::StoredRunlist;
using resizer::ntfs::kNoCluster;

constexpr const char* kInvalidAdd = "Internal error: invalid call of StoredRunlist::Add in ntfs/fs_ntfs3";

TEST(StoredRunlist, AddRefusesGapsEmptyRunsAndSortedLists) {
    struct Row {
        const char* name;
        std::function<void(StoredRunlist&)> call;
        const char* error;
    };
    // The list handed to call already covers VCNs 0 to 9, so 10 is the one start that Add accepts.
    // In the 32-bit case 10 + 0xFFFFFFF6 is 0x100000000, one past the largest 32-bit value.
    const Row rows[] = {
        {"VCN before the end", [](StoredRunlist& l) { l.Add(9, 1, 1); }, kInvalidAdd},
        {"VCN after the end", [](StoredRunlist& l) { l.Add(11, 1, 1); }, kInvalidAdd},
        {"length 0", [](StoredRunlist& l) { l.Add(10, 1, 0); }, kInvalidAdd},
        {"after sorting",
         [](StoredRunlist& l) {
             l.SortByLcn();
             l.Add(10, 1, 1);
         },
         kInvalidAdd},
        {"sorted twice",
         [](StoredRunlist& l) {
             l.SortByLcn();
             l.SortByLcn();
         },
         "Internal error: runlist is already sorting in ntfs/fs_ntfs3"},
        {"LcnToVcn before sorting", [](StoredRunlist& l) { l.LcnToVcn(50); },
         "Internal error: runlist is not sorting yet in ntfs/fs_ntfs3"},
        {"VCNs past 32 bits", [](StoredRunlist& l) { l.Add(10, kNoCluster, 0xFFFFFFF6); },
         "Runlist corrupted"},
        {"at the end", [](StoredRunlist& l) { l.Add(10, 1, 1); }, "no error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoredRunlist list;
        list.Add(0, 50, 10);
        EXPECT_EQ(ErrorText([&] { row.call(list); }), std::string(row.error));
    }
}

TEST(StoredRunlist, ThousandRunsGrowByDoublingAndMapEveryVcn) {
    StoredRunlist list;
    EXPECT_EQ(list.VcnToLcn(0), kNoCluster);  // a new list maps nothing
    uint32_t vcn = 0;
    std::vector<uint32_t> capacities{list.Capacity()};
    for (uint32_t run = 0; run < 1000; ++run) {
        const uint32_t length = 1 + run % 7;
        // LCNs fall by 16 while lengths are at most 7, so real runs never touch and their LCN
        // order is the reverse of their VCN order. One run in ten is a hole.
        const uint32_t lcn = run % 10 == 9 ? kNoCluster : 100000 - run * 16;
        list.Add(vcn, lcn, length);
        vcn += length;
        // Only changes are recorded, after the capacity of the empty list, so the sequence shows
        // both the start at 2 and the doublings.
        if (list.Capacity() != capacities.back()) capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(list.Count(), 1000u);
    EXPECT_EQ(list.EndVcn(), vcn);
    const std::vector<uint32_t> doubling{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
    EXPECT_EQ(capacities, doubling);

    uint32_t at = 0;
    for (uint32_t run = 0; run < 1000; ++run) {
        const uint32_t length = 1 + run % 7;
        const uint32_t lcn = run % 10 == 9 ? kNoCluster : 100000 - run * 16;
        for (uint32_t i = 0; i < length; ++i, ++at)
            ASSERT_EQ(list.VcnToLcn(at), lcn == kNoCluster ? kNoCluster : lcn + i) << "VCN " << at;
    }
    EXPECT_EQ(list.VcnToLcn(vcn), kNoCluster);
    EXPECT_EQ(list.VcnToLcn(0xFFFFFFFF), kNoCluster);
}

TEST(StoredRunlist, LcnToVcnAfterSorting) {
    StoredRunlist list;
    list.Add(0, 50, 10);
    list.Add(10, kNoCluster, 5);
    list.Add(15, 20, 10);
    list.Add(25, 100, 5);
    list.SortByLcn();
    struct Row {
        uint32_t lcn;
        uint32_t vcn;
    };
    // Mapping keeps the distance from the start of the run: LCN 29 is 9 into the run at 20, which
    // starts at VCN 15, giving 24.
    const Row rows[] = {
        {19, kNoCluster},  // below the smallest run
        {20, 15},
        {29, 24},
        {30, kNoCluster},  // between two runs
        {49, kNoCluster},
        {50, 0},
        {59, 9},
        {60, kNoCluster},
        {104, 29},
        {105, kNoCluster},         // past the last run
        {kNoCluster, kNoCluster},  // the sparse run sorts last and maps nothing
    };
    for (const Row& row : rows) EXPECT_EQ(list.LcnToVcn(row.lcn), row.vcn) << "LCN " << row.lcn;
    // Sorting by LCN must not disturb lookups by VCN: 12 lies in the hole at 10 to 14, and 27 is 2
    // into the run at LCN 100.
    EXPECT_EQ(list.VcnToLcn(12), kNoCluster);
    EXPECT_EQ(list.VcnToLcn(27), 102u);
}

TEST(StoredRunlist, MarkClustersSetsUnitsAndRefusesOverlaps) {
    StoredRunlist list;
    list.Add(0, 2, 3);
    list.Add(3, kNoCluster, 2);
    list.Add(5, 10, 1);
    Bitmap map;
    map.Resize(64);
    // Each cluster takes 4 bits: clusters 2 to 4 give bits 8 to 19, cluster 10 gives 40 to 43, and
    // the hole marks nothing.
    list.MarkClusters(map, 4);
    for (uint32_t bit = 0; bit < 64; ++bit) {
        const bool expected = (bit >= 8 && bit < 20) || (bit >= 40 && bit < 44);
        EXPECT_EQ(map.Test(bit), expected) << "bit " << bit;
    }

    StoredRunlist overlapping;
    overlapping.Add(0, 2, 3);
    // Cluster 4 already belongs to the first run, which covers 2 to 4.
    overlapping.Add(3, 4, 1);
    Bitmap other;
    other.Resize(64);
    EXPECT_EQ(ErrorText([&] { overlapping.MarkClusters(other, 4); }), "Runlist corrupted");
    EXPECT_EQ(ErrorText([&] { list.MarkClusters(map, 4); }), "Runlist corrupted");  // marked already
}

}  // namespace
