// The disk list and the partition list over the model of disk images: rows
// and columns with the browser's names, icons and figures, the computer the
// disk list shows, areas grouped by disk, hidden kinds, sorting by the
// figures behind the texts (areas past 2^31 sectors included), the initial
// order, saved settings, and what a person sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/FXQHeader.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegistry.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fake_archive.h"
#include "tools/testsupport/text_match.h"
#include "views/FXQDaDiskList.h"
#include "views/FXQDaPartitionList.h"
#include "views/FXQIconGroup.h"
#include "views/tests/counted_view.h"
#include "views/tests/disk_map_fixture.h"

#include <cstdlib>

namespace {

using namespace disk_images;
using namespace disk_map;

// Blended pixels may round one step of a 16-bit screen away.
bool near(std::uint32_t shown, std::uint32_t want, int tolerance = 12) {
    // Compares the three low bytes one at a time and ignores the top one. With the default
    // tolerance, 0xC00000 passes for 0xC80000, as 200 and 192 differ by 8; a difference of 13 in
    // one byte is enough to fail.
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((shown >> s) & 0xff) - int((want >> s) & 0xff)) > tolerance) return false;
    return true;
}

// A partition as `sfdisk -J` describes it.
struct TableEntry {
    // Both figures count sectors, the unit of the model's start and size, so the tests compare
    // them without conversion.
    std::uint64_t start = 0, size = 0;
    // The hexadecimal type as sfdisk writes it, without a prefix. It stays text, so an extended
    // partition is recognised by comparing with "5".
    std::string type;
};

// Picks the entries out of the JSON with a pattern, which relies on start, size and type standing
// next to each other in that order. The extended partition is among the entries, and callers that
// compare with list rows have to skip it.
std::vector<TableEntry> sfdisk_entries(const std::string& image) {
    auto r = testsupport::run_command({"sfdisk", "-J", image});
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<TableEntry> out;
    for (const auto& m :
         testsupport::all_matches(r.out, R"re("start":\s*(\d+),\s*"size":\s*(\d+),\s*"type":\s*"(\w+)")re"))
        out.push_back({std::stoull(m[1]), std::stoull(m[2]), m[3]});
    return out;
}

// Answers the rows in view order, one group after the other. The pointers belong to the view and a
// change of contents makes the rows again, so callers collect them anew after such a change.
std::vector<FXQDaListViewItem*> rows(FXQBrowserView* v) {
    std::vector<FXQDaListViewItem*> out;
    for (FXQViewPosition p = v->first(); !p.atEnd; p = v->next(p))
        out.push_back(static_cast<FXQDaListViewItem*>(p.viewItem()));
    return out;
}

// The casts rely on the root container holding nothing but icon groups, one for each caption.
std::vector<FXQIconGroup*> groups(FXQBrowserView* v) {
    std::vector<FXQIconGroup*> out;
    for (FXQTerminal* t : v->getRootContainer()->getChildren()) out.push_back(static_cast<FXQIconGroup*>(t));
    return out;
}

// The column is an id, not a position in the header; the two differ because the check column comes
// first.
std::string cell(FXQDaListViewItem* row, FXint column) { return str(row->getText(column)); }

// Here n is the item's own text number, which differs from the column ids of the lists: column 2
// of the disk list shows text 1 of the disk. The marker "(none)" keeps a missing text apart from
// an empty one.
std::string item_text(const FXQDaBrowserItem* item, FXint n) {
    FXWString out;
    return item->getText(n, out) ? str(out) : std::string("(none)");
}

// The cast is unchecked, so the row must come from a partition list; rows of the disk list hold
// disks.
FXQDaHolder* holder(FXQDaListViewItem* row) { return static_cast<FXQDaHolder*>(row->item); }

// Answers ids in header order, so a comparison checks the order of the columns as well as the
// choice.
std::vector<FXint> shown_columns(FXQIconList* l) {
    std::vector<FXint> ids;
    for (FXint i = 0; i < l->getHeader()->getNumItems(); ++i)
        if (l->getHeader()->isColumnShown(i)) ids.push_back(l->getHeader()->getColumn(i)->id);
    return ids;
}

// Hidden columns count too, which is how a test tells a hidden column from one that was never
// added.
std::vector<FXint> all_columns(FXQIconList* l) {
    std::vector<FXint> ids;
    for (FXint i = 0; i < l->getHeader()->getNumItems(); ++i) ids.push_back(l->getHeader()->getColumn(i)->id);
    return ids;
}

// Goes from id to header position to description; an id the header does not have gives null.
const FXQColumnDescription* column_of(FXQIconList* l, FXint id) {
    const FXint index = l->getHeader()->findColumn(id);
    return index < 0 ? nullptr : l->getHeader()->getColumn(index);
}

