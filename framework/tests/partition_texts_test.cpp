// Texts of partition types, kinds, interfaces and flags, and volume labels
// between their on-disk bytes and text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/display_messages.h"
#include "framework/partition_texts.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/scripted_model.h"
#include "resizer/generic/kinds.h"

namespace partition_texts_test {

namespace {

// Uses the stored length, so the text needs no terminator.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }
// Building a string from a null pointer is undefined; the marker turns an absent text into a
// readable mismatch instead.
std::u16string str(const char16_t* s) { return s ? std::u16string(s) : u"(null)"; }

// Pattern 438 joins the kind's text and the type's text. It is used where the two disagree, as for
// type 0x83 holding kind 4.
const std::map<std::uint32_t, std::u16string> patterns = {{438, u"M438 {0} {1}"}};

// When type and kind agree the kind's name is enough, so 0x07 with kind 4 reads M495, with "(LBA)"
// added for 0x0C and 0x0E. A type that implies no kind is shown as unpadded hex with its name, and
// one without a name gets text 1428 and its decimal value, 21 for 0x15.
TEST(PartitionTexts, TypesAndKinds) {
    test_message_table table(scourwell_messages, patterns);
    // Types map to kinds only while the engine is enabled.
    resizer::SetEngineEnabled(true);
    struct {
        std::uint8_t type;
        std::int32_t kind;
        const char16_t* text;
    } cases[] = {
        {0x07, 4, u"M495"},
        {0x0C, 6, u"M489 (LBA)"},
        {0x0B, 6, u"M489"},
        {0x0E, 5, u"M488 (LBA)"},
        {0x15, 0, u"0x15 (M1428(21))"},
        {0x83, 4, u"M438 M495 0x83 (Linux native)"},
        {0x07, 0, u"M438 M494 0x7 (NTFS, HPFS)"},
        {0x00, 0, u"0x0 (Unused)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(partitionTypeText(c.type, c.kind)), c.text) << int(c.type) << " " << c.kind;

    // Kind 5 covers two FAT widths, and the second argument tells them apart: 12 gives 487, 16
    // gives 488. An unknown kind such as 8 falls back to 1428 here, but to the empty text in
    // fileSystemKindText1.
    EXPECT_EQ(str(partitionKindText(5, 12)), u"M487");
    EXPECT_EQ(str(partitionKindText(5, 16)), u"M488");
    EXPECT_EQ(str(partitionKindText(1, 16)), u"M496");
    EXPECT_EQ(str(partitionKindText(8, 16)), u"M1428");
    EXPECT_EQ(str(fileSystemKindText1(7)), u"M219");
    EXPECT_EQ(str(fileSystemKindText2(0)), u"M223");
    EXPECT_EQ(str(fileSystemKindText1(8)), u"");

    // 0 and 9 lie just outside the tested ends 1 and 8, and 0xFFFFFFFF checks that a huge value is
    // not used as an index.
    for (std::uint32_t iface : {0u, 9u, 0xFFFFFFFFu}) EXPECT_EQ(str(diskInterfaceText(iface)), u"M1429");
    EXPECT_EQ(str(diskInterfaceText(1)), u"M1127");
    EXPECT_EQ(str(diskInterfaceText(8)), u"M1126");

    // Changes the table for the rest of the test, so it comes last. The kind function passes the
    // absence on as null, while the type function turns it into an empty text.
    table.remove(495);
    EXPECT_EQ(partitionKindText(4, 16), nullptr) << "an absent text";
    EXPECT_EQ(str(partitionTypeText(0x07, 4)), u"");
}

// The distance between the two numberings is not constant, so no single offset will do: 1017 maps
// to 960, 57 lower, but 1019 maps to 961, 58 lower, because recover has no counterpart for 1018
// and answers 0.
TEST(PartitionTexts, RecoverHoldsTheTextsUnderItsOwnNumbers) {
    test_message_table table(recover_messages);
    struct {
        std::uint32_t scourwell, recover;
    } cases[] = {
        {438, 399},  {480, 442},   {482, 444},   {485, 447},  {489, 451},   {494, 453},
        {496, 455},  {981, 927},   {985, 928},   {1017, 960}, {1018, 0},    {1019, 961},
        {1024, 966}, {1051, 990},  {1053, 992},  {1428, 1355}, {1429, 1356}, {1110, 1047},
        // Numbers that take their neighbours' offsets.
        {407, 381},  {219, 217},   {492, 452},   {1126, 1063}, {1203, 1139}, {1219, 1155},
        {1221, 1157}, {1224, 1160}, {1018, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(displayMessageNumber(c.scourwell), c.recover) << c.scourwell;
    EXPECT_EQ(str(partitionKindText(4, 16)), u"M454");
    EXPECT_EQ(str(diskInterfaceText(0)), u"M1356") << "the unknown interface";
    EXPECT_EQ(str(diskInterfaceText(8)), u"M1063");
}

// Raw label fields as the model hands them out: 64 bytes.
struct label_field {
    // Zeroed, so a label shorter than the field is followed by zero bytes.
    std::uint8_t bytes[64] = {};
    // n may be at most 64; at exactly 64 no terminator is left.
    label_field(const void* data, std::size_t n) { std::memcpy(bytes, data, n); }
};

// The names of the converters are themselves texts of the message table: 291 is used for FAT
// labels and 293 for ext labels. A table without them could not serve the label tests.
const std::map<std::uint32_t, std::string> code_pages = {{291, "ibm-850"}, {293, "UTF-8"}};

TEST(PartitionTexts, LabelsReadFromTheirBytes) {
    test_message_table table(scourwell_messages, {}, code_pages);
    // A FAT label in code page 850 whose last byte is a letter above 0x7F.
    label_field fat_padded("DATA       ", 11), fat_high("CAF\x82", 4);
    label_field ext("h\xC3\xA9llo\0\0\0\0\0\0\0\0\0\0", 16);
    label_field swap("SWAPSPACE", 9);
    char16_t ntfs_units[32];
    // Five letters, then spaces up to all 32 units: the reader must stop at the field's end and
    // drop the trailing padding. The next label has a space inside, which must survive.
    for (int i = 0; i < 32; ++i) ntfs_units[i] = i < 5 ? u"Daten"[i] : u' ';
    label_field ntfs(ntfs_units, 64);
    char16_t ntfs_inner[32] = {u'a', u' ', u'b'};
    label_field ntfs_spaced(ntfs_inner, 64);

    struct {
        const label_field& field;
        std::int32_t kind;
        const char16_t* text;
    } cases[] = {
        {fat_padded, 5, u"DATA"}, {fat_high, 6, u"CAF\u00E9"}, {ext, 3, u"h\u00E9llo"},
        {ext, 2, u"h\u00E9llo"},  {ntfs, 4, u"Daten"},         {ntfs_spaced, 4, u"a b"},
        {swap, 7, u""},           {swap, 0, u""},
    };
    // Kinds 7 and 0 give an empty text even though the field holds bytes.
    for (const auto& c : cases)
        EXPECT_EQ(str(volumeLabelBytesText(c.field.bytes, c.kind)), c.text) << c.kind;
    EXPECT_EQ(str(volumeLabelBytesText(nullptr, 5)), u"");
}

TEST(PartitionTexts, LabelsWrittenCutAtAWholeCharacter) {
    test_message_table table(scourwell_messages, {}, code_pages);
    // Never cleared between calls, so each encoding has to overwrite what a longer label left
    // behind; otherwise DATA would come back with the tail of TOOLONGFATL.
    std::uint8_t out[64];

    // Fifteen letters and a two-byte character in a 16-byte field: the
    // character is left out whole.
    encodeVolumeLabel(icu::UnicodeString(u"abcdefghijklmno\u00E9"), 3, out);
    // Fifteen bytes plus two would be 17, one too many for the field. The explicit length of 16
    // makes the final zero byte part of the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), std::string("abcdefghijklmno\0", 16));
    EXPECT_EQ(str(volumeLabelBytesText(out, 3)), u"abcdefghijklmno");

    // FAT labels hold 11 bytes; the twelfth byte compared must be zero.
    encodeVolumeLabel(icu::UnicodeString(u"TOOLONGFATLABEL"), 5, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 12), std::string("TOOLONGFATL\0", 12));

    // Each kind's text comes back as it was written.
    struct {
        std::int32_t kind;
        const char16_t* text;
    } round_trips[] = {
        {5, u"DATA"}, {6, u"CAF\u00C9"}, {2, u"h\u00E9llo w\u00F6rld"}, {3, u"x"}, {4, u"NTFS \u65E5\u672C"},
        {1, u"reiser"},
    };
    for (const auto& r : round_trips) {
        encodeVolumeLabel(icu::UnicodeString(r.text), r.kind, out);
        EXPECT_EQ(str(volumeLabelBytesText(out, r.kind)), r.text) << r.kind;
    }
    // NTFS keeps at most 32 units.
    icu::UnicodeString long_ntfs;
    // 32 units of two bytes fill the whole 64-byte buffer, so the label is read back without any
    // terminator.
    for (int i = 0; i < 40; ++i) long_ntfs.append(char16_t(u'a' + i % 26));
    encodeVolumeLabel(long_ntfs, 4, out);
    EXPECT_EQ(str(volumeLabelBytesText(out, 4)), str(long_ntfs.tempSubString(0, 32)));
    encodeVolumeLabel(icu::UnicodeString(u"swap"), 7, out);
    EXPECT_EQ(std::count(out, out + 64, 0), 64) << "a kind without labels gets an empty field";
}

TEST(PartitionTexts, CurrentHolderFlagsAndShortName) {
    test_message_table table(scourwell_messages, {}, code_pages);
    scripted_model model;
    label_field label("DATA       ", 11);
    // The label is stored as an address, so label has to outlive the calls that read it.
    model.current = {{api_primary, 1},  {api_active, 1},  {api_disk_num, 1}, {api_number, 2}, {api_fs, 5},
                     {api_letter, 'C'}, {api_label, reinterpret_cast<uintptr_t>(label.bytes)}};
    EXPECT_EQ(str(partitionFlagsText()), u"M1053,M1051");
    EXPECT_EQ(str(partitionShortName(true)), u"#1-2 DATA (C:)");
    EXPECT_EQ(str(partitionShortName(false)), u"DATA (C:)");

    // Assigning a new map drops the old values, so primary and active are gone and only the hidden
    // flag is named.
    model.current = {{api_hidden, 1}, {api_disk_num, 2}, {api_number, 5}, {api_fs, 3}, {api_letter, 0x7f}};
    EXPECT_EQ(str(partitionFlagsText()), u"M1052");
    EXPECT_EQ(str(partitionShortName(true)), u"#2-5 M485") << "no label: the kind's name, no letter";
    // Kind 9 is unknown and yields 1428, and the letter B is left out just as 0x7f was.
    model.current = {{api_fs, 9}, {api_letter, 'B'}};
    EXPECT_EQ(str(partitionShortName(false)), u"M1428");
}

TEST(PartitionTexts, SectorAddressOnTheHolderDisk) {
    scripted_model model;
    model.current = {{api_disk, 3}, {api_max_cyl, 3000000}, {api_max_head, 15}, {api_max_sect, 63}};
    // 3000000000 does not fit a signed 32-bit integer, so the arithmetic has to be unsigned. With
    // 1008 sectors per cylinder it gives cylinder 2976190 with 480 left over, hence head 7 and,
    // counting from 1, sector 40.
    chs_address a = sectorChs(3000000000u);
    EXPECT_EQ(a.cylinder, 3000000000u / 1008);
    EXPECT_EQ(a.head, (3000000000u % 1008) / 63);
    EXPECT_EQ(a.sector, 3000000000u % 63 + 1);
    // The order matters: the mark goes on the stack before the saved disk, so that popping back to
    // the mark restores the disk that was current before disk 3 was selected.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> expected = {
        {api_push, api_stack_mark}, {api_push, api_cur_disk}, {api_cur_disk, 3}, {api_pop, api_stack_mark}};
    EXPECT_EQ(model.changes, expected) << "the current disk is put back";
}

}  // namespace

}  // namespace partition_texts_test
