/*
 * Builds NTFS file records in memory, damages or edits them, and checks how FileRecord reads,
 * stores, resizes and searches them. SampleRecord and SampleRecordArrayAt0x30 produce records in
 * their stored form, and ReadOutcome turns a read of such bytes into one of three results for the
 * tables of the read tests. The other record tests work on a live object, which Store leaves
 * invalid until the next Create or Read, so positions are carried across a store as offsets.
 */
#include "resizer/ntfs/file_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "resizer/ntfs/tests/error_capture.h"
#include "resizer/ntfs/tests/ntfs_fixtures.h"
#include "resizer/ntfs/update_sequence.h"

namespace {

using namespace ntfs_test;

// Two 512-byte sectors, so the update sequence array has three words, the number and one saved
// tail for each sector, and the protected tails lie at bytes 510 and 1022.
constexpr uint32_t kRecordBytes = 1024;

// Where the attributes of the sample record lie.
struct Layout {
    uint32_t standard, name, stream, data, end;
};

// A 1 KiB record in use, as it lies on disk: standard information, a file
// name, a named resident stream "s" and a non-resident $DATA.
std::vector<uint8_t> SampleRecord(Layout& at, uint16_t data_flags = 0, uint32_t lowest_vcn = 0) {
    TestProcessor p;
    SetGeometry(p, 2, 8, 100);
    FileRecord record(p);
    record.Create(40);
    // Each offset is taken right after its append, and the types are added in ascending order
    // because Read refuses a record whose types decrease.
    at.standard = OffsetIn(
        record, AppendResident(record, kAttrStandardInformation, u"", std::vector<uint8_t>(0x48, 1)));
    at.name = OffsetIn(record, AppendResident(record, kAttrFileName, u"", std::vector<uint8_t>(0x4A, 2)));
    at.stream = OffsetIn(record, AppendResident(record, kAttrData, u"s", {1, 2, 3, 4, 5}));
    at.data = OffsetIn(record, AppendNonResident(record, kAttrData, u"", lowest_vcn, {0x11, 0x05, 0x0A, 0x00},
                                                 5 * 4096, data_flags));
    at.end = OffsetIn(record, EndMarker(record));
    std::vector<uint8_t> bytes(kRecordBytes);
    record.Store(bytes.data());
    return bytes;
}

// The layout mkntfs writes: the array at 0x30 and the first attribute at 0x38.
std::vector<uint8_t> SampleRecordArrayAt0x30() {
    Layout at{};
    std::vector<uint8_t> bytes = SampleRecord(at);
    TestProcessor p;
    SetGeometry(p, 2, 8, 100);
    FileRecord record(p);
    // Reading undoes the sequence protection; moving bytes in the stored form would leave the
    // saved tails out of step with the sectors.
    record.Read(40, bytes.data());
    std::vector<uint8_t> plain(record.Data(), record.Data() + kRecordBytes);
    auto* header = RecordAt<FileRecordHeader>(plain.data(), 0);
    const uint32_t in_use = header->bytes_in_use;
    // Everything from the first attribute on moves up by 8 bytes. This has to come before the
    // clearing, which covers 0x2A to 0x37 and would otherwise wipe the start of the first
    // attribute.
    std::memmove(plain.data() + 0x38, plain.data() + 0x30, in_use - 0x30);
    std::memset(plain.data() + 0x2A, 0, 0x0E);
    header->usa_offset = 0x30;
    header->first_attribute = 0x38;
    header->bytes_in_use = in_use + 8;
    ApplyUpdateSequence(plain.data());
    return plain;
}

template <typename T>
T* Field(std::vector<uint8_t>& bytes, uint32_t offset) {
    return RecordAt<T>(bytes.data(), offset);
}

// kNoMagic stands for bytes that count as no record at all, which includes a torn record no longer
// in use; kCorrupted is a record that is there but breaks a rule.
enum Outcome { kReads, kNoMagic, kCorrupted };

Outcome ReadOutcome(const std::vector<uint8_t>& bytes, uint32_t sectors_per_cluster = 8) {
    TestProcessor p;
    SetGeometry(p, 2, sectors_per_cluster, 100);
    FileRecord record(p);
    try {
        record.Read(40, bytes.data());
    } catch (const NTFSProcessor::NoFileRecordMagic&) {
        EXPECT_FALSE(record.Valid());
        return kNoMagic;
    } catch (const Error& e) {
        EXPECT_STREQ(e.text(), "File record corrupted");
        EXPECT_FALSE(record.Valid());
        return kCorrupted;
    }
    EXPECT_TRUE(record.Valid());
    return kReads;
}

// Each row patches a fresh valid record and expects one outcome. The patches edit the stored
// bytes, whose sector tails at 510 and 1022 hold the sequence number, so a new row must stay off
// them unless it means to tear the record.
TEST(FileRecordRead, ValidatesHeaderSequenceAndEveryAttribute) {
    using Patch = std::function<void(std::vector<uint8_t>&, const Layout&)>;
    struct Row {
        const char* name;
        Patch patch;
        Outcome outcome;
    };
    auto header = [](std::vector<uint8_t>& b) { return Field<FileRecordHeader>(b, 0); };
    auto attribute = [](std::vector<uint8_t>& b, uint32_t at) { return Field<AttributeHeader>(b, at); };
    // Several values sit close to a limit: 0x33 leaves 3 bytes behind the first attribute at 0x30,
    // fewer than a 4-byte type; 0x408 is 8 above the 0x400 allocated; 0x2E falls inside the
    // sequence array, which takes 0x2A to 0x2F.
    const Row rows[] = {
        {"valid", [](auto&, auto&) {}, kReads},
        {"magic BAAD", [](auto& b, auto&) { std::memcpy(b.data(), "BAAD", 4); }, kNoMagic},
        {"all zeros", [](auto& b, auto&) { std::fill(b.begin(), b.end(), 0); }, kNoMagic},
        {"bytes allocated 4096", [&](auto& b, auto&) { header(b)->bytes_allocated = 4096; }, kCorrupted},
        {"torn tail, in use", [](auto& b, auto&) { b[1022] ^= 0xFF; }, kCorrupted},
        {"torn tail, not in use",
         [&](auto& b, auto&) {
             // Byte 1022 belongs to the tail of the second sector, which then no longer matches
             // the sequence number. With the in-use flag cleared as well, the damage counts as no
             // record instead of a corrupt one.
             b[1022] ^= 0xFF;
             header(b)->flags = 0;
         },
         kNoMagic},
        {"bytes in use 0x33", [&](auto& b, auto&) { header(b)->bytes_in_use = 0x33; }, kCorrupted},
        {"bytes in use above allocated", [&](auto& b, auto&) { header(b)->bytes_in_use = 0x408; },
         kCorrupted},
        {"first attribute at 0x2E", [&](auto& b, auto&) { header(b)->first_attribute = 0x2E; }, kCorrupted},
        {"first attribute above bytes in use - 4",
         [&](auto& b, auto&) {
             header(b)->first_attribute = static_cast<uint16_t>(header(b)->bytes_in_use - 3);
         },
         kCorrupted},
        {"decreasing types", [&](auto& b, auto& at) { attribute(b, at.name)->type = 0x08; }, kCorrupted},
        {"length below the resident header",
         [&](auto& b, auto& at) { attribute(b, at.standard)->length = 0x10; }, kCorrupted},
        {"less than 16 bytes before the end marker",
         [&](auto& b, auto& at) { attribute(b, at.end)->type = 0x100; }, kCorrupted},
        {"an attribute in the last 4 bytes",
         [&](auto& b, auto&) {
             // 0x3FC is exactly bytes in use - 4, so the offset itself is within the limit and a
             // type still fits, but no length does; the refusal is left to the checks on the
             // attribute.
             header(b)->bytes_in_use = 0x400;
             header(b)->first_attribute = 0x3FC;
         },
         kCorrupted},
        {"resident value past the attribute",
         [&](auto& b, auto& at) { AsResident(attribute(b, at.stream))->value_length = 0x11; }, kCorrupted},
        {"name offset 0x10", [&](auto& b, auto& at) { attribute(b, at.stream)->name_offset = 0x10; },
         kCorrupted},
        {"mapping pairs offset = length",
         [&](auto& b, auto& at) { AsNonResident(attribute(b, at.data))->mapping_pairs_offset = 0x48; },
         kCorrupted},
        {"allocated below initialized at VCN 0",
         [&](auto& b, auto& at) { AsNonResident(attribute(b, at.data))->initialized_size = 5 * 4096 + 1; },
         kCorrupted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Layout at{};
        std::vector<uint8_t> bytes = SampleRecord(at);
        row.patch(bytes, at);
        EXPECT_EQ(ReadOutcome(bytes), row.outcome);
    }

    // Sizes are only compared on the first extent.
    Layout at{};
    std::vector<uint8_t> later_extent = SampleRecord(at, 0, 4);
    AsNonResident(Field<AttributeHeader>(later_extent, at.data))->initialized_size = 5 * 4096 + 1;
    EXPECT_EQ(ReadOutcome(later_extent), kReads);

    EXPECT_EQ(ReadOutcome(SampleRecordArrayAt0x30()), kReads);
}

// The record differs between rows only in its $DATA flags; the cluster size belongs to the
// geometry of the reader. With 512-byte sectors, 8 make 4 KiB, 16 make 8 KiB and 128 make 64 KiB.
TEST(FileRecordRead, AttributeFlagsAgainstClusterSize) {
    struct Row {
        uint16_t flags;
        uint32_t sectors_per_cluster;
        Outcome outcome;
    };
    const Row rows[] = {
        {0x0001, 8, kReads},                             // compressed, 4 KiB clusters
        {0x0001, 16, kCorrupted},                        // compression needs clusters of at most 4 KiB
        {0x8000, 16, kReads},                            // sparse
        {0x8000, 128, kReads},    {0x4000, 16, kReads},  // encrypted
        {0x4000, 128, kReads},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << row.flags << " on " << std::dec << row.sectors_per_cluster);
        Layout at{};
        EXPECT_EQ(ReadOutcome(SampleRecord(at, row.flags), row.sectors_per_cluster), row.outcome);
    }
}

// Each round creates, fills and stores a record, then reads it with a second object. Create also
// revives the first object, which the Store of the round before left invalid.
TEST(FileRecord, CreateStoreAndReadBack) {
    TestProcessor p;
    SetGeometry(p, 2, 8, 100);
    FileRecord record(p);
    for (uint32_t number : {0u, 7u, 0x10005u}) {
        SCOPED_TRACE(number);
        record.Create(number);
        const auto* header = record.Header();
        EXPECT_EQ(std::memcmp(header->magic, "FILE", 4), 0);
        EXPECT_EQ(header->usa_offset, 0x2A);
        EXPECT_EQ(header->usa_count, 3);
        EXPECT_EQ(header->flags, kRecordInUse);
        EXPECT_EQ(header->bytes_allocated, kRecordBytes);
        // Record 0 gets 1, the others the low 16 bits of their number: 7 gives 7 and 0x10005 gives
        // 5.
        EXPECT_EQ(header->sequence, number == 0 ? 1 : (number & 0xFFFF));
        EXPECT_EQ(header->first_attribute, 0x30);
        EXPECT_EQ(header->bytes_in_use, 0x38u);
        EXPECT_EQ(header->next_instance, 1);
        EXPECT_EQ(record.Atributes()->type, kAttrEnd);

        AppendResident(record, kAttrStandardInformation, u"", std::vector<uint8_t>(0x30, 0xAB));
        const std::vector<uint8_t> plain(record.Data(), record.Data() + kRecordBytes);
        // Bytes behind bytes in use do not reach the disk.
        record.Data()[0x3F0] = 0x77;
        // Filled with 0xEE so that the zero expected at 0x3F0 proves Store wrote there and did not
        // skip the unused end.
        std::vector<uint8_t> stored(kRecordBytes, 0xEE);
        record.Store(stored.data());
        // A stored record is spent: Data and a second Store both throw until it is created or read
        // anew.
        EXPECT_FALSE(record.Valid());
        EXPECT_EQ(ErrorText([&] { record.Data(); }),
                  "Internal error: attempt to read non-initialized file record in ntfs/fs_ntfs3");
        EXPECT_EQ(ErrorText([&] { record.Store(stored.data()); }),
                  "Internal error: attempt to save invalid record in ntfs/fs_ntfs3");
        EXPECT_EQ(stored[0x3F0], 0);

        FileRecord again(p);
        again.Read(number, stored.data());
        std::vector<uint8_t> read(again.Data(), again.Data() + kRecordBytes);
        // Only the array moved on: the new sequence number and the saved tails.
        for (uint32_t i = 0x2A; i < 0x30; ++i) read[i] = plain[i];
        EXPECT_EQ(read, plain);
        EXPECT_EQ(*RecordAt<le16>(stored.data(), 0x2A), 1);
    }
}

// Grows, removes, inserts and overflows on one record, where each step starts from the layout the
// last one left. Bytes in use go from 0xB8 to 0xC0, 0x88, 0x68 and back to 0x88.
TEST(FileRecord, ResizeAttributeMovesWhatFollows) {
    TestProcessor p;
    SetGeometry(p, 2, 8, 100);
    FileRecord record(p);
    record.Create(9);
    AttributeHeader* first = AppendResident(record, 0x10, u"", std::vector<uint8_t>(0x10, 1));   // 0x28
    AttributeHeader* middle = AppendResident(record, 0x30, u"", std::vector<uint8_t>(0x20, 2));  // 0x38
    AttributeHeader* last = AppendResident(record, 0x80, u"", std::vector<uint8_t>(0x08, 3));    // 0x20
    const uint32_t in_use = record.Header()->bytes_in_use;
    ASSERT_EQ(in_use, 0x30u + 0x28 + 0x38 + 0x20 + 8);
    // Lists type and length of each attribute, stepping from one to the next by its length. The
    // end marker stops the walk and is listed with 0, as its length field does not count.
    auto types = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (AttributeHeader* a = record.Atributes();;
             a = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(a), a->length)) {
            out.emplace_back(a->type, a->type == kAttrEnd ? 0 : uint32_t{a->length});
            if (a->type == kAttrEnd) return out;
        }
    };

    // Growing by 3 grows by 8; what follows moves, the gap is zeroed.
    record.ResizeAttribute(first, 0x28 + 3);
    EXPECT_EQ(first->length, 0x30u);
    EXPECT_EQ(record.Header()->bytes_in_use, in_use + 8);
    EXPECT_EQ(types(), (std::vector<std::pair<uint32_t, uint32_t>>{
                           {0x10, 0x30}, {0x30, 0x38}, {0x80, 0x20}, {kAttrEnd, 0}}));
    for (uint32_t i = 0x28; i < 0x30; ++i) EXPECT_EQ(reinterpret_cast<uint8_t*>(first)[i], 0);

    // Removing the middle one moves the rest into its place, lengths kept.
    middle = RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(first), first->length);
    record.ResizeAttribute(middle, 0);
    EXPECT_EQ(types(),
              (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 0x30}, {0x80, 0x20}, {kAttrEnd, 0}}));
    EXPECT_EQ(record.Header()->bytes_in_use, in_use + 8 - 0x38);

    // Removing the last one leaves the end marker in its place.
    last = middle;
    record.ResizeAttribute(last, 0);
    EXPECT_EQ(last->type, kAttrEnd);
    EXPECT_EQ(record.Header()->bytes_in_use, in_use + 8 - 0x38 - 0x20);

    // Inserting at the end marker.
    record.ResizeAttribute(last, 0x19);
    EXPECT_EQ(last->length, 0x20u);
    EXPECT_EQ(RecordAt<AttributeHeader>(reinterpret_cast<uint8_t*>(last), 0x20)->type, kAttrEnd);
    EXPECT_EQ(record.Header()->bytes_in_use, in_use + 8 - 0x38);

    // Past bytes allocated: nothing changes.
    const std::vector<uint8_t> before(record.Data(), record.Data() + kRecordBytes);
    // Growing first from 0x30 to 0x3D0 adds 0x3A0, and 0x88 + 0x3A0 = 0x428 is above the 0x400
    // allocated. The limit has to be tested before any byte moves, or the comparison with the copy
    // fails.
    EXPECT_EQ(ErrorTextOf<NTFSProcessor::FullCopyingRequired>([&] { record.ResizeAttribute(first, 0x3D0); }),
              "Internal error: file record has overflowed in ntfs/fs_ntfs3");
    EXPECT_EQ(std::vector<uint8_t>(record.Data(), record.Data() + kRecordBytes), before);
}