// The holders of disk `position` (from 1) as the browser walks them.
std::vector<std::unique_ptr<FXQDaHolder>> walk_disk(FXQDaBrowser* b, int position) {
    // With no parent the iterator runs over the disks. It starts on the first, so disk `position`
    // takes position - 1 steps: none for 1, one for 2.
    std::unique_ptr<FXQBrowser::iterator> disks(b->createIterator(nullptr));
    for (int i = 1; i < position && disks->isValid(); ++i) disks->next();
    std::vector<std::unique_ptr<FXQDaHolder>> out;
    // A position past the last disk gives an empty walk instead of a failure.
    if (!disks->isValid()) return out;
    std::unique_ptr<FXQBrowser::iterator> it(b->createIterator(disks->current()));
    for (; it->isValid(); it->next()) {
        // A clone outlives the iterator and belongs to the caller. It is loaded at once, so that
        // its figures can be compared with those of the rows.
        auto* h = static_cast<FXQDaHolder*>(it->current()->clone());
        h->load();
        out.emplace_back(h);
    }
    return out;
}

// Answers a clone that the caller owns, or null when there are fewer disks than `position`.
std::unique_ptr<FXQDaBrowserItem> disk_item(FXQDaBrowser* b, int position) {
    std::unique_ptr<FXQBrowser::iterator> disks(b->createIterator(nullptr));
    for (int i = 1; i < position && disks->isValid(); ++i) disks->next();
    return std::unique_ptr<FXQDaBrowserItem>(
        disks->isValid() ? static_cast<FXQDaBrowserItem*>(disks->current()->clone()) : nullptr);
}

// Gives the partition at the start sector of the disk the type; the model
// gives a FAT type the first free drive letter and takes it back from
// other types. Answers the letter the partition then has.
char set_type(FXQDaBrowser* b, int disk, std::uint32_t start, std::uint8_t type) {
    for (auto& h : walk_disk(b, disk)) {
        // The kind is tested besides the start, so that the type is set on a partition and not on
        // a free area.
        if (h->start != start || h->kind < DA_PRIMARY) continue;
        // The order matters: the id selects the partition, the type is then written to the
        // selected one, and the error and the letter are read back from that same selection.
        da_set(api_id, h->id);
        da_set(api_type, type);
        EXPECT_EQ(da_get(api_error), 0u);
        const auto letter = da_get(api_letter);
        // Whatever the model reports outside A to Z becomes 0, so callers can test for "no letter"
        // with one value.
        return letter >= 'A' && letter <= 'Z' ? char(letter) : 0;
    }
    // Zero also stands for no partition at that start.
    return 0;
}

// Googletest builds the fixture anew for each test, so every test gets its own directory and
// freshly made images.
struct DiskLists : testing::Test {
    // Declared before the paths because their initialisers call it; members are initialised in the
    // order of declaration.
    testsupport::temp_dir dir;
    std::string a = dir.file("a.img"), b = dir.file("b.img");
    void SetUp() override {
        make_disk_a(a);
        make_disk_b(b);
    }
    template <class List>
    List* place(world& w, List* l, FXint width = 640, FXint height = 300) {
        return w.place(l, 0, 0, width, height);
    }
};

// ------------------------------------------------------------------ disk list

TEST_F(DiskLists, DiskListShowsOneRowPerDiskWithItsFigures) {
    world w({a, b});
    auto* list = place(w, new FXQDaDiskList(w.shell.get(), w.browser(), 0, 5, 6, 7, 8));
    EXPECT_EQ(all_columns(list), (std::vector<FXint>{FXQIconItem::CHECK_COLUMN, 0, 2, 3, 4, 5}))
        << "column 1 is never added";
    // The check column and column 4 exist but are hidden at first, so they are missing here and
    // present in the list above.
    EXPECT_EQ(shown_columns(list), (std::vector<FXint>{0, 2, 3, 5}));
    const std::map<FXint, std::string> captions = {{0, "M328"}, {2, "M1062"}, {3, "M327"}, {4, "M1060"}, {5, "M326"}};
    for (const auto& [id, caption] : captions) EXPECT_EQ(str(column_of(list, id)->caption), caption) << id;
    EXPECT_EQ(column_of(list, 2)->flags, 0x122u);
    EXPECT_EQ(column_of(list, 4)->flags, 0x320u);
    EXPECT_EQ(column_of(list, 0)->flags, 0x520u);
    // Unlike the partition list, which starts sorted by letter, the disk list starts in the
    // model's order.
    EXPECT_FALSE(list->isSorted());
    EXPECT_NE(list->getWidth(), 7) << "the geometry of the constructor is not used";

    auto gs = groups(list);
    ASSERT_EQ(gs.size(), 1u);
    EXPECT_TRUE(gs[0]->getCaption().isEmpty()) << "the disks' parent is a computer";
    auto rs = rows(list);
    ASSERT_EQ(rs.size(), 2u);
    for (std::size_t i = 0; i < rs.size(); ++i) {
        const auto* disk = static_cast<const FXQDaDisk*>(rs[i]->item);
        ASSERT_EQ(disk->kind, DA_DISK);
        EXPECT_TRUE(disk->flags & DAITEM_LOADED);
        EXPECT_EQ(cell(rs[i], 0), "Disk " + std::to_string(i + 1));
        // Column ids and text numbers run differently: column 2 shows text 1, column 3 text 4,
        // column 4 text 2, and column 5 joins texts 5 and 6.
        EXPECT_EQ(cell(rs[i], 2), item_text(disk, 1));
        EXPECT_EQ(cell(rs[i], 3), item_text(disk, 3 + 1));
        EXPECT_EQ(cell(rs[i], 4), item_text(disk, 2));
        const std::string address = item_text(disk, 6);
        // Text 6 follows text 5 with nothing between them. When the disk has no text 6 the cell is
        // text 5 alone, so the "(none)" marker of item_text has to be taken out of the expected
        // value.
        EXPECT_EQ(cell(rs[i], 5), item_text(disk, 5) + (address == "(none)" ? "" : address));
        EXPECT_FALSE(rs[i]->hasCell(1));
        for (FXint s = 0; s < 3; ++s) {
            // Compares pointers: the row must hold the browser's own icons, not copies that look
            // the same.
            EXPECT_EQ(rs[i]->cell(0).icons[s], w.browser()->getItemIcon(disk, s)) << s;
            EXPECT_NE(rs[i]->cell(0).icons[s], nullptr) << s;
        }
    }
    // The size text is the disk's: 256 MiB and 64 MiB images.
    EXPECT_NE(cell(rs[0], 2), cell(rs[1], 2));
}

