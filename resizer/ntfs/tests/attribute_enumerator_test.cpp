/*
 * Tests how AttributeEnumerator finds attributes spread over several MFT records, using a small
 * image on disk. The fixture stores the extension records, and each list test then writes base
 * record 20 with an attribute list, reads it back and either looks attributes up or expects an
 * error text. ListBytes encodes the list and WriteBase places it inside the record or in clusters.
 * The record and instance numbers in the entries must match the order in which the fixture appends
 * attributes.
 */
#include "resizer/ntfs/attribute_enumerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_fixtures.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace ntfs_test;

struct Entry {
    uint32_t type;
    uint32_t vcn;
    uint32_t record;
    uint16_t instance;
    std::u16string name;
    uint16_t length = 0;  // 0: the natural length
};

// Encodes the entries back to back. Without a name or with a single character an entry takes 0x20
// bytes, and the byte offsets in RefusesBadEntries count on that.
std::vector<uint8_t> ListBytes(const std::vector<Entry>& entries) {
    std::vector<uint8_t> bytes;
    for (const Entry& e : entries) {
        const size_t at = bytes.size();
        const uint32_t natural =
            Align8(sizeof(AttributeListEntry) + 2 * static_cast<uint32_t>(e.name.size()));
        // Growing the vector fills with zeros, which supplies the high bytes of the name and the
        // padding. It may also move the bytes, so the entry pointer is taken anew each time.
        bytes.resize(at + natural);
        auto* entry = RecordAt<AttributeListEntry>(bytes.data(), at);
        entry->type = e.type;
        // An explicit length changes only this field, not the bytes the entry takes, so a test can
        // store a length that does not match.
        entry->length = static_cast<uint16_t>(e.length ? e.length : natural);
        entry->name_length = static_cast<uint8_t>(e.name.size());
        entry->name_offset = sizeof(AttributeListEntry);
        entry->lowest_vcn = e.vcn;
        entry->reference.record = e.record;
        // In this fixture a record's sequence number equals its record number, as in the base
        // references SetUp writes.
        entry->reference.sequence = static_cast<uint16_t>(e.record);
        entry->instance = e.instance;
        for (size_t i = 0; i < e.name.size(); ++i)
            bytes[at + sizeof(AttributeListEntry) + 2 * i] = static_cast<uint8_t>(e.name[i]);
    }
    return bytes;
}

// A small volume of 512-byte clusters whose MFT holds records 0-63 at
// sector 32. File 20 has its $DATA in extension records 21 and 22.
class AttributeEnumeratorTest : public ::testing::Test {
protected:
    static constexpr uint32_t kBase = 20;

    void SetUp() override {
        disk = testsupport::image_disk::create(dir.file("volume.img"), 2048);
        p.Init(disk.get(), 512, 0, 2048, nullptr, nullptr, nullptr);
        SetGeometry(p, 2, 1, 2048);
        // 64 records of two one-sector clusters each make 128 clusters, so record 20 starts at
        // sector 32 + 40 = 72. The map and the record count must be set before any record is
        // stored, since the transfer checks both.
        p.mft_runlist.Add(0, 32, 128);
        p.record_count = 64;

        FileRecord ext(p);
        ext.Create(21);
        ext.Header()->base_record.record = kBase;
        ext.Header()->base_record.sequence = kBase;
        AppendNonResident(ext, kAttrData, u"", 0, {0x11, 0x08, 0x64, 0x00}, 16 * 512);  // instance 1
        AppendResident(ext, kAttrData, u"s", {7, 7});                                   // instance 2
        ext.Store();
        ext.Create(22);
        ext.Header()->base_record.record = kBase;
        ext.Header()->base_record.sequence = kBase;
        // The second extent, eight clusters at LCN 0x70 from VCN 8 on; the first has eight at LCN
        // 0x64. Both are given the size of the whole file, 16 clusters.
        AppendNonResident(ext, kAttrData, u"", 8, {0x11, 0x08, 0x70, 0x00}, 16 * 512);  // instance 1
        ext.Store();
        ext.Create(23);
        // Clears the in-use flag, for the test of records that cannot serve as a base.
        ext.Header()->flags = 0;
        ext.Store();
    }

    // The file name has instance 3 because WriteBase appends the list itself as instance 2. The
    // named stream stands between the two extents of the unnamed one, and ExpectListedLayout
    // expects that order.
    std::vector<Entry> Entries() {
        return {
            {kAttrStandardInformation, 0, kBase, 1, u""},
            {kAttrFileName, 0, kBase, 3, u""},
            {kAttrData, 0, 21, 1, u""},
            {kAttrData, 0, 21, 2, u"s"},
            {kAttrData, 8, 22, 1, u""},
        };
    }

    // Writes base record 20 with the list resident, or non-resident at the
    // given runs (cluster, count) with the given data size.
    static constexpr uint64_t kListSize = ~uint64_t{0};  // the data size is the list's own

