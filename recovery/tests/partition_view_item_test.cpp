// The cells of the graphic partition view: their widths in a row, the bar
// of the space in use, their texts; and the cells of the fixture disk as
// the view's base reads them from the model, with colours and selection
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "recovery/FXQBasePartitionView.h"
#include "recovery/tests/list_fixture.h"
#include "tools/testsupport/command.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRegistry.h"

namespace partition_view_item_test {

namespace {

using namespace list_test;

// Tests the partition view's cells in three stages: the function that shares out a row's width,
// single cells built by hand, and cells a view reads from a disk image. The image tests keep one
// order: write the image, open the model on it, look up the disk's handle, give it to the view and
// call reload(), which fills view.items. The model is reached through global calls such as da_get,
// so the view and the test share its current object.
std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// The expected widths fit 24 pixels for each cell plus a share of the rest by size, rounded down,
// with the last cell taking what rounding left. For 10, 30 and 60 in 300 pixels, 72 go to the
// minimums and 228 are shared: 24 + 22 = 46, 24 + 68 = 92, and the last gets 300 - 138 = 162.
TEST(PartitionCellLayout, WidthsOfTheShownCells) {
    struct row {
        std::vector<std::uint64_t> sizes;
        FXint width;
        std::vector<FXint> expected;
    };
    const row rows[] = {
        {{10, 30, 60}, 300, {46, 92, 162}},
        // 24 per cell fills the row: every cell 24, the last takes the rest.
        {{1, 1000, 1}, 72, {24, 24, 24}},
        {{1, 1000, 1, 5}, 97, {24, 24, 24, 25}},
        // No sizes at all: equal shares instead of a division by zero.
        {{0, 0, 0}, 300, {100, 100, 100}},
        {{0, 0}, 49, {24, 25}},
        // Regions at 2^31 sectors and beyond still weigh by their size.
        {{0x80000000ull, 0x80000000ull}, 248, {124, 124}},
        {{0xFFFFFFFFull, 0}, 148, {124, 24}},
        {{7}, 300, {300}},
        {{}, 300, {}},
    };
    // Two sizes of 2^31 add up to 2^32, which a 32-bit total would wrap to 0. Each gets half of
    // the 200 spare pixels, 24 + 100 = 124.
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "width " << r.width << ", " << r.sizes.size() << " cells");
        EXPECT_EQ(partitionCellWidths(r.sizes, r.width), r.expected);
    }
}

FXQPartitionViewItem partition(FXuint size, FXuint freeSectors) {
    FXQPartitionViewItem c;
    c.holder = 1;
    c.flags = PI_PARTITION | PI_PRIMARY;
    c.size = size;
    c.freeSectors = freeSectors;
    c.sectorSize = 512;
    return c;
}

// The bar can fill the cell's width less 6 pixels, in proportion to the sectors not free: with 500
// of 1000 free, 100 * 500 / 1000 = 50.
TEST(PartitionCell, BarOfTheSpaceInUse) {
    EXPECT_EQ(partition(1000, 0).usedBarWidth(106), 100);  // full: w - 6
    EXPECT_EQ(partition(1000, 500).usedBarWidth(106), 50);
    EXPECT_EQ(partition(1000, 1000).usedBarWidth(106), 0);
    EXPECT_EQ(partition(0, 0).usedBarWidth(106), 0);  // no sectors: no bar
    // 100 times this sector count does not fit in 32 bits, so the scaling needs a wider type.
    EXPECT_EQ(partition(0xFFFFFFFFu, 0).usedBarWidth(106), 100);
    EXPECT_EQ(partition(1000, 0).usedBarWidth(6), 0);
    FXQPartitionViewItem area = partition(1000, 0);
    area.flags = PI_FREE;
    EXPECT_EQ(area.usedBarWidth(106), 0);
    EXPECT_TRUE(area.isShown());
    FXQPartitionViewItem table = partition(1000, 0);
    table.flags = PI_TABLE;
    EXPECT_FALSE(table.isShown());
}

TEST(PartitionCell, LabelPartAndTip) {
    struct row {
        const char16_t* label;
        FXwchar letter;
        const char16_t* expected;
    };
    const row rows[] = {
        {u"", 0, u""},
        {u"", 'C', u"C:"},
        {u"DATA", 0, u"DATA"},
        {u"DATA", 'D', u"DATA (D:)"},
    };
    for (const row& r : rows) {
        FXQPartitionViewItem c = partition(2048, 0);
        c.label = FXWString(icu::UnicodeString(r.label));
        c.letter = r.letter;
        EXPECT_EQ(str(c.labelPart()), r.expected);
        // Line 2 is the size, two spaces and the type; the tip turns them
        // round, after the label part and a line feed when there is one.
        const std::u16string line2 = str(c.sizeText()), type = str(c.typeText());
        const size_t gap = line2.find(u"  ");
        ASSERT_NE(gap, std::u16string::npos);
        EXPECT_EQ(line2.substr(gap + 2), type);
        // An empty label part leaves out the line feed too, so the tip then starts with the type.
        const std::u16string head = *r.expected ? std::u16string(r.expected) + u"\n" : u"";
        EXPECT_EQ(str(c.tipText()), head + type + u" " + line2.substr(0, gap));
    }
}