TEST_F(DiskLists, AModelWithoutDisksGivesEmptyLists) {
    world w({a, b});
    // The model the world started goes first; the test then starts another that leaves out local
    // disks, and takes its browser after that so the browser sees the empty model.
    w.model.reset();
    bios_map_testing::reset();
    da_init();
    da_start(start_record | start_no_local);
    FXQDaBrowser* browser = w.browser(1);
    auto* disks = place(w, new FXQDaDiskList(w.shell.get(), browser));
    auto* areas = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS), 640, 200);
    EXPECT_TRUE(rows(disks).empty());
    EXPECT_TRUE(rows(areas).empty());
    // This model was started by the test, so the test stops it too. The windows are destroyed and
    // deleted before da_stop, while the model still runs, and the vector is cleared so that no
    // deleted window stays in it.
    for (FXWindow* win : w.windows) win->destroy();
    for (FXWindow* win : w.windows) delete win;
    w.windows.clear();
    da_stop();
}

TEST_F(DiskLists, DiskListFollowsTheComputerOfTheCurrentItem) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    // Counted adds the counter `populated`, which tells a list that was filled again from one that
    // merely shows the same rows.
    auto* list = place(w, new Counted<FXQDaDiskList>(w.shell.get(), browser, BROWSERVIEW_SHOWCURRENT));
    EXPECT_EQ(rows(list).size(), 2u) << "nothing current: the browser's top item";

    auto diskA = disk_item(browser, 1), diskB = disk_item(browser, 2);
    browser->setCurrentItem(diskA.get(), TRUE);
    w.pump();
    ASSERT_EQ(rows(list).size(), 2u);
    // Taken with disk A current, as the base for both checks: a move to B must leave the count
    // alone, a move to another computer must raise it by one.
    const int populated = list->populated;
    browser->setCurrentItem(diskB.get(), TRUE);
    w.pump();
    EXPECT_EQ(list->populated, populated) << "the same computer: not listed again";
    EXPECT_EQ(rows(list).size(), 2u);

    // The computer of an image whose disks are A and B again.
    auto log = std::make_shared<testsupport::fake_archive_log>();
    std::vector<testsupport::fake_item> items;
    const struct {
        std::string image;
        std::uint32_t sectors;
        const char* model;
    } images[] = {{a, 524288, "IMAGE A"}, {b, 131072, "IMAGE B"}};
    for (const auto& image : images) {
        testsupport::fake_item it;
        it.disk = true;
        it.image = image.image;
        // The item is pushed after this line, so the size is the number of earlier items and
        // positions become 1 and 2. Sectors count from 0, so the last sector of image A is 524287
        // and that of B is 131071.
        it.disk_info.position = std::uint32_t(items.size() + 1);
        it.disk_info.last_sector = image.sectors - 1;
        it.disk_info.sector_size = 512;
        it.disk_info.model = image.model;
        items.push_back(it);
    }
    // The model's settings take 64-bit numbers, so the archive's address is passed as one, through
    // uintptr_t to keep the pointer whole.
    da_set(api_open_archive, std::uint64_t(reinterpret_cast<std::uintptr_t>(testsupport::fake_archive::create(items, log))));
    ASSERT_EQ(da_get(api_error), 0u);
    const std::uint64_t imageComputer = da_get(api_computer);
    // If the image came up as computer 1, making its disk current would not be a change of
    // computer and the checks below would mean nothing.
    ASSERT_NE(imageComputer, 1u);
    // Selects the first disk of the computer just opened; itemForCurrentObject then makes an item
    // from that selection, which the test owns.
    da_set(api_disk_num, 1);
    std::unique_ptr<FXQDaBrowserItem> imageDisk(FXQDaBrowser::itemForCurrentObject());
    ASSERT_NE(imageDisk, nullptr);
    ASSERT_EQ(imageDisk->kind, DA_DISK);
    browser->setCurrentItem(imageDisk.get(), TRUE);
    w.pump();
    // Exactly one more filling: the change of computer must not list the disks twice.
    EXPECT_EQ(list->populated, populated + 1);
    auto rs = rows(list);
    ASSERT_FALSE(rs.empty());
    std::vector<std::string> models;
    for (FXQDaListViewItem* r : rs) {
        EXPECT_EQ(static_cast<const FXQDaBrowserItem*>(r->item)->computer, imageComputer);
        EXPECT_TRUE(static_cast<const FXQDaBrowserItem*>(r->item)->flags & DAITEM_ARCHIVE);
        models.push_back(cell(r, FXQDaDiskList::COL_MODEL));
    }
    // The models are searched for rather than compared by position, so the order of the rows does
    // not matter here.
    EXPECT_NE(std::find(models.begin(), models.end(), "IMAGE A"), models.end());
    EXPECT_NE(std::find(models.begin(), models.end(), "IMAGE B"), models.end());
}

