/*
 * Checks the kind predicates and the mapping between kinds and partition types against literal
 * tables, then the kind table itself, whose rows are followed from name and type through
 * registration to a volume that is formatted and detected again. The lookups from a partition type
 * depend on a global switch: with the engine disabled they answer 0 or false, so the tests turn it
 * on through a scoped object.
 */
#include "resizer/generic/kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resizer/generic/fs.h"
#include "resizer/generic/iface.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace resizer {
namespace {

// Holds the global switch on for one scope. The destructor sets it to false whatever it was
// before, so a nested EngineOn would switch the engine off for the rest of the outer scope.
struct EngineOn {
    EngineOn() { SetEngineEnabled(true); }
    ~EngineOn() { SetEngineEnabled(false); }
};

// The range -2 to 10 reaches past both ends of the valid kinds, so a predicate must also answer
// false for negative numbers and for 8 to 10.
TEST(KindFunctions, PredicatesOverEveryKind) {
    using Pred = bool (*)(FileSystemKind);
    const struct {
        const char* name;
        Pred pred;
        std::set<int> kinds;
    } rows[] = {
        {"IsValidKind", &IsValidKind, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"IsUnicodeLabelKind", &IsUnicodeLabelKind, {4}},
        {"IsFileSystemKind", &IsFileSystemKind, {1, 2, 3, 4, 5, 6}},
        {"IsFatKind", &IsFatKind, {5, 6}},
        {"IsOemLabelKind", &IsOemLabelKind, {5, 6}},
        {"IsExtNtfsOrFatKind", &IsExtNtfsOrFatKind, {2, 3, 4, 5, 6}},
        {"IsWindowsKind", &IsWindowsKind, {4, 5, 6}},
        {"IsExtKind", &IsExtKind, {2, 3}},
        {"IsReiserOrWindowsKind", &IsReiserOrWindowsKind, {1, 4, 5, 6}},
        {"IsLinuxNativeKind", &IsLinuxNativeKind, {1, 2, 3}},
        {"IsJournalingKind", &IsJournalingKind, {1, 2, 4}},
        {"IsExtOrNtfsKind", &IsExtOrNtfsKind, {2, 3, 4}},
        {"IsTreeOrExtOrNtfsKind", &IsTreeOrExtOrNtfsKind, {1, 2, 3, 4}},
    };
    for (const auto& r : rows)
        for (int k = -2; k <= 10; ++k) EXPECT_EQ(r.pred(k), r.kinds.count(k) == 1) << r.name << " " << k;

    const int lengths[] = {0, 16, 16, 16, 64, 11, 11, 0, 0};
    for (int k = 0; k <= 8; ++k) EXPECT_EQ(LabelLength(k), std::uint32_t(lengths[k])) << k;
    EXPECT_EQ(LabelLength(-1), 0u);

    for (int a = -1; a <= 9; ++a)
        for (int b = -1; b <= 9; ++b) {
            // Two kinds are one family when both are ext, both are FAT, or they are equal and
            // valid: (2, 3) and (5, 6) hold, (2, 4) does not, and (8, 8) fails because valid kinds
            // end at 7.
            bool expected = a >= 0 && a <= 7 &&
                            ((IsExtKind(a) && IsExtKind(b)) || (IsFatKind(a) && IsFatKind(b)) ||
                             (!IsExtKind(a) && !IsFatKind(a) && a == b));
            EXPECT_EQ(SameKindFamily(a, b), expected) << a << "," << b;
        }
}

TEST(KindFunctions, PartitionTypesBothWays) {
    // For kind 5 lba comes first and gives 0x0E even with option 1 set. Without lba, option 1
    // gives 0x01 even at 0x10000 sectors; otherwise the size decides, 0xFFFF giving 0x04 and
    // 0x10000 giving 0x06.
    const struct {
        int kind;
        bool lba;
        std::uint32_t size, options;
        int type;
    } to_type[] = {
        {0, false, 0, 0, 0xBB},       {1, false, 0, 0, 0x83}, {2, true, 0, 0, 0x83},
        {3, false, 0, 0, 0x83},       {4, false, 0, 0, 0x07}, {5, false, 0xFFFF, 0, 0x04},
        {5, false, 0x10000, 0, 0x06}, {5, true, 5, 1, 0x0E},  {5, false, 0x10000, 1, 0x01},
        {6, false, 0, 0, 0x0B},       {6, true, 0, 0, 0x0C},  {7, false, 0, 0, 0x82},
        {8, false, 0, 0, 0},          {-1, false, 0, 0, 0},
    };
    for (const auto& r : to_type)
        EXPECT_EQ(PartitionTypeForKind(r.kind, r.lba, r.size, r.options), r.type) << r.kind;

    const struct {
        int type;
        int kind;
        bool matches;
    } from_type[] = {
        {0x01, 5, true},  {0x04, 5, true},  {0x06, 5, true},  {0x0E, 5, true},
        {0x12, 5, false},  // a FAT kind for the type, yet no FAT16 partition type
        {0x07, 4, true},  {0x0B, 6, true},  {0x0C, 6, true},  {0x82, 7, true},
        {0x83, 3, true},  {0x16, 0, false}, {0x00, 0, false}, {0xBB, 0, false},
    };
    {
        EngineOn on;
        for (const auto& r : from_type) {
            EXPECT_EQ(KindFromPartitionType(r.type), r.kind) << std::hex << r.type;
            EXPECT_EQ(TypeMatchesKind(r.kind, r.type), r.matches) << std::hex << r.type;
        }
        // Kinds 1, 2 and 3 share type 0x83. Reading it back can name just one of them, which is 3,
        // yet the type matches all three.
        for (int k : {1, 2, 3}) EXPECT_TRUE(TypeMatchesKind(k, 0x83));
        EXPECT_FALSE(TypeMatchesKind(6, 0x0E));
        EXPECT_FALSE(TypeMatchesKind(5, 0x0B));
        EXPECT_FALSE(TypeMatchesKind(8, 0x83));
        EXPECT_FALSE(TypeMatchesKind(0, 0xBB));
    }
    // The EngineOn scope has ended, so the engine is off here: no type names a kind and nothing
    // matches.
    for (int t = 0; t < 256; ++t) {
        EXPECT_EQ(KindFromPartitionType(std::uint8_t(t)), 0) << t;
        for (int k = 0; k <= 8; ++k) EXPECT_FALSE(TypeMatchesKind(k, std::uint8_t(t)));
    }
}

// Every row of the kind table is whole and agrees with itself: a name,
// a processor of its own kind, a partition type that reads back as a kind
// whose partitions may hold it, and a volume its processor makes that
// detection takes for the row's kind.
TEST(KindTable, EveryRowIsWholeAndRecognisesWhatItMakes) {
    std::set<FileSystemKind> kinds;
    std::set<std::string> names;
    // Starts below 0 so that a row of kind 0 passes; the strict comparison also rules out two rows
    // of one kind.
    FileSystemKind previous = -1;
    for (const KindRow& row : KindTable()) {
        SCOPED_TRACE(row.kind);
        EXPECT_GT(row.kind, previous) << "rows in the order of the kinds";
        previous = row.kind;
        EXPECT_TRUE(row.kind >= 0 && row.kind < kKindCount) << "outside the factory table";
        ASSERT_NE(row.names[0], nullptr);
        for (const char* name : row.names)
            if (name) {
                // The set spans all rows, and second is false when the name is already in it.
                EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
                FileSystemKind named = -1;
                EXPECT_TRUE(KindFromName(name, named) && named == row.kind) << name;
            }
        EXPECT_NE(row.register_processor, nullptr);
        EXPECT_NE(row.type_for, nullptr);
        EXPECT_FALSE(row.unicode_label && row.oem_label);
        if (row.unicode_label || row.oem_label || row.file_system) {
            EXPECT_GT(row.label_length, 0u);
        }
    }

    EngineOn on;
    for (int type = 0; type < 256; ++type) {
        int claimed = 0;
        // A row without claims_type adds 0. A type that no row claims is accepted, two claims are
        // not.
        for (const KindRow& row : KindTable()) claimed += row.claims_type && row.claims_type(std::uint8_t(type));
        EXPECT_LE(claimed, 1) << "type " << type << " claimed by several kinds";
    }
    // The two sizes lie on either side of 0x10000 sectors, where the type for kind 5 changes.
    for (const KindRow& row : KindTable())
        for (bool lba : {false, true})
            for (std::uint32_t sectors : {0x8000u, 0x100000u})
                for (std::uint32_t options : {0u, std::uint32_t(kOptionFat12)}) {
                    SCOPED_TRACE(::testing::Message() << row.kind << " lba " << lba << " sectors " << sectors);
                    const std::uint8_t type = PartitionTypeForKind(row.kind, lba, sectors, options);
                    const FileSystemKind read_as = KindFromPartitionType(type);
                    if (row.carries_type) {
                        EXPECT_TRUE(TypeMatchesKind(row.kind, type));
                        // read_as may differ from row.kind: kind 1 gives 0x83, which reads back as
                        // 3, and 3 may hold 0x83 as well.
                        EXPECT_TRUE(TypeMatchesKind(read_as, type)) << "read back as " << read_as;
                    } else {
                        EXPECT_EQ(read_as, kKindNone);
                    }
                }

    // Each processor is registered by its row and made by the factory table,
    // and detection takes a volume it formats for the row's kind.
    testsupport::temp_dir dir;
    for (const KindRow& row : KindTable()) {
        SCOPED_TRACE(row.names[0]);
        // Emptying the slot first proves that the row's own register_processor fills it. A factory
        // that was there before is put back.
        const ProcessorFactory saved = SetProcessorFactory(row.kind, nullptr);
        row.register_processor();
        ASSERT_NE(GetProcessorFactory(row.kind), nullptr);
        EXPECT_EQ(CreateProcessor(row.kind)->GetKind(), row.kind);
        if (saved) SetProcessorFactory(row.kind, saved);
    }
    for (const KindRow& row : KindTable()) {
        SCOPED_TRACE(row.names[0]);
        const std::uint32_t sectors = 262144;  // 128 MiB: every kind formats it
        // A separate image for each kind keeps the remains of one volume out of the next
        // detection.
        auto disk = testsupport::image_disk::create(dir.file(std::string(row.names[0]) + ".img"), sectors);
        PartitionDescriptor made;
        made.drive = disk.get();
        made.sector_size = 512;
        made.size = sectors;
        FormatParameters p;
        p.kind = row.kind;
        p.block128 = 1;
        const EngineMessage* m = FormatPartition(&made, &p);
        // The text is read only when the assertion fails, and then m is not null.
        ASSERT_EQ(m, nullptr) << m->text;
        EXPECT_EQ(made.fs, row.kind);

        // Set up without the kind in made.fs, so detection has to find it from what the format
        // wrote to the disk.
        PartitionDescriptor found;
        found.drive = disk.get();
        found.sector_size = 512;
        found.size = sectors;
        found.detect = 1;
        m = CheckPartition(&found);
        EXPECT_EQ(m, nullptr) << m->text;
        EXPECT_EQ(found.fs, row.kind);
    }
}

}  // namespace
}  // namespace resizer