TEST(PartitionCell, FaceGoesStaleOnSizeColourAndContentOnly) {
    FXQPartitionViewItem c = partition(100, 0);
    c.setGeometry(0, 0, 50, 60);
    c.setColor(0xff00ffff);
    ASSERT_TRUE(c.faceStale());
    FXQPartitionViewItem d;
    EXPECT_EQ(d.state, 0u);
    EXPECT_EQ(d.width, 0);
    d.setSelected(TRUE);
    d.setHighlighted(TRUE);
    d.setCurrent(TRUE);
    // The state holds the inverse of enabled, so a new cell with state 0 counts as enabled and
    // FALSE sets the bit.
    d.setEnabled(FALSE);
    EXPECT_EQ(d.state, PVI_SELECTED | PVI_HIGHLIGHTED | PVI_CURRENT | PVI_DISABLED);
    d.setEnabled(TRUE);
    d.setSelected(FALSE);
    EXPECT_EQ(d.state, PVI_HIGHLIGHTED | PVI_CURRENT);
}

// dir is declared before model and so destroyed after it: the image file outlasts the model opened
// on it.
struct PartitionViewBase : testing::Test {
    testsupport::temp_dir dir;
    std::unique_ptr<model_on_images> model;
    std::uint32_t disk = 0;

    void SetUp() override {
        const std::string image = dir.file("disk.img");
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        disk = disk_at(1);
    }
};

TEST_F(PartitionViewBase, ReloadKeepsTheSortedOrderOneUnitAndTheModelsCurrentObject) {
    // reload() reads through the same model, so a known object is made current first and both
    // handles are noted; they must be unchanged afterwards.
    ASSERT_TRUE(select_sorted(disk, ext2_begin));
    const std::uint64_t holder = da_get(api_holder), current = da_get(api_current);
    FXQBasePartitionView view;
    view.disk = disk;
    view.reload();
    EXPECT_EQ(da_get(api_holder), holder);
    EXPECT_EQ(da_get(api_current), current);

    ASSERT_GE(view.count, 5);
    std::vector<std::uint32_t> shownBegins;
    for (FXint i = 0; i < view.count; ++i) {
        const FXQPartitionViewItem* c = view.items[i];
        EXPECT_EQ(c->sizeUnit, view.items[0]->sizeUnit);
        EXPECT_EQ(c->sizeDigits, view.items[0]->sizeDigits);
        if (c->isShown()) shownBegins.push_back(c->begin);
        // Colours by kind: unallocated, primary, logical.
        const FXColor want = (c->flags & PI_FREE) ? 0xff00ff00 : (c->flags & PI_PRIMARY) ? 0xff00ffff : 0xffffaaaa;
        EXPECT_EQ(c->color, want) << i;
    }
    // The partitions and the free areas, sorted by their first sector.
    EXPECT_TRUE(std::is_sorted(shownBegins.begin(), shownBegins.end()));
    EXPECT_NE(std::find(shownBegins.begin(), shownBegins.end(), fat_begin), shownBegins.end());
    EXPECT_NE(std::find(shownBegins.begin(), shownBegins.end(), swap_begin), shownBegins.end());
    EXPECT_NE(std::find(shownBegins.begin(), shownBegins.end(), free_begin), shownBegins.end());
    // Every holder has a cell, the tables too.
    EXPECT_GT(view.count, FXint(shownBegins.size()));

    // The identity of a cell finds it again after another reload.
    for (FXint i = 0; i < view.count; ++i) {
        // createItemId hands over ownership. The identity is used after clearItems(), so it has to
        // work without the old cell and lead to the same index among the new ones.
        std::unique_ptr<FXQPartitionItemId> id(view.createItemId(i));
        ASSERT_TRUE(id);
        view.clearItems();
        view.reload();
        EXPECT_EQ(view.findItemIndex(*id), i);
    }
    EXPECT_EQ(view.createItemId(view.count), nullptr);
    EXPECT_EQ(view.createItemId(-1), nullptr);
}