// ------------------------------------------------------------- partition list

TEST_F(DiskLists, PartitionListGroupsEveryDisksAreasUnderItsName) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    // Three lettered partitions on A, with free areas between them: B's
    // FAT32 partition gives up D, the logicals take FAT types.
    EXPECT_EQ(set_type(browser, 2, 34816, 0x83), 0);
    // The order of the calls decides the letters. C belongs to the primary and D has just become
    // free, so the swap logical at 112640 takes D and the ext2 one at 69632 takes E. Letter order
    // thus differs from disk order, and a list left in disk order would fail below.
    EXPECT_NE(set_type(browser, 1, swap_begin, 0x06), 0);
    EXPECT_NE(set_type(browser, 1, ext2_begin, 0x06), 0);
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));

    std::vector<FXint> ids;
    for (FXint id = 0; id < FXQDaPartitionList::COLUMN_COUNT; ++id) ids.push_back(id);
    ids.insert(ids.begin(), FXQIconItem::CHECK_COLUMN);
    EXPECT_EQ(all_columns(list), ids);
    EXPECT_EQ(shown_columns(list), (std::vector<FXint>{0, 1, 4, 5, 9}));
    // Caption number and flags, with the position in the table being the column id: the third pair
    // belongs to column 2, the letter. A new column needs its pair here, as the loop indexes by id
    // up to COLUMN_COUNT.
    const std::vector<std::pair<std::uint32_t, FXuint>> want = {
        {1061, 0x520}, {1055, 0x121},  {1059, 0x320}, {1058, 0x320},  {1062, 0x122},
        {1056, 0x122}, {1057, 0x1322}, {1066, 0x322}, {1067, 0x1322}, {1064, 0x120},
        {1065, 0x1320}, {1060, 0x320}, {1063, 0x320}, {1054, 0x320}};
    for (FXint id = 0; id < FXQDaPartitionList::COLUMN_COUNT; ++id) {
        EXPECT_EQ(str(column_of(list, id)->caption), "M" + std::to_string(want[std::size_t(id)].first)) << id;
        EXPECT_EQ(column_of(list, id)->flags, want[std::size_t(id)].second) << id;
    }

    auto gs = groups(list);
    ASSERT_EQ(gs.size(), 2u);
    EXPECT_EQ(str(gs[0]->getCaption()), "Disk 1");
    EXPECT_EQ(str(gs[1]->getCaption()), "Disk 2");

    const std::string images[] = {a, b};
    for (int d = 1; d <= 2; ++d) {
        // The rows of the disk are the browser's walk of it, sorted by letter.
        auto walked = walk_disk(browser, d);
        std::vector<FXQDaListViewItem*> own;
        for (FXQTerminal* t : gs[std::size_t(d - 1)]->getChildren()) own.push_back(static_cast<FXQDaListViewItem*>(t));
        // Equal counts together with finding every walked area below rule out both missing and
        // extra rows.
        ASSERT_EQ(own.size(), walked.size()) << d;
        for (auto& h : walked) {
            EXPECT_NE(h->kind, DA_EXTENDED);
            // The walk gives clones, so the areas are matched with equals, where 1 means the same
            // object; their pointers would differ.
            auto found = std::find_if(own.begin(), own.end(), [&](FXQDaListViewItem* r) { return r->item->equals(h.get()) == 1; });
            EXPECT_NE(found, own.end()) << d << " " << h->start;
        }
        // Sizes, first and last sectors of every partition as sfdisk reads them.
        int matched = 0;
        for (const TableEntry& e : sfdisk_entries(images[d - 1])) {
            // The list shows what lies inside an extended partition, not the partition itself, so
            // this entry has no row to match.
            if (e.type == "5") continue;
            auto found = std::find_if(own.begin(), own.end(), [&](FXQDaListViewItem* r) {
                return r->item->getKind() >= DA_PRIMARY && holder(r)->start == e.start;
            });
            ASSERT_NE(found, own.end()) << e.start;
            ++matched;
            EXPECT_EQ(holder(*found)->size, e.size);
            EXPECT_EQ(cell(*found, 4), item_text(holder(*found), 8));
            EXPECT_EQ(cell(*found, 12), std::to_string(e.start));
            // The last sector is inclusive. The primary of disk A gives 2048 + 65536 - 1 = 67583,
            // directly before the extended partition at 67584.
            EXPECT_EQ(cell(*found, 13), std::to_string(e.start + e.size - 1));
        }
        // Guards against a table read as empty, with which the loop would check nothing. Disk A
        // has its primary and two logicals, disk B two primaries.
        EXPECT_EQ(matched, d == 1 ? 3 : 2);
    }

    // A: the primary, both logicals and the free areas; no extended row.
    std::map<FXint, int> kinds;
    // A kind that never occurs reads as 0 from the map, which the check for extended rows relies
    // on.
    for (FXQTerminal* t : gs[0]->getChildren()) ++kinds[static_cast<FXQDaListViewItem*>(t)->item->getKind()];
    EXPECT_EQ(kinds[DA_PRIMARY], 1);
    EXPECT_EQ(kinds[DA_LOGICAL], 2);
    EXPECT_GE(kinds[DA_FREE], 1);
    EXPECT_EQ(kinds[DA_EXTENDED], 0);

    // Texts: the letter set through the model, a unit 0 for none, and no
    // free-space figures for areas that have none.
    for (FXQDaListViewItem* r : rows(list)) {
        const FXQDaHolder* h = holder(r);
        EXPECT_EQ(cell(r, 0), str(browser->getItemName(h)));
        EXPECT_EQ(cell(r, 9), item_text(h, 0));
        EXPECT_EQ(cell(r, 1), item_text(h, 7));
        // The letter cell has one unit even without a letter, so its length cannot tell the two
        // cases apart; the value of the unit does.
        ASSERT_EQ(r->getText(2).length(), 1);
        if (h->letter == 0) {
            EXPECT_EQ(r->getText(2)[0], 0) << "one unit 0 for no letter";
        }
        if (h->kind == DA_FREE || !(h->flags & DAITEM_FREE_KNOWN)) {
            // Columns 5 to 8 hold the free and used figures. They must be empty rather than 0,
            // which would read as a full partition.
            for (FXint c = 5; c <= 8; ++c) EXPECT_EQ(cell(r, c), "") << c;
        }
    }
    // Sorted by letter from the start: C, D, E, then the rows without one
    // in the model's order.
    std::vector<std::string> letters;
    std::vector<std::uint32_t> unlettered, walked;
    for (FXQTerminal* t : gs[0]->getChildren()) {
        auto* r = static_cast<FXQDaListViewItem*>(t);
        if (holder(r)->letter) letters.push_back(cell(r, 2));
        else unlettered.push_back(holder(r)->start);
        // The two vectors together hold as many entries as rows seen so far, so this demands that
        // the three lettered rows come first. The third row gives 3 <= 3 and must have a letter;
        // the fourth gives 4 <= 3, false, and must have none.
        EXPECT_EQ(holder(r)->letter != 0, letters.size() + unlettered.size() <= 3);
    }
    EXPECT_EQ(letters, (std::vector<std::string>{"C", "D", "E"}));
    for (auto& h : walk_disk(browser, 1))
        if (!h->letter) walked.push_back(h->start);
    EXPECT_EQ(unlettered, walked);
}

