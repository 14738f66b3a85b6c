/*
 * Checks the name table and the type predicates against values written out by hand, so that a slip
 * in a narrow predicate also shows in the groups built on it. The predicates it tests on one byte
 * run over all 256 values, which catches a type wrongly let in as well as one left out. The
 * two-argument comparisons are checked on chosen pairs.
 */
#include "base/partition_types.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(PartitionTypes, NameTable) {
    auto rows = partition_type_rows();
    // Ends the test on a mismatch, so rows.back() below is not reached with an empty table.
    ASSERT_EQ(rows.size(), 149u);
    // The strict comparison rejects a repeated type as well as one out of order.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].type, rows[i].type);
    EXPECT_EQ(rows.back().type, 0xFFu);
    EXPECT_STREQ(partition_type_name(0x00), "Unused");
    EXPECT_STREQ(partition_type_name(0x07), "NTFS, HPFS");
    EXPECT_STREQ(partition_type_name(0x83), "Linux native");
    EXPECT_STREQ(partition_type_name(0xFF), "Xenix BBT");
    EXPECT_EQ(partition_type_name(0x15), nullptr);
    // One past the largest byte: it must not wrap round to 0x00 and come back as Unused.
    EXPECT_EQ(partition_type_name(0x100), nullptr);
    // Compares the lookup with a full pass over the rows, so a row hidden by the early stop in
    // partition_type_name would fail here.
    for (uint32_t t = 0; t < 256; ++t) {
        bool listed = false;
        for (const auto& r : rows) listed |= r.type == t;
        EXPECT_EQ(partition_type_name(t) != nullptr, listed) << t;
    }
}

TEST(PartitionTypes, PredicatesOverEveryTypeByte) {
    using pred = bool (*)(uint8_t);
    struct Row {
        const char* name;
        pred fn;
        std::set<int> types;
    };
    const std::set<int> fat = {0x01, 0x04, 0x06, 0x0E, 0x0B, 0x0C};
    std::set<int> hideable = fat;
    hideable.insert(0x07);
    const Row rows[] = {
        {"is_extended_type", is_extended_type, {0x05, 0x0F}},
        {"is_fat16_type", is_fat16_type, {0x01, 0x04, 0x06, 0x0E}},
        {"is_fat16_chs_type", is_fat16_chs_type, {0x01, 0x04, 0x06}},
        {"is_fat32_type", is_fat32_type, {0x0B, 0x0C}},
        {"is_fat_type", is_fat_type, fat},
        {"is_hideable_type", is_hideable_type, hideable},
        {"is_fat_or_ntfs_type", is_fat_or_ntfs_type, hideable},
        {"is_fat16_chs_or_ntfs_type", is_fat16_chs_or_ntfs_type, {0x01, 0x04, 0x06, 0x07}},
        {"is_lba_type", is_lba_type, {0x0C, 0x0E, 0x0F}},
        {"is_unsupported_type", is_unsupported_type, {0x42, 0x44, 0x54, 0x55}},
    };
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (const Row& r : rows)
        for (int t = 0; t < 256; ++t)
            EXPECT_EQ(r.fn(uint8_t(t)), r.types.count(t) == 1) << r.name << " " << t;

    // Tested apart from the table above because is_data_type takes a second argument and does not
    // fit pred.
    for (int t = 0; t < 256; ++t) {
        bool base = t != 0 && t != 0x05 && t != 0x0F;
        bool unsupported = t == 0x42 || t == 0x44 || t == 0x54 || t == 0x55;
        EXPECT_EQ(is_data_type(uint8_t(t), false), base) << t;
        EXPECT_EQ(is_data_type(uint8_t(t), true), base && !unsupported) << t;
    }
    // Hidden forms are recognised with bit 4 cleared.
    for (int t : {0x11, 0x14, 0x16, 0x17, 0x1B, 0x1C, 0x1E}) {
        // For 0x16, clearing the bit gives 0x06, which is hideable, while 0x16 itself must be
        // refused.
        EXPECT_FALSE(is_hideable_type(uint8_t(t))) << t;
        EXPECT_TRUE(is_hideable_type(uint8_t(t & ~0x10))) << t;
    }
    EXPECT_TRUE(is_fat16_type(0x0E) && is_lba_type(0x0E) && !is_fat16_chs_type(0x0E));
}

TEST(PartitionTypes, Families) {
    struct Row {
        uint8_t a, b;
        bool family, fat_class;
    };
    // The pair 0x0B and 0x06 is the one that tells the two functions apart: different families,
    // same FAT class.
    const Row rows[] = {
        {0x04, 0x0E, true, true}, {0x0B, 0x06, false, true},  {0x0B, 0x0C, true, true},
        {0x07, 0x07, true, true}, {0x07, 0x06, false, false}, {0x83, 0x82, false, false},
        {0x01, 0x06, true, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(same_fs_family(r.a, r.b), r.family) << int(r.a) << "," << int(r.b);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(same_fs_family(r.b, r.a), r.family);
        EXPECT_EQ(same_fat_class(r.a, r.b), r.fat_class) << int(r.a) << "," << int(r.b);
    }
}