// One record with a named stream, two unnamed $DATA extents and a bitmap serves the searches, the
// file references and the list entries, and is marked unused at the end.
TEST(FileRecord, FindsAttributesAndChecksReferences) {
    TestProcessor p;
    SetGeometry(p, 2, 8, 100);
    FileRecord record(p);
    record.Create(30);
    AppendResident(record, kAttrStandardInformation, u"", std::vector<uint8_t>(0x48));
    AttributeHeader* named = AppendResident(record, kAttrData, u"s", {1});
    AttributeHeader* data0 = AppendNonResident(record, kAttrData, u"", 0, {0x11, 0x01, 0x05, 0x00}, 4096);
    AttributeHeader* data4 = AppendNonResident(record, kAttrData, u"", 4, {0x11, 0x01, 0x06, 0x00}, 4096);
    AttributeHeader* later = AppendResident(record, kAttrBitmap, u"", {0});
    // Kept as offsets because Store ends the validity of the record; at() turns them into pointers
    // into what Read has filled in.
    const uint32_t named_offset = OffsetIn(record, named), data0_offset = OffsetIn(record, data0),
                   data4_offset = OffsetIn(record, data4), later_offset = OffsetIn(record, later);
    std::vector<uint8_t> bytes(kRecordBytes);
    record.Store(bytes.data());
    record.Read(30, bytes.data());
    auto at = [&](uint32_t offset) { return RecordAt<AttributeHeader>(record.Data(), offset); };

    EXPECT_EQ(record.FindAttr(kAttrData, 0), at(data0_offset));  // the named one is skipped
    EXPECT_EQ(record.FindAttr(kAttrData, 4), at(data4_offset));
    EXPECT_EQ(record.FindAttr(kAttrData, 5), nullptr);
    EXPECT_EQ(record.FindAttr(kAttrFileName, 0), nullptr);
    // The walk stops at the first larger type.
    at(later_offset)->type = kAttrFileName;
    EXPECT_EQ(record.FindAttr(kAttrFileName, 0), nullptr);
    at(later_offset)->type = kAttrBitmap;
    EXPECT_EQ(ErrorText([&] { record.FindAttr(kAttrEnd, 0); }),
              "Internal error: invalid attribute type in FileRecord::FindAttr in ntfs/fs_ntfs3");
    EXPECT_EQ(ErrorText([&] { record.EnumAttrs(kAttrEnd, [](AttributeHeader*) { return true; }); }),
              "Internal error: invalid attribute type in FileRecord::EnumAttrs in ntfs/fs_ntfs3");

    std::vector<uint32_t> seen;
    record.EnumAttrs(kAttrData, [&](AttributeHeader* a) {
        seen.push_back(OffsetIn(record, a));
        return true;
    });
    EXPECT_EQ(seen, (std::vector<uint32_t>{named_offset, data0_offset, data4_offset}));
    seen.clear();
    // Returning false stops the enumeration: the second call has seen two entries and ends the
    // walk before the extent at VCN 4.
    record.EnumAttrs(kAttrData, [&](AttributeHeader* a) {
        seen.push_back(OffsetIn(record, a));
        return seen.size() < 2;
    });
    EXPECT_EQ(seen.size(), 2u);

    struct RefRow {
        uint32_t number;
        uint16_t high, sequence;
        const char* error;
    };
    // Create(30) gave the record sequence 30. A wrong number, in either half, counts as a mistake
    // of the caller and is an internal error, while a wrong sequence is reported as an invalid
    // reference.
    const RefRow refs[] = {
        {30, 0, 30, "no error"},
        {31, 0, 30, "Internal error: invalid call of FileRecord::CheckFileRef in ntfs/fs_ntfs3"},
        {30, 1, 30, "Internal error: invalid call of FileRecord::CheckFileRef in ntfs/fs_ntfs3"},
        {30, 0, 29, "Invalid file reference"},
    };
    for (const RefRow& row : refs) {
        FileReference ref{};
        ref.record = row.number;
        ref.record_high = row.high;
        ref.sequence = row.sequence;
        EXPECT_EQ(ErrorText([&] { record.CheckFileRef(ref); }), row.error)
            << row.number << "/" << row.sequence;
    }

    // Listed attributes: instance, first VCN and name must all agree.
    struct ListRow {
        const char* name;
        uint32_t type;
        uint16_t instance;
        uint32_t vcn;
        std::u16string entry_name;
        uint32_t found;  // 0: "Attribute list corrupted"
    };
    // Create starts the instances at 1 and each append takes the next: standard information 1, the
    // stream 2, the extents 3 and 4, the bitmap 5.
    const ListRow lists[] = {
        {"unnamed extent", kAttrData, 4, 4, u"", data4_offset},
        {"named stream", kAttrData, 2, 0, u"s", named_offset},
        {"wrong instance", kAttrData, 5, 4, u"", 0},
        {"wrong VCN", kAttrData, 4, 0, u"", 0},
        {"wrong name", kAttrData, 2, 0, u"t", 0},
        {"type not present", kAttrFileName, 2, 0, u"", 0},
        {"end type", kAttrEnd, 2, 0, u"", 0},
    };
    for (const ListRow& row : lists) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> entry_bytes(sizeof(AttributeListEntry) + 2 * row.entry_name.size() + 8);
        auto* entry = RecordAt<AttributeListEntry>(entry_bytes.data(), 0);
        entry->type = row.type;
        entry->length = static_cast<uint16_t>(entry_bytes.size());
        entry->name_length = static_cast<uint8_t>(row.entry_name.size());
        entry->name_offset = sizeof(AttributeListEntry);
        entry->lowest_vcn = row.vcn;
        entry->reference.record = 30;
        entry->reference.sequence = 30;
        entry->instance = row.instance;
        for (size_t i = 0; i < row.entry_name.size(); ++i)
            entry_bytes[sizeof(AttributeListEntry) + 2 * i] = static_cast<uint8_t>(row.entry_name[i]);
        if (row.found) {
            EXPECT_EQ(record.FindListedAttr(*entry), at(row.found));
        } else {
            EXPECT_EQ(ErrorText([&] { record.FindListedAttr(*entry); }), "Attribute list corrupted");
        }
    }

    // A record that is not in use: every reference to it is invalid.
    RecordAt<FileRecordHeader>(bytes.data(), 0)->flags = 0;
    // An unused record with intact sector tails still reads without an error; it is CheckFileRef
    // and Atributes that refuse it.
    record.Read(30, bytes.data());
    FileReference ref{};
    ref.record = 30;
    ref.sequence = 30;
    EXPECT_EQ(ErrorText([&] { record.CheckFileRef(ref); }), "Invalid file reference");
    EXPECT_EQ(ErrorText([&] { record.Atributes(); }),
              "Internal error: FileRecord::Atributes called for unused record in ntfs/fs_ntfs3");
}

// The field has 64 bytes, or 32 UTF-16 units, with zeros behind a shorter label. A label of 32 has
// no zero behind it, so the field size has to bound the length.
TEST(FileRecord, LabelByteLength) {
    struct Row {
        std::u16string label;
        uint32_t bytes;
    };
    const Row rows[] = {
        {u"", 0}, {u"A", 2}, {u"DATA", 8}, {std::u16string(32, u'x'), 64}, {std::u16string(31, u'x'), 62}};
    for (const Row& row : rows) {
        uint8_t label[64] = {};
        for (size_t i = 0; i < row.label.size(); ++i) label[2 * i] = static_cast<uint8_t>(row.label[i]);
        EXPECT_EQ(LabelByteLength(label), row.bytes) << row.label.size();
    }
    uint8_t inner_zero[64] = {};
    inner_zero[0] = 'A';
    // Bytes 4 and 5 form the third unit, 0x3000. The length runs to the last unit that is not
    // zero, so it is 6; stopping at the first empty unit, or testing low bytes alone, would give
    // 2.
    inner_zero[5] = 0x30;  // a character with a zero low byte, after an empty one
    EXPECT_EQ(LabelByteLength(inner_zero), 6u);
}

}  // namespace