TEST_F(DiskLists, OneLevelListsTheShownDisksAreasButNoDisks) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    // Without PARTITIONLIST_ALL_LEVELS the list takes just the children of the folder item, which
    // is the computer until a disk is set below.
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, 0));
    EXPECT_TRUE(rows(list).empty()) << "a computer's children are disks, which the list does not take";

    auto diskA = disk_item(browser, 1);
    browser->setFolderItem(diskA.get(), TRUE);
    w.pump();
    auto walked = walk_disk(browser, 1);
    auto rs = rows(list);
    ASSERT_EQ(rs.size(), walked.size()) << "logicals included, as the walk gives them";
    for (auto& h : walked)
        EXPECT_EQ(std::count_if(rs.begin(), rs.end(), [&](FXQDaListViewItem* r) { return r->item->equals(h.get()) == 1; }), 1)
            << h->start;
    ASSERT_EQ(groups(list).size(), 1u);
    EXPECT_EQ(str(groups(list)[0]->getCaption()), "Disk 1");
}

TEST_F(DiskLists, HiddenKindsAreLeftOutAndDisabledOnesDrawnDisabled) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));
    // The full number of rows, the base for both halves of the test: disabling must keep it,
    // hiding must lower it by the free areas.
    const std::size_t all = rows(list).size();
    auto count = [&](FXint kind) {
        auto rs = rows(list);
        return std::count_if(rs.begin(), rs.end(), [&](FXQDaListViewItem* r) { return r->item->getKind() == kind; });
    };
    const auto frees = count(DA_FREE);
    ASSERT_GT(frees, 0);

    browser->enableItemKind(DA_FREE, FALSE, TRUE);
    w.pump();
    EXPECT_EQ(rows(list).size(), all);
    for (FXQDaListViewItem* r : rows(list)) {
        EXPECT_EQ(list->isEnabled(r), r->item->getKind() != DA_FREE);
    }
    // Undoes the first half, so that the checks on hiding start from kinds that are all enabled.
    browser->enableAllKinds(TRUE, TRUE);

    browser->showItemKind(DA_FREE, FALSE, TRUE);
    w.pump();
    EXPECT_EQ(rows(list).size(), all - std::size_t(frees));
    EXPECT_EQ(count(DA_FREE), 0);
    // DA_HOLDER stands for all kinds of area at once, so partitions go too, not just the free
    // areas hidden before.
    browser->showItemKind(DA_HOLDER, FALSE, TRUE);
    w.pump();
    EXPECT_TRUE(rows(list).empty()) << "every kind of area hidden";
    browser->showAllKinds(TRUE, TRUE);
    w.pump();
    EXPECT_EQ(rows(list).size(), all);
}

