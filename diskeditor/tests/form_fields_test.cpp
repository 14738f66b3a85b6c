// The typed fields of the structure forms: what each shows of the sector's
// bytes, what typed text stores, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "diskeditor/sve_sector.h"
#include "diskeditor/tests/form_window.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fxkeysyms.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"

namespace {

using editor_test::form_screen;
using editor_test::test_form;
using editor_test::utf8;
namespace at = editor_test::at;
using bytes = std::vector<uint8_t>;

// Each refusal leaves three things as they were: the sector's bytes, the undo count, and the
// field, which goes back to showing the stored value.
TEST(FormNumbers, TypedTextStoredOrRefused) {
    form_screen f;
    test_form& t = *f.form;
    // One word at the end of the sector is shown twice: 43605 is 0xAA55. The hexadecimal fields
    // put a 0 before the digits and an h after them.
    EXPECT_EQ(form_screen::text(t.signature), "43605");
    EXPECT_EQ(form_screen::text(t.signatureHex), "0AA55h");
    EXPECT_EQ(form_screen::text(t.bytesPerSector), "512");
    EXPECT_EQ(form_screen::text(t.serial), "01234ABCDh");

    struct row {
        const char* what;
        sve_number* field;
        std::u16string typed;
        uint32_t offset;
        bytes stored;  // empty: refused, the sector's bytes stay
    };
    // The values sit on the edges of each size: 255 is the largest byte and 256 is refused, 2^32
    // is one past a double word, and 2^64 - 1 fills all eight bytes. Words are stored low byte
    // first, so 0x1234 becomes 34 12. The ten characters of 4294967296 fit the field's column
    // limit, so it is its value that is refused.
    const row rows[] = {
        {"byte 256", t.perCluster, u"256", 13, {}},
        {"byte -1", t.perCluster, u"-1", 13, {}},
        {"byte 0FFh", t.perCluster, u"0FFh", 13, {0xFF}},
        {"word 0x1234", t.bytesPerSector, u"0x1234", 11, {0x34, 0x12}},
        {"dword 2^32", t.size32, u"4294967296", 32, {}},
        {"dword text", t.size32, u"12ab", 32, {}},
        {"qword max", t.size64, u"18446744073709551615", 40, bytes(8, 0xFF)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Taken anew for each row, because the rows share one form and a stored value stays for
        // the rows after it.
        const bytes before = f.held(r.offset, r.field->size());
        const uint32_t records = f.undo_records();
        f.type(r.field, r.typed);
        r.field->commit();
        if (r.stored.empty()) {
            EXPECT_EQ(f.held(r.offset, r.field->size()), before);
            EXPECT_EQ(f.undo_records(), records);
            // The expected text is built from the sector's bytes, so a refused text left standing
            // in the field would fail here.
            EXPECT_EQ(form_screen::text(r.field), utf8(r.field->formatValue(r.field->readValue())))
                << "the sector's value shown again";
        } else {
            EXPECT_EQ(f.held(r.offset, r.field->size()), r.stored);
            EXPECT_EQ(f.undo_records(), records + 1);
        }
    }
}

TEST(FormNumbers, ColumnLimitsAndUneditedFields) {
    form_screen f;
    test_form& t = *f.form;
    // Neither text is committed. 1234 would be too large for a byte anyway, but 1234567890 is
    // below 2^32 and could be stored, so the refresh has to drop it before applyEdits() runs.
    f.type(t.perCluster, u"12345");
    EXPECT_EQ(form_screen::text(t.perCluster), "1234") << "a fifth character in a byte field";
    f.type(t.size32, u"12345678901");
    EXPECT_EQ(form_screen::text(t.size32), "1234567890") << "an eleventh in a double-word field";

    // The typed texts are dropped by a refresh; tabbing through fields without typing stores nothing.
    form_screen& g = f;
    t.refresh();
    g.form->bytesPerSector->setFocus();
    g.form->serial->setFocus();
    g.form->size64->setFocus();
    g.form->applyEdits();
    EXPECT_EQ(g.undo_records(), 0u);
    // A field with no link variable commits alone.
    ASSERT_EQ(g.form->media->link, nullptr);
    g.type(g.form->media, u"0F0h");
    g.form->media->commit();
    EXPECT_EQ(g.held(14, 1), bytes{0xF0});
    // Now the link points to a variable that holds null; a refresh must still show the stored
    // byte.
    sve_form* linked = nullptr;
    g.form->media->link = &linked;
    g.form->media->refresh();
    EXPECT_EQ(form_screen::text(g.form->media), "0F0h");
}

TEST(FormSpecialFields, ClusterAndChs) {
    form_screen f;
    test_form& t = *f.form;
    // The cluster is split over two words: the high one at byte 20 and the low one at byte 26.
    // 65538 is 1 * 65536 + 2. The field's eight bytes span both words and the four bytes between
    // them, which a store leaves alone.
    EXPECT_EQ(form_screen::text(t.cluster), "65538");
    EXPECT_EQ(t.cluster->offset(), 20u);
    EXPECT_EQ(t.cluster->size(), 8u);
    f.type(t.cluster, u"5");
    t.cluster->commit();
    // Storing 5 clears the high word at 20 and puts 5 in the low word at 26, so both halves are
    // written and two undo records result.
    EXPECT_EQ(f.held(20, 8), (bytes{0, 0, 0, 0, 0, 0, 5, 0}));
    EXPECT_EQ(f.undo_records(), 2u) << "low word, then high word";

    stddisk* disk = t.disk;
    struct row {
        uint8_t last_head;
        const char *cylinder, *head, *sector;
    };
    // The same bytes read differently with the disk's last head. With 254 the head byte 0xFE is a
    // plain head. With 15 its top two bits extend the cylinder: 0xFE gives head 62 in the low six
    // bits and 3 above them, and 3 * 1024 + 1023 = 4095.
    for (const row& r : {row{254, "1023", "254", "63"}, row{15, "4095", "62", "63"}}) {
        SCOPED_TRACE(r.last_head);
        disk->geometry.head = r.last_head;
        t.refresh();
        EXPECT_EQ(form_screen::text(t.cylinder), r.cylinder);
        EXPECT_EQ(form_screen::text(t.head), r.head);
        EXPECT_EQ(form_screen::text(t.sector), r.sector);
    }
    // The plain reading is put back first, since the bytes expected below keep 0xFE as a whole
    // head.
    disk->geometry.head = 254;
    t.refresh();
    const uint32_t records = f.undo_records();
    f.type(t.cylinder, u"1");
    t.cylinder->commit();
    // The cylinder's low eight bits go in the last byte and its bits 8 and 9 on top of the sector
    // number. Cylinder 1 leaves 0x3F, sector 63, while 1023 adds 0xC0 to it and gives 0xFF.
    EXPECT_EQ(f.held(at::chs, 4), (bytes{0x80, 0xFE, 0x3F, 0x01}));
    f.type(t.cylinder, u"1023");
    t.cylinder->commit();
    EXPECT_EQ(f.held(at::chs, 4), (bytes{0x80, 0xFE, 0xFF, 0xFF}));
    EXPECT_EQ(f.undo_records(), records + 2) << "one record per store";
}

TEST(FormSpecialFields, ComputedFieldsNeverStore) {
    form_screen f;
    test_form& t = *f.form;
    EXPECT_EQ(form_screen::text(t.checksum), "073h") << "README.TXT";
    EXPECT_EQ(form_screen::text(t.entrySize), "14");
    for (sve_number* field : {static_cast<sve_number*>(t.tableSum), static_cast<sve_number*>(t.entrySize),
                              static_cast<sve_number*>(t.checksum)}) {
        EXPECT_FALSE(field->isEnabled());
        EXPECT_EQ(field->size(), 0u);
        // A disabled field takes no typing, so the text and the changed flag are set by hand to
        // give commit() something it might store.
        field->setText(FXWString(icu::UnicodeString(u"7")));
        field->changed = true;
        field->commit();
    }
    EXPECT_EQ(f.undo_records(), 0u);
    EXPECT_EQ(form_screen::text(t.entrySize), "14") << "a commit only refreshes";
}

TEST(FormSpecialFields, DatesAndTimes) {
    form_screen f;
    test_form& t = *f.form;
    EXPECT_EQ(form_screen::text(t.date), "01/01/2000");
    EXPECT_EQ(form_screen::text(t.time), "23:59:58");
    EXPECT_EQ(form_screen::text(t.zeroDate), "01/01/1980");
    f.type(t.date, u"01/02/2003");
    t.date->commit();
    // The day comes first in this locale: 1 February 2003 packs as 23 << 9 | 2 << 5 | 1 = 0x2E41,
    // low byte first. The year counts from 1980.
    EXPECT_EQ(f.held(at::date, 2), (bytes{0x41, 0x2E}));
    f.type(t.date, u"01/01/2100");
    t.date->commit();
    // 2100 would still fit the seven bits of the year (120 of 127), so the refusal is a rule of
    // the field and not of the format.
    EXPECT_EQ(f.held(at::date, 2), (bytes{0x41, 0x2E})) << "a year after 2099";
    EXPECT_EQ(f.undo_records(), 1u);
}

TEST(FormTextFields, TextsNamesAndLongNames) {
    form_screen f;
    test_form& t = *f.form;
    EXPECT_EQ(form_screen::text(t.name), "README");
    EXPECT_EQ(form_screen::text(t.extension), "BIN");
    EXPECT_EQ(form_screen::text(t.longName), "readme-01.txt");
    f.type(t.label, u"DATA");
    t.label->commit();
    // A plain text is filled up with zeros to its length, while a short name is filled with spaces
    // and leaves the extension's three bytes alone.
    EXPECT_EQ(f.held(at::label, 11), (bytes{'D', 'A', 'T', 'A', 0, 0, 0, 0, 0, 0, 0}));
    f.type(t.name, u"DATA");
    t.name->commit();
    EXPECT_EQ(f.held(at::short_entry, 8), (bytes{'D', 'A', 'T', 'A', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(f.held(at::short_entry + 8, 3), (bytes{'T', 'X', 'T'}));

    // The extension reports the whole 11-byte name as its place, but the focus puts the cursor on
    // its own first byte, 64 + 8 = 72.
    EXPECT_EQ(t.extension->offset(), 64u);
    EXPECT_EQ(t.extension->size(), 11u);
    t.extension->setFocus();
    EXPECT_EQ(t.cursor->offset, 72u);

    const uint32_t records = f.undo_records();
    f.type(t.longName, u"ABCDE");
    t.longName->commit();
    // The 13 characters of a long name lie in three separate runs of 10, 12 and 4 bytes, and the
    // store leaves three records.
    EXPECT_EQ(f.undo_records(), records + 3);
    // ABCDE takes ten bytes as UTF-16, low byte first, then comes one zero character, and the rest
    // stays 0xFF.
    bytes expected(26, 0xFF);
    for (int i = 0; i < 5; ++i) {
        expected[size_t(2 * i)] = uint8_t('A' + i);
        expected[size_t(2 * i + 1)] = 0;
    }
    expected[10] = expected[11] = 0;
    bytes stored = f.held(at::long_name + 1, 10);
    for (uint8_t b : f.held(at::long_name + 14, 12)) stored.push_back(b);
    for (uint8_t b : f.held(at::long_name + 28, 4)) stored.push_back(b);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(f.held(at::long_name + 11, 3), (bytes{0x0F, 0, 0x73})) << "attribute, type and checksum kept";
}

TEST(FormChoiceFields, CheckBoxAndPartitionType) {
    form_screen f;
    test_form& t = *f.form;
    EXPECT_FALSE(t.archived->getCheck());
    t.archived->setCheck(TRUE);
    // The command is sent by hand after setCheck(), as a click would send it. The handler stores
    // at once, with no commit() needed.
    t.archived->handle(t.archived, FXSEL(SEL_COMMAND, fx_logic::ID_CLICKED), nullptr);
    EXPECT_EQ(f.held(at::archived, 1), bytes{0x80});
    t.archived->setCheck(FALSE);
    t.archived->handle(t.archived, FXSEL(SEL_COMMAND, fx_logic::ID_CLICKED), nullptr);
    EXPECT_EQ(f.held(at::archived, 1), bytes{0x00});
    EXPECT_EQ(f.undo_records(), 2u);

    fx_partition_type* list = t.type->typeList;
    EXPECT_EQ(form_screen::text(t.type->hexField), "0Bh");
    EXPECT_EQ(utf8(list->getText()), partition_type_name(0x0B));
    EXPECT_EQ(t.type->offset(), at::type);
    EXPECT_EQ(t.type->size(), 1u);

    // Typing in the hexadecimal part shows the type's name at once.
    f.type(t.type->hexField, u"7");
    EXPECT_EQ(utf8(list->getText()), partition_type_name(0x07));
    f.type(t.type->hexField, u"0bh");
    EXPECT_EQ(utf8(list->getText()), partition_type_name(0x0B));
    // Choosing a name sets the hexadecimal text.
    FXint linux_item = -1;
    // The item is looked up by its name, so the test does not depend on the order of the list. If
    // the name is absent, the index stays -1 and the assertion below stops the test.
    for (FXint i = 0; i < list->getNumItems(); ++i)
        if (utf8(list->getItemText(i)) == "Linux native") linux_item = i;
    ASSERT_GE(linux_item, 0);
    list->handle(list->getList(), FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), reinterpret_cast<void*>(std::intptr_t(linux_item)));
    EXPECT_EQ(form_screen::text(t.type->hexField), "083h");
    t.type->commit();
    EXPECT_EQ(f.held(at::type, 1), bytes{0x83});

    // A type without a name: "Unknown", and only the hexadecimal part stores.
    f.type(t.type->hexField, u"0Dh");
    EXPECT_EQ(utf8(list->getText()), "Unknown");
    t.type->commit();
    EXPECT_EQ(f.held(at::type, 1), bytes{0x0D});
    t.refresh();
    EXPECT_EQ(utf8(list->getText()), "Unknown");
    const uint32_t records = f.undo_records();
    // "Unknown" is only a display text: applying the edits must not turn it into a store.
    t.applyEdits();
    EXPECT_EQ(f.held(at::type, 1), bytes{0x0D});
    EXPECT_EQ(f.undo_records(), records);
}

}  // namespace