    void WriteBase(const std::vector<uint8_t>& list, bool resident = true,
                   std::vector<std::pair<uint32_t, uint32_t>> runs = {}, uint64_t size = kListSize,
                   uint16_t flags = 0) {
        // The append order fixes the instance numbers 1 to 3 that Entries() refers to.
        FileRecord base(p);
        base.Create(kBase);
        AppendResident(base, kAttrStandardInformation, u"", std::vector<uint8_t>(0x48));  // instance 1
        if (resident) {
            AppendResident(base, kAttrAttributeList, u"", list);  // instance 2
        } else {
            RunlistWriter writer(256);
            for (auto [lcn, count] : runs) writer.AddRun(lcn, count);
            writer.Close();
            AttributeHeader* a =
                AppendNonResident(base, kAttrAttributeList, u"", 0,
                                  std::vector<uint8_t>(writer.Data(), writer.Data() + writer.Size()),
                                  size == kListSize ? list.size() : size);
            a->flags = flags;
            // Rounded up to whole sectors with zeros behind the list: 800 bytes become 1024.
            std::vector<uint8_t> sectors((list.size() + 511) / 512 * 512);
            std::copy(list.begin(), list.end(), sectors.begin());
            // Counts sectors across all runs. Clusters beyond the list stay unwritten, and runs
            // that are too short simply drop the rest, which one of the failure rows uses. A
            // cluster is one sector, so the LCN serves as the sector number.
            uint32_t done = 0;
            for (auto [lcn, count] : runs)
                for (uint32_t i = 0; i < count && done < sectors.size() / 512; ++i, ++done)
                    p.WriteSectors(lcn + i, 1, sectors.data() + done * 512);
        }
        AppendResident(base, kAttrFileName, u"", std::vector<uint8_t>(0x4A));  // instance 3
        base.Store();
    }

    // Members are destroyed in reverse order: the processor goes before the disk it points to, and
    // the disk before the directory holding its file.
    testsupport::temp_dir dir;
    std::unique_ptr<testsupport::image_disk> disk;
    TestProcessor p;
};