TEST_F(DiskLists, RowsCarryTheBrowsersIconsInEveryStyle) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));
    for (FXQDaListViewItem* r : rows(list))
        for (FXint s = 0; s < 3; ++s) {
            ASSERT_NE(r->cell(0).icons[s], nullptr);
            EXPECT_EQ(r->cell(0).icons[s], browser->getItemIcon(r->item, s)) << s;
        }
    // Details show the 16-pixel icon, large icons the 32-pixel one.
    const std::pair<FXint, FXint> styles[] = {{FXQIconList::STYLE_DETAILS, 16}, {FXQIconList::STYLE_LARGE_ICONS, 32}};
    for (const auto& [style, size] : styles) {
        list->setViewStyle(style);
        // The icon rectangle belongs to the layout, so the new style has to be worked through
        // before it is read.
        w.pump();
        FXQDaListViewItem* r = rows(list).front();
        EXPECT_EQ(r->cell(0).iconRect.w, size) << style;
    }
}

// ------------------------------------------------------------------- sorting

// Sorts the list by the column in the direction (1 ascending, -1 descending).
void sort_by(FXQDaPartitionList* list, FXint id, FXint direction) {
    FXQColumnDescription* r = list->getHeader()->getColumn(list->getHeader()->findColumn(id));
    const FXQColumnDescription* sorted = list->getHeader()->getColumn(list->getSortColumn());
    // A column not yet sorted by gets the wanted direction beforehand, to be used when it is first
    // sorted. The current sort column is left alone, since sorting by it again is what turns it
    // round.
    if (!(sorted && sorted->id == id)) r->order = direction;
    // Two calls are enough: one to choose the column and, if the direction is still wrong, one to
    // reverse it. A list that is already in the wanted state gets no call, which would turn it
    // away again.
    for (int i = 0; i < 2 && !(list->getHeader()->getColumn(list->getSortColumn())->id == id &&
                               list->getSortDirection() == direction);
         ++i)
        list->sortByColumnId(id);
    ASSERT_EQ(list->getSortDirection(), direction);
}

// Checks every group: keys in the direction, equal keys in the model's
// order. The rows are made again after the sort, as a change of the model
// makes them, so that no earlier order shows through.
template <class Key>
void expect_sorted(world& w, FXQDaPartitionList* list, FXint id, Key key) {
    FXQDaBrowser* browser = w.browser();
    for (FXint direction : {1, -1}) {
        sort_by(list, id, direction);
        browser->notifyChanged(FXQBrowser::CHANGED_CONTENTS);
        w.pump();
        // Counts the groups from 1, which is also the disk's position for walk_disk, as the groups
        // stand in disk order.
        int d = 0;
        for (FXQIconGroup* g : groups(list)) {
            ++d;
            std::map<std::uint32_t, std::size_t> place;
            // The right side is evaluated before the element is inserted, so the first area gets
            // 0, the second 1, and so on.
            for (auto& h : walk_disk(browser, d)) place[h->start] = place.size();
            const FXQDaHolder* previous = nullptr;
            for (FXQTerminal* t : g->getChildren()) {
                const FXQDaHolder* h = holder(static_cast<FXQDaListViewItem*>(t));
                if (previous) {
                    const auto kp = key(previous), kh = key(h);
                    if (kp == kh) {
                        // Holds in both directions: descending order reverses the keys but leaves
                        // rows with equal keys as the model has them.
                        EXPECT_LT(place[previous->start], place[h->start]) << "column " << id << " equal keys";
                    } else {
                        // Neighbours suffice to prove the whole order. Keys 5 then 9 are right for
                        // direction 1 and wrong for -1.
                        EXPECT_EQ(kp < kh ? 1 : -1, direction) << "column " << id << " at " << h->start;
                    }
                }
                previous = h;
            }
        }
    }
}

TEST_F(DiskLists, SortedByTheFiguresBehindTheTexts) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));
    using H = const FXQDaHolder*;
    // Active weighs more than primary: an active primary gives 3, another primary 1, and an area
    // that is neither gives 0.
    expect_sorted(w, list, 1, [](H h) {
        return 2 * int((h->flags & DAITEM_ACTIVE) != 0) + int(h->kind == DA_PRIMARY);
    });
    // Rows without a letter take a key above any letter, so they come last in ascending order and
    // first in descending order.
    expect_sorted(w, list, 2, [](H h) { return h->letter ? std::uint32_t(h->letter) : 0x7fffffffu; });
    expect_sorted(w, list, 4, [](H h) { return h->size; });
    // Two columns show the same figure in different forms, so both must sort by the figure; the
    // same goes for the used space in 7 and 8.
    for (FXint id : {5, 6}) expect_sorted(w, list, id, [](H h) { return h->free; });
    for (FXint id : {7, 8}) expect_sorted(w, list, id, [](H h) { return std::uint32_t(h->size - h->free); });
    expect_sorted(w, list, 10, [](H h) { return h->type; });
    expect_sorted(w, list, 11, [](H h) { return FXint(h->number); });
    expect_sorted(w, list, 12, [](H h) { return h->start; });
    // Widened to 64 bits before adding, so that start plus size cannot wrap.
    expect_sorted(w, list, 13, [](H h) { return std::uint64_t(h->start) + h->size; });
    for (FXint id : {0, 3, 9}) {
        const FXint index = list->getHeader()->findColumn(id);
        // These columns sort by what they show, so the key is the text of the row that holds the
        // item. The rows are fetched on each call because expect_sorted has them made again
        // between sorts.
        expect_sorted(w, list, id, [index, list](H h) {
            for (FXQDaListViewItem* r : rows(list))
                if (r->item == h) return str(r->getText(list->getHeader()->getColumn(index)->id));
            return std::string();
        });
    }
    // The partition types of A, in ascending order.
    sort_by(list, 10, 1);
    std::vector<int> types;
    for (FXQTerminal* t : groups(list)[0]->getChildren())
        if (t && static_cast<FXQDaListViewItem*>(t)->item->getKind() >= DA_PRIMARY)
            types.push_back(holder(static_cast<FXQDaListViewItem*>(t))->type);
    // The swap logical, 0x82, comes before the ext2 one, 0x83, although it lies later on the disk,
    // so disk order would not pass.
    EXPECT_EQ(types, (std::vector<int>{0x06, 0x82, 0x83}));
}