// A 10 MB and a 3 GB partition on one disk: both cells in the unit and
// with the digits that fit the 3 GB one.
TEST(PartitionViewUnits, OneUnitForTheWholeDiskFitForItsLargestRegion) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("big.img");
    make_blank_disk(image, 6400000);
    // The first partition ends at 2048 + 20480 = 22528, where the second begins; that one ends at
    // 6313984, inside the 6400000 sectors. The two --no switches keep sfdisk from involving the
    // kernel, as the table lies in a plain file.
    auto r = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image},
                                      "label: dos\nstart=2048,size=20480,type=6\nstart=22528,size=6291456,type=83\n");
    ASSERT_EQ(r.status, 0) << r.out;
    model_on_images model({image});
    FXQBasePartitionView view;
    view.disk = disk_at(1);
    view.reload();
    const FXQPartitionViewItem *small = nullptr, *big = nullptr;
    for (FXint i = 0; i < view.count; ++i) {
        // Cells that are not partitions are skipped because the choice below goes by size alone:
        // whatever is not 20480 sectors lands in big.
        if (!view.items[i]->describesPartition()) continue;
        (view.items[i]->size == 20480 ? small : big) = view.items[i];
    }
    ASSERT_TRUE(small && big);
    const double bigBytes = 6291456.0 * 512;
    // The expected unit comes from the larger partition alone, 6291456 * 512 = 3221225472 bytes.
    // The small one has to follow it, though its 10485760 bytes would suit a smaller unit.
    const int unit = size_unit_for_value(bigBytes, 0);
    EXPECT_EQ(unit, 3);  // GB
    EXPECT_EQ(small->sizeUnit, unit);
    EXPECT_EQ(big->sizeUnit, unit);
    EXPECT_EQ(small->sizeDigits, big->sizeDigits);
    EXPECT_EQ(big->sizeDigits, size_fraction_digits(bigBytes, unit, 1000));
}

TEST_F(PartitionViewBase, WhichCellsMayBeSelected) {
    FXQBasePartitionView view;
    view.disk = disk;
    view.reload();
    auto find = [&](FXuint begin, FXuint flag) -> FXQPartitionViewItem* {
        for (FXint i = 0; i < view.count; ++i)
            if (view.items[i]->begin == begin && (view.items[i]->flags & flag)) return view.items[i];
        return nullptr;
    };
    FXQPartitionViewItem* primary = find(fat_begin, PI_PRIMARY);
    FXQPartitionViewItem* logical = find(ext2_begin, PI_PARTITION);
    FXQPartitionViewItem* area = find(free_begin, PI_FREE);
    ASSERT_TRUE(primary && logical && area);
    struct row {
        FXuint options;
        bool primary, logical, area;
    };
    // Each kind of cell needs its own bit, so options of 0 refuse all three.
    // PARTITIONVIEW_MARKEDONLY grants nothing itself; it narrows the allowed kinds to marked
    // cells, and these three are not marked yet.
    const row rows[] = {
        {0, false, false, false},
        {PARTITIONVIEW_PRIMARY, true, false, false},
        {PARTITIONVIEW_LOGICAL, false, true, false},
        {PARTITIONVIEW_FREE, false, false, true},
        {PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE, true, true, true},
        {PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE | PARTITIONVIEW_MARKEDONLY, false, false,
         false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << r.options);
        EXPECT_EQ(bool(view.isSelectable(r.options, primary)), r.primary);
        EXPECT_EQ(bool(view.isSelectable(r.options, logical)), r.logical);
        EXPECT_EQ(bool(view.isSelectable(r.options, area)), r.area);
    }
    logical->marked = TRUE;
    EXPECT_TRUE(view.isSelectable(PARTITIONVIEW_LOGICAL | PARTITIONVIEW_MARKEDONLY, logical));

    // As an argument, -1 starts the search before the first cell; as a result, it says that no
    // further cell is selected.
    EXPECT_EQ(view.nextSelectedItem(-1), -1);
    logical->setSelected(TRUE);
    area->setSelected(TRUE);
    const FXint first = view.nextSelectedItem(-1);
    ASSERT_GE(first, 0);
    EXPECT_EQ(view.items[first], logical);
    EXPECT_EQ(view.items[view.nextSelectedItem(first)], area);
}

TEST_F(PartitionViewBase, ColoursComeFromTheSettingsAndOnlyChangedCellsRepaint) {
    app_world world;
    FXRegistry& reg = world.app().reg();
    // The entry must be in place before readColors() asks for it. It is written as a signed
    // integer, so a colour with its top byte set needs the cast and is compared unsigned when it
    // comes back.
    reg.writeIntEntry(FXWString(icu::UnicodeString(u"SETTINGS")), FXWString(icu::UnicodeString(u"COLOR_LOGICAL")),
                      FXint(0xff123456u));
    FXQBasePartitionView view;
    view.disk = disk;
    view.reload();
    view.readColors();
    EXPECT_EQ(view.colors[0], 0xff00ffffu);
    EXPECT_EQ(view.colors[1], 0xff123456u);
    EXPECT_EQ(view.colors[2], 0xff00ff00u);
    // Counts the cells that are neither free nor primary, the same rule by which a cell takes the
    // logical colour; a table that is not primary counts too.
    FXint logicals = 0;
    for (FXint i = 0; i < view.count; ++i)
        if (!(view.items[i]->flags & (PI_FREE | PI_PRIMARY))) ++logicals;
    view.colors[1] = 0;  // a change not yet handed to the cells
    // The first call hands the colour over and returns the cells it changed. The second finds
    // cells and colours in agreement and returns none.
    EXPECT_EQ(FXint(view.recolorItems().size()), logicals);
    EXPECT_TRUE(view.recolorItems().empty());
}

}  // namespace

}  // namespace partition_view_item_test