// What the enumerator finds: the record of each attribute, by type.
void ExpectListedLayout(FileRecord& base, AttributeEnumerator& e) {
    // A failed ASSERT leaves only this function; the calling test carries on.
    FileRecord* holder = nullptr;
    AttributeHeader* a = e.Find(kAttrData, 0, holder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(holder->Number(), 21u);
    EXPECT_EQ(a->non_resident, 1);
    a = e.Find(kAttrData, 8, holder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(holder->Number(), 22u);
    EXPECT_EQ(FirstVcn(a), 8u);
    a = e.Find(kAttrStandardInformation, 0, holder);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(holder, &base);
    // VCN 4 lies inside the extent that starts at 0, yet nothing is found: the lookup wants the
    // first VCN of an extent.
    EXPECT_EQ(e.Find(kAttrData, 4), nullptr);
    EXPECT_EQ(e.Find(kAttrBitmap, 0), nullptr);
    // The list attribute is found although it has no entry in the list.
    ASSERT_NE(e.Find(kAttrAttributeList, 0), nullptr);

    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (first VCN, name length)
    e.EnumAttrs(kAttrData, [&](AttributeHeader* found) {
        seen.emplace_back(FirstVcn(found), found->name_length);
        return true;
    });
    // The stream named "s" appears too, so the enumeration goes by type and not by name.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 1}, {8, 0}}));
    seen.clear();
    e.EnumAttrs(kAttrData, [&](AttributeHeader* found) {
        seen.emplace_back(FirstVcn(found), found->name_length);
        // Returning false stops the enumeration after the first attribute.
        return false;
    });
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AttributeEnumeratorTest, FollowsResidentList) {
    WriteBase(ListBytes(Entries()));
    FileRecord base(p);
    base.Read(kBase);
    AttributeEnumerator e(base);
    EXPECT_TRUE(e.HasList());
    ExpectListedLayout(base, e);
}

TEST_F(AttributeEnumeratorTest, ReadsNonResidentListRunByRun) {
    // Entries that point into the base record pad the list to two sectors.
    std::vector<Entry> entries = Entries();
    // Type 0x50 sorts between the file name and the data, so the list stays in order. The 25
    // entries take 800 bytes.
    for (int i = 0; i < 20; ++i) entries.insert(entries.begin() + 2, Entry{0x50, 0, kBase, 9, u""});
    const std::vector<uint8_t> list = ListBytes(entries);
    ASSERT_GT(list.size(), 512u);
    // The list's second sector lies in another run, at cluster 700, so reading on from cluster 600
    // would miss it. The last two clusters of that run are not needed.
    WriteBase(list, false, {{600, 1}, {700, 3}});
    FileRecord base(p);
    base.Read(kBase);
    AttributeEnumerator e(base);
    ExpectListedLayout(base, e);
}

TEST_F(AttributeEnumeratorTest, RefusesBadNonResidentLists) {
    std::vector<Entry> entries = Entries();
    for (int i = 0; i < 20; ++i) entries.insert(entries.begin() + 2, Entry{0x50, 0, kBase, 9, u""});
    const std::vector<uint8_t> list = ListBytes(entries);
    struct Row {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        uint64_t size;
        uint16_t flags;
    };
    // Each row spoils one property of a list that is otherwise well formed. The single cluster in
    // the fourth row holds only 512 of its 800 bytes.
    const Row rows[] = {
        {"size 0", {{600, 2}}, 0, 0},
        {"size 0x100000000 (the size is 64-bit)", {{600, 2}}, 0x100000000ull, 0},
        {"size 0x80000001", {{600, 2}}, 0x80000001, 0},
        {"runs end before the last sector", {{600, 1}}, kListSize, 0},
        {"flags", {{600, 2}}, kListSize, kAttrFlagSparse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBase(list, false, row.runs, row.size, row.flags);
        FileRecord base(p);
        base.Read(kBase);
        EXPECT_EQ(ErrorText([&] { AttributeEnumerator e(base); }), "Attribute list corrupted");
    }
    // The limit itself is tested on the function alone, as a list of 2 GiB would not fit on the 1
    // MiB image.
    EXPECT_TRUE(AttributeListSizeAccepted(0x80000000));
    EXPECT_FALSE(AttributeListSizeAccepted(0x80000001));
    EXPECT_FALSE(AttributeListSizeAccepted(0));
    EXPECT_FALSE(AttributeListSizeAccepted(0x100000000ull));
}

TEST_F(AttributeEnumeratorTest, RefusesBadEntries) {
    using Edit = std::function<void(std::vector<Entry>&, std::vector<uint8_t>&)>;
    // An edit either patches the encoded bytes or changes the entries and encodes them again; only
    // the bytes are written to the record.
    struct Row {
        const char* name;
        Edit edit;
    };
    const Row rows[] = {
        {"fewer than 0x1A bytes left", [](auto&, auto& bytes) { bytes.resize(bytes.size() + 0x18); }},
        {"length past the list",
         [](auto& entries, auto& bytes) {
             // The last entry starts at 0x80 of 0xA0 bytes, so a length of 0x28 reaches 8 bytes
             // too far.
             entries.back().length = 0x28;
             bytes = ListBytes(entries);
         }},
        {"length below its name",
         [](auto&, auto& bytes) {
             // One byte short of the 0x1C that the fixed part and a single character need.
             RecordAt<AttributeListEntry>(bytes.data(), 3 * 0x20)->length = 0x1B;  // the entry named "s"
         }},
        {"decreasing types",
         [](auto& entries, auto& bytes) {
             std::swap(entries[0], entries[1]);
             bytes = ListBytes(entries);
         }},
        {"record number with a high part",
         [](auto&, auto& bytes) {
             // Offset 0x40 is the third entry, the first $DATA extent.
             RecordAt<AttributeListEntry>(bytes.data(), 2 * 0x20)->reference.record_high = 1;
         }},
        {"wrong sequence of an entry in the base",
         [](auto&, auto& bytes) { RecordAt<AttributeListEntry>(bytes.data(), 0)->reference.sequence = 7; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built afresh for each row, so no edit carries over to the next.
        std::vector<Entry> entries = Entries();
        std::vector<uint8_t> bytes = ListBytes(entries);
        row.edit(entries, bytes);
        WriteBase(bytes);
        FileRecord base(p);
        base.Read(kBase);
        // The expected text depends on how the row's name begins, so renaming that row changes
        // what is expected.
        const std::string expected = std::string(row.name).starts_with("wrong sequence")
                                         ? "Invalid file reference"
                                         : "Attribute list corrupted";
        EXPECT_EQ(ErrorText([&] { AttributeEnumerator e(base); }), expected);
    }
}

TEST_F(AttributeEnumeratorTest, BaseMustBeABaseRecordInUse) {
    WriteBase(ListBytes(Entries()));
    FileRecord record(p);
    // Record 21 is in use but names record 20 as its base; record 23 has no base but is not in
    // use.
    record.Read(21);
    EXPECT_EQ(ErrorText([&] { AttributeEnumerator e(record); }), "Invalid file reference");
    record.Read(23);
    EXPECT_EQ(ErrorText([&] { AttributeEnumerator e(record); }), "Invalid file reference");

    // Without a list the base record alone answers.
    FileRecord plain(p);
    plain.Create(30);
    AppendResident(plain, kAttrData, u"", {1});
    plain.Store();
    plain.Read(30);
    AttributeEnumerator e(plain);
    EXPECT_FALSE(e.HasList());
    FileRecord* holder = nullptr;
    EXPECT_NE(e.Find(kAttrData, 0, holder), nullptr);
    EXPECT_EQ(holder, &plain);
    // kAttrEnd closes a record's attributes and is not a type to search for, so Find reports an
    // internal error instead of returning null.
    EXPECT_EQ(ErrorText([&] { e.Find(kAttrEnd, 0); }),
              "Internal error: invalid attribute type in FileRecord::FindAttr in ntfs/fs_ntfs3");
}

}  // namespace