TEST_F(DiskLists, AreasBeyondTwoToThe31SectorsSortAsLargeNumbers) {
    const std::string big = dir.file("big.img");
    make_disk_big(big);
    world w({big});
    FXQDaBrowser* browser = w.browser();
    auto* list = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));
    // Answers the index among all rows and not the sector, so smaller means higher up in the list.
    // A missing partition records a failure and gives -1.
    auto position = [&](std::uint32_t start) {
        auto rs = rows(list);
        for (std::size_t i = 0; i < rs.size(); ++i)
            if (holder(rs[i])->start == start && rs[i]->item->getKind() >= DA_PRIMARY) return int(i);
        ADD_FAILURE() << "no partition at " << start;
        return -1;
    };
    const auto entries = sfdisk_entries(big);
    ASSERT_EQ(entries.size(), 2u);
    for (FXQDaListViewItem* r : rows(list)) {
        if (holder(r)->start == 2048) {
            EXPECT_EQ(holder(r)->size, big_size);
            // 2048 + 2400000000 - 1 = 2400002047, the sector directly before the FAT16 partition;
            // printed as a signed 32-bit number it would be negative.
            EXPECT_EQ(cell(r, 13), std::to_string(entries[0].start + entries[0].size - 1));
            EXPECT_GE(std::uint32_t(holder(r)->size - holder(r)->free), 0x80000000u) << "used above 2^31 sectors";
        }
        if (holder(r)->start == big_fat_begin) {
            EXPECT_EQ(cell(r, 12), std::to_string(entries[1].start));
        }
    }
    // The FAT16 partition is the smaller, the 2^31-sector one the earlier.
    for (FXint id : {4, 7, 8}) {
        // As a signed 32-bit number the size 2400000000 would be -1894967296 and sort below the
        // 409600 sectors of the FAT16 partition, so a signed comparison fails here.
        sort_by(list, id, 1);
        EXPECT_LT(position(big_fat_begin), position(2048)) << "column " << id;
        sort_by(list, id, -1);
        EXPECT_GT(position(big_fat_begin), position(2048)) << "column " << id;
    }
    for (FXint id : {12, 13}) {
        // The start 2400002048 is past 2^31 as well and would sort before 2048 if taken as signed.
        sort_by(list, id, 1);
        EXPECT_LT(position(2048), position(big_fat_begin)) << "column " << id;
        sort_by(list, id, -1);
        EXPECT_GT(position(2048), position(big_fat_begin)) << "column " << id;
    }
}

// ------------------------------------------------- initial order and settings

TEST_F(DiskLists, InitialOrderByLetterUnlessSavedOrKeptInModelOrder) {
    world w({a, b});
    FXQDaBrowser* browser = w.browser();
    FXRegistry& reg = w.h->app().reg();
    // Saved before any list exists: column 12, the first sector, in descending order. Just the
    // list that is given this key may pick it up.
    reg.writeIntEntry(u"SORTED", u"SortColumn", 12);
    reg.writeIntEntry(u"SORTED", u"SortOrder", -1);

    // This list has no state key, so the saved order must not reach it and it falls back to the
    // letter.
    auto* byLetter = place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS));
    EXPECT_EQ(byLetter->getHeader()->getColumn(byLetter->getSortColumn())->id, 2);
    EXPECT_EQ(byLetter->getSortDirection(), 1);
    EXPECT_EQ(holder(rows(byLetter)[0])->letter, u'C');

    auto* saved = new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS);
    // Set before the list is placed, so that the saved order is already in force when the rows are
    // first read.
    saved->setStateKey(u"SORTED");
    place(w, saved);
    EXPECT_EQ(saved->getHeader()->getColumn(saved->getSortColumn())->id, 12);
    EXPECT_EQ(saved->getSortDirection(), -1);
    auto rs = rows(saved);
    const auto* first = holder(rs[0]);
    // Groups are sorted separately, so the first row has the highest start of its own disk only;
    // rows of the other disk are passed over.
    for (FXQDaListViewItem* r : rs)
        if (holder(r)->disk == first->disk) {
            EXPECT_LE(holder(r)->start, first->start);
        }

    auto* unsorted =
        place(w, new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS | PARTITIONLIST_UNSORTED));
    EXPECT_FALSE(unsorted->isSorted());
    std::vector<std::uint32_t> shown, walked;
    for (FXQDaListViewItem* r : rows(unsorted)) shown.push_back(holder(r)->start);
    // The view runs through group 1 and then group 2, so the walks of the disks are joined in the
    // same order.
    for (int d = 1; d <= 2; ++d)
        for (auto& h : walk_disk(browser, d)) walked.push_back(h->start);
    EXPECT_EQ(shown, walked) << "the model's order";
    EXPECT_NE(unsorted->getHeader()->getColumn(unsorted->getSortColumn())->id, 2) << "no column shown as sorted";
}

