// The partition list: its cells, columns and sorting, and its rows over the
// model of a disk image made by sfdisk and mkfs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "files/messages/message_profiles.h"
#include "files/text/formatting.h"
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "framework/tests/framework_test_messages.h"
#include "recovery/FXQPartitionList.h"
#include "toolkit/FXMenuCommand.h"
#include "recovery/tests/list_fixture.h"
#include "tools/testsupport/command.h"

namespace partition_list_test {

namespace {

using namespace list_test;

// The length is passed explicitly, so the comparison covers the whole text and does not rely on
// the buffer ending in a zero.
std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }
// Each char becomes one UTF-16 unit, which is right only for ASCII; the callers pass decimal
// digits from std::to_string.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Stands in for the icons: the cells only hand the pointers on.
struct icon_table {
    // One byte per icon gives every entry its own address. The pointers lead into this same
    // object, so a copy of the table would still hold the addresses of the first one, and none of
    // them may be dereferenced as an icon.
    char marks[PICON_COUNT] = {};
    FXIcon* icons[PICON_COUNT];
    icon_table() {
        for (int i = 0; i < PICON_COUNT; i++) icons[i] = reinterpret_cast<FXIcon*>(&marks[i]);
    }
    // Answers -1 for a pointer outside the table, null included, so "no icon" can be compared
    // directly with the -1 in the icon cases.
    int index(FXIcon* icon) const {
        for (int i = 0; i < PICON_COUNT; i++)
            if (icons[i] == icon) return i;
        return -1;
    }
};

// Builds a row by hand, with no model behind it. Fields not set here keep the constructor's
// values, and several cases count on those being zero: "number 0" and "percent of no size" have no
// setup at all. The 512-byte sector is what turns sector counts into bytes in the size test.
std::unique_ptr<FXQPartitionListItem> row(icon_table& t, FXuint flags) {
    auto r = std::make_unique<FXQPartitionListItem>(t.icons);
    r->holder = 1;
    r->flags = flags;
    r->sectorSize = 512;
    return r;
}

struct cell_case {
    const char* name;
    FXuint flags;
    FXint column;
    // Kept apart from the text because a cell may answer true with an empty text: the flags of a
    // plain logical and the size of a table do, while a missing letter answers false.
    bool has_text;
    std::u16string text;
    // Runs on the fresh row before the cell is read; null leaves the row as row() made it. A plain
    // function pointer is enough because the lambdas capture nothing.
    void (*setup)(FXQPartitionListItem&) = nullptr;
};

TEST(PartitionListCells, TextsOfEveryColumn) {
    test_message_table messages{recover_messages};
    icon_table t;
    // The free and used columns answer only when PI_FREE_KNOWN is set. Without it the cell stays
    // empty even if the row holds figures, as the case with size 100 and 10 free sectors shows.
    constexpr FXuint part = PI_PARTITION | PI_FREE_KNOWN;
    // Type bytes are hexadecimal with an h, and a 0 goes in front when the first digit is a
    // letter: 0x83 gives 83h, 0xA5 gives 0A5h. Percentages are cut, not rounded: 1 free sector of
    // 3 gives 33 free and 66 used, which need not add up to 100. A zero free share, or a zero
    // size, reads <1. The last sector is inclusive: 36864 + 20480 - 1 = 57343. Looked-up texts are
    // expected as M and a number, so the cases do not depend on any wording.
    const cell_case cases[] = {
        {"flags of a primary active hidden partition", part | PI_PRIMARY | PI_ACTIVE | PI_HIDDEN, PCOL_FLAGS, true,
         u"M992,M990,M991"},
        {"flags of a hidden logical", part | PI_HIDDEN, PCOL_FLAGS, true, u"M991"},
        {"flags of a plain logical", part, PCOL_FLAGS, true, u""},
        {"type byte 07", part, PCOL_TYPE_BYTE, true, u"7h", [](FXQPartitionListItem& r) { r.type = 0x07; }},
        {"type byte 0C", part, PCOL_TYPE_BYTE, true, u"0Ch", [](FXQPartitionListItem& r) { r.type = 0x0C; }},
        {"type byte 83", part, PCOL_TYPE_BYTE, true, u"83h", [](FXQPartitionListItem& r) { r.type = 0x83; }},
        {"type byte A5", part, PCOL_TYPE_BYTE, true, u"0A5h", [](FXQPartitionListItem& r) { r.type = 0xA5; }},
        {"type byte of a table", PI_TABLE, PCOL_TYPE_BYTE, true, u"5h", [](FXQPartitionListItem& r) { r.type = 5; }},
        {"type byte of a free area", PI_FREE, PCOL_TYPE_BYTE, false, u"", [](FXQPartitionListItem& r) { r.type = 7; }},
        {"free percent of a full partition", part, PCOL_FREE_PERCENT, true, u"<1",
         [](FXQPartitionListItem& r) { r.size = 1000; }},
        {"used percent of a full partition", part, PCOL_USED_PERCENT, true, u"100",
         [](FXQPartitionListItem& r) { r.size = 1000; }},
        {"free percent truncated", part, PCOL_FREE_PERCENT, true, u"33",
         [](FXQPartitionListItem& r) { r.size = 3; r.freeSectors = 1; }},
        {"used percent truncated", part, PCOL_USED_PERCENT, true, u"66",
         [](FXQPartitionListItem& r) { r.size = 3; r.freeSectors = 1; }},
        {"percent of no size", part, PCOL_FREE_PERCENT, true, u"<1", nullptr},
        {"free without known figures", PI_PARTITION, PCOL_FREE, false, u"",
         [](FXQPartitionListItem& r) { r.size = 100; r.freeSectors = 10; }},
        {"free percent without known figures", PI_PARTITION, PCOL_FREE_PERCENT, false, u"", nullptr},
        {"used without known figures", PI_PARTITION, PCOL_USED, false, u"", nullptr},
        {"used percent without known figures", PI_PARTITION, PCOL_USED_PERCENT, false, u"", nullptr},
        {"number 0", part, PCOL_NUMBER, false, u"", nullptr},
        {"number 5", part, PCOL_NUMBER, true, u"5", [](FXQPartitionListItem& r) { r.number = 5; }},
        {"first sector", part, PCOL_BEGIN, true, u"36864", [](FXQPartitionListItem& r) { r.begin = 36864; }},
        {"last sector", part, PCOL_LAST, true, u"57343",
         [](FXQPartitionListItem& r) { r.begin = 36864; r.size = 20480; }},
        {"letter", part, PCOL_LETTER, true, u"C:", [](FXQPartitionListItem& r) { r.letter = u'C'; }},
        {"no letter", part, PCOL_LETTER, false, u"", nullptr},
        {"label", part, PCOL_LABEL, true, u"BOOTVOL", [](FXQPartitionListItem& r) { r.FXQPartitionItem::label = u"BOOTVOL"; }},
        {"size of a table", PI_TABLE, PCOL_SIZE, true, u"", [](FXQPartitionListItem& r) { r.size = 2048; }},
        {"type of a free area", PI_FREE, PCOL_TYPE, true, u"M1324", nullptr},
        {"the state column is not the partition list's", part, PCOL_STATE, false, u"", nullptr},
        {"a bit without a column", part, 0x4000, false, u"", nullptr},
    };
    for (const cell_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row for every case, so that nothing a setup wrote reaches the next one.
        auto r = row(t, c.flags);
        if (c.setup) c.setup(*r);
        // Starts with a stale text: a cell that answered false but left the string alone would
        // fail the comparison with the empty text.
        FXWString text(u"old");
        EXPECT_EQ(bool(r->getCellText(c.column, text, 100)), c.has_text);
        EXPECT_EQ(str(text), c.text) << "the text is cleared first";
    }
}

TEST(PartitionListCells, SizesInTheRowsOwnUnit) {
    test_message_table messages{recover_messages};
    icon_table t;
    auto r = row(t, PI_PARTITION | PI_FREE_KNOWN);
    r->size = 3145728;  // 1.5 GiB
    r->freeSectors = 1048576;
    // The row carries its own unit and number of digits, and the lambda below must pass the same 3
    // and 2, or the expected texts would be in another unit.
    r->sizeUnit = 3;
    r->sizeDigits = 2;
    // The expected texts come from format_size itself, so this test fixes which sectors, unit and
    // digits reach the formatter and not how a size is spelled.
    auto formatted = [](double bytes) {
        icu::UnicodeString out;
        format_size(out, bytes, 3, 2);
        return std::u16string(out.getBuffer(), size_t(out.length()));
    };
    FXWString text;
    ASSERT_TRUE(r->getCellText(PCOL_SIZE, text, 100));
    EXPECT_EQ(str(text), formatted(3145728.0 * 512));
    ASSERT_TRUE(r->getCellText(PCOL_FREE, text, 100));
    EXPECT_EQ(str(text), formatted(1048576.0 * 512));
    // Used space is not stored but derived from the other two: 3145728 - 1048576 = 2097152
    // sectors, which is 1 GiB at 512 bytes each.
    ASSERT_TRUE(r->getCellText(PCOL_USED, text, 100));
    EXPECT_EQ(str(text), formatted(2097152.0 * 512));
}

// The cases fix which flag wins when several are set: hidden beats active, and active beats plain
// primary. A table has no icon, even one that also carries PI_PRIMARY.
TEST(PartitionListCells, IconsByRole) {
    icon_table t;
    struct {
        const char* name;
        FXuint flags;
        int icon;  // -1: none
    } cases[] = {
        {"primary", PI_PARTITION | PI_PRIMARY, PICON_PRIMARY},
        {"active primary", PI_PARTITION | PI_PRIMARY | PI_ACTIVE, PICON_ACTIVE},
        {"hidden active primary", PI_PARTITION | PI_PRIMARY | PI_ACTIVE | PI_HIDDEN, PICON_HIDDEN_PRIMARY},
        {"logical", PI_PARTITION, PICON_LOGICAL},
        {"hidden logical", PI_PARTITION | PI_HIDDEN, PICON_HIDDEN_LOGICAL},
        {"free area", PI_FREE, PICON_FREE},
        {"extended table", PI_TABLE, -1},
        {"extended table in the primary table", PI_TABLE | PI_PRIMARY, -1},
        {"master boot record", PI_TABLE | PI_MBR, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = row(t, c.flags);
        // Starts as null so that the -1 cases check two things, the false answer and a pointer
        // left without an icon.
        FXIcon* icon = nullptr;
        EXPECT_EQ(bool(r->getCellIcon(PCOL_LETTER, icon)), c.icon >= 0);
        EXPECT_EQ(t.index(icon), c.icon);
        FXIcon* other = nullptr;
        EXPECT_FALSE(r->getCellIcon(PCOL_SIZE, other));
        EXPECT_EQ(other, nullptr);
    }
}

TEST(PartitionListCells, SortKeysOfTheSortableColumnsOnly) {
    icon_table t;
    auto pa = row(t, PI_PARTITION), pb = row(t, PI_PARTITION);
    FXQPartitionListItem &a = *pa, &b = *pb;
    a.number = 1, b.number = 6;
    // Capital Z comes before small a in code order, so the label column expects a before b; a
    // comparison that ignored case would put alpha first and turn the sign round.
    a.FXQPartitionItem::label = u"Zeta", b.FXQPartitionItem::label = u"alpha";
    // Read as a signed 32-bit number, 3000000000 would be -1294967296 and sort below 20, so sizes
    // have to be compared as unsigned.
    a.size = 3000000000u, b.size = 20;  // beyond 2^31 sectors: still the larger
    a.freeSectors = 5, b.freeSectors = 7;
    a.type = 0x83, b.type = 0x06;
    a.begin = 1, b.begin = 2;
    // The rows differ in begin and number too, so the 0 for those columns shows that they carry no
    // sort key, not that the values happen to be equal. Neither row has a letter, yet the letter
    // column still puts a first, so its order must come from the rows' other fields.
    struct {
        FXint column;
        FXint a_to_b;
    } cases[] = {
        {PCOL_LETTER, -1}, {PCOL_LABEL, -1}, {PCOL_SIZE, 1}, {PCOL_FREE, -1}, {PCOL_TYPE, 1},
        {PCOL_FLAGS, 0},   {PCOL_BEGIN, 0},  {PCOL_LAST, 0}, {PCOL_NUMBER, 0}, {PCOL_TYPE_BYTE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(a.compare(&b, c.column), c.a_to_b);
        // Swapping the rows must flip the sign, and a row must equal itself. A sort needs both, or
        // the order could depend on where the rows started.
        EXPECT_EQ(b.compare(&a, c.column), -c.a_to_b);
        EXPECT_EQ(a.compare(&a, c.column), 0);
    }
}

TEST(PartitionListColumns, CommandsMapToColumnBits) {
    EXPECT_EQ(FXQPartitionList::columnForCommand(60), PCOL_LETTER);
    EXPECT_EQ(FXQPartitionList::columnForCommand(61), 0);
    // From 62 on, each command stands for the next higher bit, so 63 is twice PCOL_FLAGS and 73 is
    // PCOL_FLAGS shifted left 11 times. Adding or reordering a column bit has to keep this step
    // with the command numbers. The numbers just outside the range, and 61 within it, give 0,
    // meaning no column.
    FXint bit = PCOL_FLAGS;
    for (FXuint id = 62; id <= 73; id++, bit <<= 1) EXPECT_EQ(FXQPartitionList::columnForCommand(id), bit) << id;
    EXPECT_EQ(FXQPartitionList::columnForCommand(59), 0);
    EXPECT_EQ(FXQPartitionList::columnForCommand(74), 0);
}

// Every message an object gets.
class recorder : public FXObject {
public:
    std::vector<FXSelector> got;
    // The class maps no messages of its own, so what is sent to it ends up here. The selectors are
    // kept in order of arrival, and the 1 tells the sender that the message was handled.
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        got.push_back(sel);
        return 1;
    }
};

std::vector<FXint> column_ids(FXQHeader* header) {
    std::vector<FXint> ids;
    for (FXint i = 0; i < header->getNumItems(); i++) ids.push_back(header->getColumn(i)->id);
    return ids;
}

// The order of the members matters. The image path is built from dir, so dir comes first, and
// since members are destroyed in reverse, the application world goes before the model and the
// model before the directory holding its image.
struct ListOfTheFixture : testing::Test {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    std::unique_ptr<model_on_images> model;
    app_world world;
    std::uint32_t disk = 0;

    void SetUp() override {
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        disk = disk_at(1);
        da_set(api_disk_num, 1);
        da_set(api_current, 5);
        da_set(api_hidden, 1);
        // Checked after all the settings above have been written; a failure here keeps the test
        // body from running on a half prepared model.
        ASSERT_EQ(da_get(api_error), 0u);
    }

    FXQPartitionList* make(FXuint options) {
        auto* list = new FXQPartitionList(world.shell(), NULL, 0, options | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        world.settle(*list);
        return list;
    }

    // The rows' first sectors and whether each is enabled.
    static std::vector<std::pair<FXuint, bool>> rows(FXQPartitionList* list) {
        // The list hands out rows as list items, while begin belongs to their partition side,
        // hence the cast by run-time type. It gives null for a row of another kind, so this helper
        // suits only lists of partitions.
        std::vector<std::pair<FXuint, bool>> out;
        for (FXint i = 0; i < list->getNumItems(); i++)
            out.emplace_back(dynamic_cast<FXQPartitionItem*>(list->retrieveItem(i))->begin,
                             bool(list->getList()->isItemEnabled(i)));
        return out;
    }
};

TEST_F(ListOfTheFixture, ANewListShowsSixColumnsAndTheLetterCannotBeSwitchedOff) {
    FXQPartitionList* list = make(0);
    EXPECT_EQ(column_ids(list->getHeader()),
              (std::vector<FXint>{PCOL_LETTER, PCOL_FLAGS, PCOL_LABEL, PCOL_SIZE, PCOL_FREE, PCOL_TYPE}));
    EXPECT_EQ(str(list->getHeader()->getColumn(0)->caption), u"M1000");
    EXPECT_EQ(list->getHeader()->getColumn(0)->flags, 0x420u);
    EXPECT_EQ(list->getHeader()->getColumn(1)->flags, 0x121u);
    recorder letter, flags, percent;
    // The list answers an update by sending messages back to the object that asked, so each
    // recorder plays a menu entry. The letter gets a check and then a disable, the visible flags
    // column only a check, and the free percent column, hidden by default, an uncheck.
    list->handle(&letter, FXSEL(SEL_UPDATE, 60), NULL);
    list->handle(&flags, FXSEL(SEL_UPDATE, 62), NULL);
    list->handle(&percent, FXSEL(SEL_UPDATE, 66), NULL);
    EXPECT_EQ(letter.got, (std::vector<FXSelector>{FXSEL(SEL_COMMAND, FXMenuCommand::ID_CHECK),
                                                    FXSEL(SEL_COMMAND, ID_DISABLE)}));
    EXPECT_EQ(flags.got, (std::vector<FXSelector>{FXSEL(SEL_COMMAND, FXMenuCommand::ID_CHECK)}));
    EXPECT_EQ(percent.got, (std::vector<FXSelector>{FXSEL(SEL_COMMAND, FXMenuCommand::ID_UNCHECK)}));
}

TEST_F(ListOfTheFixture, SwitchingAColumnRebuildsTheHeaderInBitOrderAndSpreadsTheSpareWidth) {
    // One width leaves room to hand out; the other is narrower than the columns need, so the share
    // turns negative.
    for (FXint width : {640, 40}) {
        SCOPED_TRACE(width);
        FXQPartitionList* list = make(0);
        // Set before the columns are switched, because the rebuild spreads the width the header
        // has at that moment.
        list->getHeader()->resize(width, list->getHeader()->getHeight());
        list->handle(list, FXSEL(SEL_COMMAND, 73), NULL);  // last sector on
        list->handle(list, FXSEL(SEL_COMMAND, 66), NULL);  // free percent on
        list->handle(list, FXSEL(SEL_COMMAND, 63), NULL);  // label off
        FXQHeader* header = list->getHeader();
        EXPECT_EQ(column_ids(header), (std::vector<FXint>{PCOL_LETTER, PCOL_FLAGS, PCOL_SIZE, PCOL_FREE,
                                                          PCOL_FREE_PERCENT, PCOL_TYPE, PCOL_LAST}));
        // Every switch flips one bit of the default mask. 0x23D loses 0x8 for the label and gains
        // 0x40 and 0x2000, which gives 0x2275. The header follows the bits from low to high,
        // whatever order the commands came in.
        EXPECT_EQ(list->getColumnMask(), 0x23Du ^ 0x2000u ^ 0x40u ^ 0x8u);
        const FXint n = header->getNumItems();
        FXint natural = 0;
        for (FXint i = 0; i < n; i++) natural += header->getColumn(i)->minWidth;
        // Whole-number division drops the remainder, so a few pixels may stay unassigned. With 7
        // columns needing 300 pixels in a header of 40, the share would be -260 / 7 = -37.
        const FXint share = (header->getWidth() - natural) / n;
        if (width == 40) {
            EXPECT_LT(share, 0) << "too wide: every column gives up the same";
        }
        for (FXint i = 0; i < n; i++)
            EXPECT_EQ(header->getItemSize(i), header->getColumn(i)->minWidth + share) << "column " << i;
        list->destroy();
        delete list;
    }
}

TEST_F(ListOfTheFixture, FillingReadsTheSortedListAndLeavesTheModelAsItWas) {
    FXQPartitionList* list = make(PARTITIONLIST_PRIMARY);
    ASSERT_TRUE(select_sorted(disk, ext2_begin));
    // Filling walks the same sorted list that holds the current selection, so the position is
    // noted first. If a refill did not put it back, merely showing the list would move the user's
    // selection.
    const auto holder = da_get(api_holder), stack = da_get(api_stack_len);
    list->propagateChanges(~0u);
    EXPECT_EQ(da_get(api_cur_disk), disk);
    EXPECT_EQ(da_get(api_holder), holder);
    EXPECT_EQ(da_get(api_sort_disk), disk);
    EXPECT_EQ(da_get(api_stack_len), stack);
    std::vector<std::pair<FXuint, bool>> want;
    // Builds the expected rows by walking the model directly. Holder 0 stands before the first
    // entry, each write of api_next_sort moves one on, and holder 0 again marks the end. The walk
    // moves the selection itself, so it has to come after the checks that the model was left
    // alone.
    da_set(api_holder, 0);
    for (;;) {
        da_set(api_next_sort, 0);
        if (da_get(api_holder) == 0) break;
        want.emplace_back(std::uint32_t(da_get(api_begin)), da_get(api_is_partition) && da_get(api_primary));
    }
    EXPECT_EQ(rows(list), want) << "one row per holder; only primary partitions enabled";

    struct {
        FXuint options;
        FXuint enabled_begin;  // the one row enabled besides nothing else, 0 for all
    } cases[] = {{PARTITIONLIST_LOGICAL, 0}, {PARTITIONLIST_FREE, 0}, {LISTVIEW_NOSELECT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        FXQPartitionList* other = make(c.options);
        other->propagateChanges(~0u);
        for (FXint i = 0; i < other->getNumItems(); i++) {
            auto* item = dynamic_cast<FXQPartitionItem*>(other->retrieveItem(i));
            // Stays true for LISTVIEW_NOSELECT: that option prevents selecting but greys no row.
            // With the logical option alone, tables, free areas and primary partitions are all
            // disabled.
            bool want_enabled = true;
            if (c.options == PARTITIONLIST_LOGICAL) want_enabled = item->describesPartition() && !(item->flags & PI_PRIMARY);
            if (c.options == PARTITIONLIST_FREE) want_enabled = (item->flags & PI_FREE) != 0;
            EXPECT_EQ(bool(other->getList()->isItemEnabled(i)), want_enabled) << item->begin;
        }
    }
}

TEST_F(ListOfTheFixture, AModelChangeOnTheSameDiskMovesOnlyTheSelection) {
    FXQPartitionList* list =
        make(PARTITIONLIST_PRIMARY | PARTITIONLIST_LOGICAL | PARTITIONLIST_FREE | LIST_BROWSESELECT);
    ASSERT_TRUE(select_sorted(disk, fat_begin));
    list->handle(list, FXSEL(SEL_CHANGED, 0), NULL);
    EXPECT_EQ(list->getSortDisk(), disk);
    ASSERT_GT(list->getNumItems(), 0);
    // Comparing this pointer later tells rows that stayed from rows that were rebuilt with the
    // same contents.
    FXQListViewItem* first = list->retrieveItem(0);
    // A 64-bit result leaves room for -1 as "nothing selected" beside every 32-bit sector number.
    auto selected_begin = [&]() -> std::int64_t {
        const FXint i = list->nextSelectedItem(-1);
        return i < 0 ? -1 : dynamic_cast<FXQPartitionItem*>(list->retrieveItem(i))->begin;
    };
    EXPECT_EQ(selected_begin(), fat_begin);
    for (std::uint32_t begin : {ext2_begin, free_begin}) {
        ASSERT_TRUE(select_sorted(disk, begin));
        list->handle(list, FXSEL(SEL_CHANGED, 0), NULL);
        EXPECT_EQ(list->retrieveItem(0), first) << "the rows stay";
        EXPECT_EQ(selected_begin(), begin);
    }
    // The identity of every row finds that row.
    for (FXint i = 0; i < list->getNumItems(); i++) {
        // The caller owns the identity that getItemId returns, so it is put in a unique_ptr.
        std::unique_ptr<FXQListViewItemId> id(list->getItemId(i));
        EXPECT_EQ(list->findItem(*id), i);
    }
    // After a refill the rows are new and the identities still find them.
    std::unique_ptr<FXQListViewItemId> ext2_id(list->getItemId(list->nextSelectedItem(-1)));
    // The refill replaces the row objects, so first must not be used from here on; only identities
    // carry over.
    list->propagateChanges(~0u);
    const FXint again = list->findItem(*ext2_id);
    ASSERT_GE(again, 0);
    // The loop above ended with the row at free_begin selected, so that is the row this identity
    // names.
    EXPECT_EQ(dynamic_cast<FXQPartitionItem*>(list->retrieveItem(again))->begin, free_begin);

    FXQPartitionList* unselectable = make(LISTVIEW_NOSELECT);
    unselectable->handle(unselectable, FXSEL(SEL_CHANGED, 0), NULL);
    EXPECT_GT(unselectable->getNumItems(), 0);
    EXPECT_EQ(unselectable->nextSelectedItem(-1), -1) << "with no selection nothing is ever selected";
}

TEST_F(ListOfTheFixture, SortingBySizeOrdersTheRowsBySectors) {
    FXQPartitionList* list = make(0);
    list->propagateChanges(~0u);
    FXQHeader* header = list->getHeader();
    // The header reports a click by the column's position, not by its id, and the position depends
    // on which columns are shown, so it is looked up.
    FXint size_index = -1;
    for (FXint i = 0; i < header->getNumItems(); i++)
        if (header->getColumn(i)->id == PCOL_SIZE) size_index = i;
    ASSERT_GE(size_index, 0);
    // Plays the header's part in a click: the position travels inside the pointer argument and is
    // not an address.
    list->handle(header, FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), reinterpret_cast<void*>(std::intptr_t(size_index)));
    for (FXint i = 1; i < list->getNumItems(); i++)
        EXPECT_LE(dynamic_cast<FXQPartitionItem*>(list->retrieveItem(i - 1))->size,
                  dynamic_cast<FXQPartitionItem*>(list->retrieveItem(i))->size);
}

}  // namespace

namespace {

// A sparse disk of 2^32 - 1 sectors (the most a DOS table reaches) whose
// second partition starts beyond 2^31.
TEST(PartitionListBeyond2Tb, SectorsAndSizesPastTwoToTheThirtyOneReadPositive) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("big.img");
    constexpr std::uint64_t sectors = (1ull << 32) - 1;
    // The second partition starts right after the first: 2048 + 2147483648 = 2147485696. Its last
    // sector is 2147485696 + 2147479552 - 1 = 4294965247, still inside the disk but far beyond
    // what a signed 32-bit number holds.
    constexpr std::uint32_t high_begin = 2147485696u, high_size = 2147479552u;
    make_blank_disk(image, sectors);
    auto r = testsupport::run_command(
        {"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image},
        "label: dos\nstart=2048,size=2147483648,type=83\nstart=" + std::to_string(high_begin) +
            ",size=" + std::to_string(high_size) + ",type=7\n");
    ASSERT_EQ(r.status, 0) << r.out;
    model_on_images model({image});
    app_world world;
    const std::uint32_t disk = disk_at(1);
    // Both the current disk and the sorted disk are set before the list is filled.
    da_set(api_cur_disk, disk);
    da_set(api_sort_disk, disk);
    auto* list = new FXQPartitionList(world.shell(), NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    world.settle(*list);
    list->propagateChanges(~0u);
    FXQPartitionListItem* high = nullptr;
    for (FXint i = 0; i < list->getNumItems(); i++) {
        auto* row = dynamic_cast<FXQPartitionListItem*>(list->retrieveItem(i));
        FXWString begin, last, size;
        row->getCellText(PCOL_BEGIN, begin, 100);
        row->getCellText(PCOL_LAST, last, 100);
        row->getCellText(PCOL_SIZE, size, 100);
        SCOPED_TRACE(std::to_string(row->begin));
        EXPECT_EQ(str(begin), u16(std::to_string(row->begin)));
        // Added up in 64 bits, so the expected value cannot wrap before the 1 is taken off.
        EXPECT_EQ(str(last), u16(std::to_string(std::uint64_t(row->begin) + row->size - 1)));
        // Only a minus sign in front counts as a failure; an empty size passes, since find then
        // reports no position.
        EXPECT_NE(str(size).find(u'-'), 0u) << "no negative size";
        if (row->begin == high_begin) high = row;
    }
    ASSERT_TRUE(high);
    EXPECT_EQ(high->size, high_size);
    FXWString text;
    high->getCellText(PCOL_BEGIN, text, 100);
    // Taken as signed, this sector would print as -2147481600.
    EXPECT_EQ(str(text), u"2147485696");
    high->getCellText(PCOL_LAST, text, 100);
    EXPECT_EQ(str(text), u"4294965247");
    high->getCellText(PCOL_SIZE, text, 100);
    icu::UnicodeString want;
    // The product, 1099509530624 bytes, does not fit in 32 bits, but a double holds it exactly.
    format_size(want, double(high_size) * 512, high->sizeUnit, high->sizeDigits);
    EXPECT_EQ(str(text), str(FXWString(want)));
    EXPECT_GT(list->getNumItems(), 2);
    // The identity of the high region finds its row again.
    std::unique_ptr<FXQPartitionItemId> id(
        newPartitionItemId(high->describesPartition(), high->id, high->disk, high->begin));
    // The rows are replaced here, so high is no longer usable; the identity was built from its
    // fields beforehand.
    list->propagateChanges(~0u);
    const FXint again = list->findItem(*id);
    ASSERT_GE(again, 0);
    EXPECT_EQ(dynamic_cast<FXQPartitionItem*>(list->retrieveItem(again))->begin, high_begin);
}

}  // namespace

}  // namespace partition_list_test