TEST_F(DiskLists, SavedColumnsAreShown) {
    world w({a, b});
    FXRegistry& reg = w.h->app().reg();
    // Ids separated by commas, with one after the last as well.
    reg.writeStringEntry(u"PARTITIONS", u"Columns", u"0,3,12,");
    auto* list = new FXQDaPartitionList(w.shell.get(), w.browser(), PARTITIONLIST_ALL_LEVELS);
    list->setStateKey(u"PARTITIONS");
    place(w, list);
    // The saved set replaces the initial one: columns 1, 4, 5 and 9, shown by default, are gone.
    EXPECT_EQ(shown_columns(list), (std::vector<FXint>{0, 3, 12}));
    // The disk list keeps its own columns under its own key.
    auto* disks = new FXQDaDiskList(w.shell.get(), w.browser());
    disks->setStateKey(u"DISKS");
    place(w, disks);
    // Nothing was saved under this key, so the initial columns stay.
    EXPECT_EQ(shown_columns(disks), (std::vector<FXint>{0, 2, 3, 5}));
}

// ---------------------------------------------------------------- screenshots

struct DiskListPictures : DiskLists, testing::WithParamInterface<const char*> {};

TEST_P(DiskListPictures, BothListsInDetails) {
    const std::string big = dir.file("big.img");
    std::vector<std::string> images = {a, b};
    // The parameter chooses the disks here and names the screenshot below.
    if (std::string(GetParam()) == "big") {
        make_disk_big(big);
        images = {big};
    }
    world w(images);
    FXQDaBrowser* browser = w.browser();
    auto* disks = w.place(new FXQDaDiskList(w.shell.get(), browser), 0, 0, 800, 140);
    // The list starts at y 150 of the window, which is why the pixel positions further down add
    // 150.
    auto* areas = w.place(new FXQDaPartitionList(w.shell.get(), browser, PARTITIONLIST_ALL_LEVELS), 0, 150, 800, 450);
    for (FXQIconList* l : {static_cast<FXQIconList*>(disks), static_cast<FXQIconList*>(areas)})
        l->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    // The first partition selected, in the list that has the focus.
    FXQDaListViewItem* chosen = nullptr;
    for (FXQDaListViewItem* r : rows(areas))
        if (!chosen && r->item->getKind() >= DA_PRIMARY) chosen = r;
    ASSERT_NE(chosen, nullptr);
    // The shell gets its focus event before the list asks for the focus; the selected row is later
    // expected in the focused colour, not the unfocused one.
    w.shell->handle(w.shell.get(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    areas->setFocus();
    browser->activateItem(chosen->item, 0, TRUE);
    w.pump();
    // Both lists are repainted and the events worked through before the screenshot, so that it and
    // the pixel checks see the final state.
    areas->update();
    disks->update();
    w.pump();
    grtest::save_screenshot(w.h->screen(), std::string("-") + GetParam());

    // Each disk's group under its caption, the rule starting blue.
    FXQIconGroup* first = groups(areas)[0];
    EXPECT_EQ(str(first->getCaption()), "Disk 1");
    // The group's place in the list, moved down by its caption's height and the gap of 4, less the
    // list's own position, then brought into window coordinates by the 150.
    const FXint ruleY = 150 + first->y + areas->getCaptionFont()->getFontHeight() + 4 - areas->getYPosition();
    EXPECT_TRUE(near(w.pixel(0, ruleY), 0xC80000)) << std::hex << w.pixel(0, ruleY);
    // The header shows the captions of the shown columns.
    EXPECT_EQ(str(areas->getHeader()->getColumn(areas->getHeader()->findColumn(4))->caption), "M1062");
    // The selected row's text box in the focused selection colour.
    for (FXQDaListViewItem* r : rows(areas)) {
        if (r != chosen) continue;
        // Starts at the row's origin and is carried first to the list's contents, then to its
        // visible part, so the check holds for a scrolled list too.
        FXQPoint p;
        r->toWindow(p);
        areas->toViewport(p);
        const IconCell& c = r->cell(0);
        // One pixel up and left of the text rectangle lies inside the selection box but outside
        // the letters, so the sample is pure background.
        EXPECT_TRUE(near(w.pixel(p.x + c.textRect.x - 1, 150 + p.y + c.textRect.y - 1),
                         rgb(areas->getColor(FXQIconList::COLOR_SELBACK_FOCUS))));
    }
}

// Runs the pictures twice, over disks A and B and over the big disk, each with its own screenshot
// name.
INSTANTIATE_TEST_SUITE_P(Fixtures, DiskListPictures, testing::Values("ab", "big"));

}  // namespace
