// The disk browser's items and their walk over the model of disk images
// made by sfdisk and mkfs: the computer gives its disks, a disk its
// holders, and each holder answers the display columns from what it read.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/tests/local_fixture.h"
#include "framework/tests/framework_test_messages.h"
#include "files/text/formatting.h"
#include "framework/tests/scripted_model.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaBrowserIterator.h"
#include "views/tests/disk_images.h"
#include "views/tests/toy_browser.h"

namespace {

using namespace disk_images;

// Gives a test three fresh images and a model opened on them. Members are destroyed in reverse
// order, so the model goes before the message table and the directory that holds its images.
struct DiskItemsOverImages : testing::Test {
    testsupport::temp_dir dir;
    std::string a = dir.file("a.img"), b = dir.file("b.img"), c = dir.file("c.img");
    test_message_table messages;
    std::unique_ptr<model_on_images> model;

    void SetUp() override {
        // The images must be complete before the model is constructed from their paths.
        make_disk_a(a);
        make_disk_b(b);
        make_disk_c(c);
        model = std::make_unique<model_on_images>(std::vector<std::string>{a, b, c});
    }

    std::unique_ptr<FXQDaComputer> computer() { return std::make_unique<FXQDaComputer>(nullptr); }

    // Clones of every child of parent, in the walk's order.
    static std::vector<std::unique_ptr<FXQDaBrowserItem>> children(const FXQDaBrowserItem* parent) {
        std::vector<std::unique_ptr<FXQDaBrowserItem>> out;
        // The items are cloned so that they outlast the iterator; clone() hands over ownership,
        // which the unique_ptr takes.
        for (FXQDaBrowserIterator it(nullptr, parent); it.isValid(); it.next())
            out.emplace_back(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
        return out;
    }

    std::vector<std::unique_ptr<FXQDaBrowserItem>> disks() {
        // The computer item ends with this call, while the disks returned live on.
        auto top = computer();
        return children(top.get());
    }

    // Finds a holder by its first sector, whatever its kind. The pointer is borrowed from items
    // and holds as long as they do; it is null when nothing starts there.
    static const FXQDaHolder* holder_at(const std::vector<std::unique_ptr<FXQDaBrowserItem>>& items,
                                        std::uint32_t begin) {
        for (const auto& i : items)
            if (auto h = dynamic_cast<const FXQDaHolder*>(i.get()); h && h->start == begin) return h;
        return nullptr;
    }
};

TEST_F(DiskItemsOverImages, TheComputerGivesItsDisksAndEachDiskItsHoldersWithoutTables) {
    auto ds = disks();
    ASSERT_EQ(ds.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto* d = static_cast<FXQDaDisk*>(ds[i].get());
        EXPECT_EQ(d->kind, DA_DISK);
        // The position is checked after load(). Column 2 shows it counted from 1, so the first
        // disk reads "1".
        d->load();
        EXPECT_EQ(d->positionInComputer, i + 1);
        FXWString t;
        EXPECT_TRUE(d->getText(2, t));
        EXPECT_EQ(str(t), std::to_string(i + 1));
    }
    // 524288 sectors of 512 bytes are 256 MiB.
    EXPECT_EQ(static_cast<FXQDaDisk*>(ds[0].get())->sectors, 524288u);

    auto holders = children(ds[0].get());
    std::vector<std::uint32_t> partitions;
    int free_areas = 0;
    for (const auto& i : holders) {
        auto* h = static_cast<const FXQDaHolder*>(i.get());
        // The kinds are ordered, and the tests below rely on it: holders start at DA_UNSUPPORTED
        // and partitions at DA_PRIMARY, with free areas in between.
        ASSERT_GE(h->kind, DA_UNSUPPORTED);
        if (h->kind >= DA_PRIMARY) partitions.push_back(h->start);
        if (h->kind == DA_FREE) ++free_areas;
        // The extended partition is left out of the walk, while its logicals appear directly among
        // the disk's holders.
        EXPECT_NE(h->kind, DA_EXTENDED);
    }
    // Comparing vectors checks the order of the walk as well as its content.
    EXPECT_EQ(partitions, (std::vector<std::uint32_t>{fat_begin, ext2_begin, swap_begin}));
    EXPECT_GE(free_areas, 2);
    EXPECT_EQ(holder_at(holders, fat_begin)->kind, DA_PRIMARY);
    EXPECT_EQ(holder_at(holders, ext2_begin)->kind, DA_LOGICAL);
    EXPECT_EQ(holder_at(holders, swap_begin)->kind, DA_LOGICAL);

    // The extended partition walks the same holders as its disk.
    da_set(api_cur_disk, static_cast<FXQDaDisk*>(ds[0].get())->disk);
    // Holder 0 is the place before the first region. From there, writing api_next_disk steps the
    // model through the disk's regions.
    da_set(api_sort_disk, da_get(api_cur_disk));
    da_set(api_holder, 0);
    for (;;) {
        da_set(api_next_disk, 0);
        // Holder 0 also marks the end of the walk, so this stops the endless loop if the extended
        // partition is not found.
        ASSERT_NE(da_get(api_holder), 0u);
        // The model's own walk stops at table regions too, which the iterator passes over, so the
        // extended partition can be reached this way.
        if (da_get(api_is_table) && std::uint32_t(da_get(api_begin)) == ext_begin) break;
    }
    // The constructor is given just the parent: it takes up whatever object the model stands on,
    // which is why the loop above had to stop there.
    auto extended = std::make_unique<FXQDaExtended>(ds[0].get());
    auto through_extended = children(extended.get());
    // Equal lengths are asserted first, so that the index below stays within both vectors.
    ASSERT_EQ(through_extended.size(), holders.size());
    for (size_t i = 0; i < holders.size(); ++i) EXPECT_EQ(holders[i]->equals(through_extended[i].get()), 1) << i;
}

TEST_F(DiskItemsOverImages, AWalkSurvivesOthersMovingTheCurrentObjectAndEndsEmpty) {
    auto ds = disks();
    const auto expected = children(ds[0].get());
    const FXuint disk_b = static_cast<FXQDaDisk*>(ds[1].get())->disk;

    FXQDaBrowserIterator it(nullptr, ds[0].get());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(it.isValid()) << i;
        EXPECT_EQ(expected[i]->equals(it.current()), 1) << i;
        // Someone selects disk B and one of its holders between two steps.
        da_set(api_cur_disk, disk_b);
        da_set(api_sort_disk, disk_b);
        da_set(api_holder, 0);
        da_set(api_next_disk, 0);
        // The iterator has to find its own place on disk A again before it steps. Stepping from
        // the model's current position would give a holder of disk B, and the comparison on the
        // next round would fail.
        it.next();
    }
    // Past the last child the iterator reports itself invalid, with handle 0 and no current item.
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.getHandle(), 0u);
    EXPECT_EQ(it.current(), nullptr);

    // The browser's target hears of each child once.
    toy::Recorder target;
    FXQDaBrowser browser(nullptr, &target, 77);
    size_t walked = 0;
    // This walk is given a browser, unlike the ones above that pass null, so its target receives a
    // message for each child. The 77 in the messages heard is the selector handed to the browser.
    for (FXQDaBrowserIterator again(&browser, ds[0].get()); again.isValid(); again.next()) ++walked;
    EXPECT_EQ(walked, expected.size());
    // The number of messages is compared as well, since a child reported twice would still produce
    // identical entries.
    ASSERT_EQ(target.heard.size(), expected.size());
    for (const auto& h : target.heard) EXPECT_EQ(h, (toy::Heard{SEL_VERIFY, 77, -3}));

    // A holder has no children.
    FXQDaBrowserIterator none(nullptr, expected[0].get());
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.current(), nullptr);
}

TEST_F(DiskItemsOverImages, HoldersAnswerTheirColumns) {
    auto ds = disks();
    auto a_items = children(ds[0].get());
    auto b_items = children(ds[1].get());
    // A null label or fs leaves that column unchecked. An empty label is still checked, as for the
    // swap partition, whose column must read as empty text.
    struct row {
        const FXQDaHolder* item;
        const char* label;
        const char* type;
        const char* fs;
        const char* attributes;  // null: a logical leaves the text alone
        std::uint32_t begin, size;
    };
    // Texts such as "M488" come from the test's message table, so a column is compared by message
    // number and not by wording.
    const row rows[] = {
        {holder_at(a_items, fat_begin), "DOSPART", "6h", "M488", "M1053,M1051", fat_begin, fat_size},
        {holder_at(a_items, ext2_begin), "linuxroot", "83h", "M485", nullptr, ext2_begin, ext2_size},
        {holder_at(a_items, swap_begin), "", "82h", "M492", nullptr, swap_begin, swap_size},
        {holder_at(b_items, 2048), nullptr, "0A5h", nullptr, "M1053", 2048, 32768},
        {holder_at(b_items, 34816), nullptr, "0Ch", nullptr, "M1053", 34816, 65536},
    };
    for (const auto& r : rows) {
        ASSERT_NE(r.item, nullptr) << r.begin;
        // The rows point to const items, but load() changes the item, so a clone is loaded
        // instead.
        std::unique_ptr<FXQDaHolder> h(static_cast<FXQDaHolder*>(r.item->clone()));
        h->load();
        FXWString t;
        if (r.label) {
            EXPECT_TRUE(h->getText(3, t));
            EXPECT_EQ(str(t), r.label);
        }
        EXPECT_TRUE(h->getText(5, t));
        EXPECT_EQ(str(t), r.type);
        if (r.fs) {
            EXPECT_TRUE(h->getText(6, t));
            EXPECT_EQ(str(t), r.fs) << r.begin;
        }
        // The text is filled beforehand because getText answers true for a logical and leaves it
        // alone. With an empty text, untouched and cleared would look the same.
        t = FXWString(u"caller");
        EXPECT_TRUE(h->getText(7, t));
        EXPECT_EQ(str(t), r.attributes ? r.attributes : "caller") << r.begin;
        EXPECT_TRUE(h->getText(14, t));
        EXPECT_EQ(str(t), std::to_string(r.begin));
        EXPECT_TRUE(h->getText(15, t));
        // The last sector is inclusive: a partition at 2048 with 32768 sectors ends at 34815,
        // right before the next one at 34816.
        EXPECT_EQ(str(t), std::to_string(std::uint64_t(r.begin) + r.size - 1));
        EXPECT_TRUE(h->getText(4, t));
        // The drive letter column holds exactly one character even when there is no letter.
        EXPECT_EQ(t.length(), 1);
    }
}

// What the outside tools say of an image: sfdisk's partitions, blkid's
// fields at an offset, and the free bytes mtools finds in a FAT.
struct listed_partition {
    std::uint64_t start, size;
    unsigned type;
};

// The expression relies on sfdisk writing start, size and type next to one another in this order.
// The type is hexadecimal without a prefix, hence base 16: "a5" gives 165. If sfdisk fails, the
// check on its status records that and the list may come back empty.
std::vector<listed_partition> sfdisk_partitions(const std::string& image) {
    auto r = testsupport::run_command({"sfdisk", "-J", image});
    EXPECT_EQ(r.status, 0);
    std::vector<listed_partition> out;
    for (const auto& m : testsupport::all_matches(
             r.out, R"re("start":\s*(\d+),\s*"size":\s*(\d+),\s*"type":\s*"([0-9a-fA-F]+)")re"))
        out.push_back({std::stoull(m[1]), std::stoull(m[2]), unsigned(std::stoul(m[3], nullptr, 16))});
    return out;
}

// offset is in bytes. The exit status is left alone because blkid also reports failure when it
// recognises nothing; the map then has no TYPE, and the caller tests for that.
std::map<std::string, std::string> blkid_fields(const std::string& image, std::uint64_t offset) {
    auto r = testsupport::run_command({"blkid", "-p", "-O", std::to_string(offset), "-o", "export", image});
    std::map<std::string, std::string> out;
    for (const auto& m : testsupport::all_matches(r.out, R"re(([A-Z_]+)=(.*))re")) out[m[1]] = m[2];
    return out;
}

// -1 when mtools reads no FAT there.
double fat_free_bytes(const std::string& image, std::uint64_t offset) {
    // The variable makes mtools skip its consistency checks on the boot sector, which could
    // otherwise reject a volume. offset is in bytes here as well.
    auto r = testsupport::run_command(
        {"sh", "-c", "MTOOLS_SKIP_CHECK=1 mdir -i '" + image + "@@" + std::to_string(offset) + "' ::"});
    if (r.status != 0) return -1;
    const auto m = testsupport::first_match(r.out, R"re(([0-9 ]+) bytes free)re");
    if (!m) return -1;
    // mtools groups the digits with spaces, so "16 711 680" has to become 16711680 before it is
    // converted.
    std::string digits;
    for (char c : (*m)[1])
        if (c != ' ') digits += c;
    return double(std::stoull(digits));
}

// Formats bytes in the unit, and with the fraction digits, chosen for unit_of. The caller passes
// the partition's size there, so free and used space are expected in the unit of the total,
// however small they are.
std::string size_text(double bytes, double unit_of) {
    const int unit = size_unit_for_value(unit_of, 0);
    icu::UnicodeString out;
    format_size(out, bytes, unit, size_fraction_digits(unit_of, unit, 1000));
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::string percent_text(double part, double whole) {
    // The share is cut off, not rounded: 25.9 reads "25". Whatever falls below 1, a true 0
    // included, reads "<1", and whole must not be 0.
    const auto p = std::uint64_t(part * 100 / whole);
    return p == 0 ? "<1" : std::to_string(p);
}

// Each partition sfdisk lists (but the extended one) has a holder whose
// columns agree with sfdisk, blkid and mtools: first and last sector, type,
// size, label, file system, and free and used space where a FAT is read.
void expect_columns_agree(const std::string& image, const std::vector<std::unique_ptr<FXQDaBrowserItem>>& items) {
    // Maps blkid's names to the numbers of the messages that the file system column shows.
    const std::map<std::string, std::uint32_t> kinds = {
        {"FAT16", 488}, {"FAT32", 489}, {"ext2", 485}, {"swap", 492}};
    int checked = 0;
    for (const listed_partition& p : sfdisk_partitions(image)) {
        // The extended partition has no holder in the walk, so there is nothing to compare it
        // with.
        if (p.type == 0x05) continue;
        SCOPED_TRACE(p.start);
        // The kind is tested along with the first sector, so a free area cannot stand in for the
        // partition.
        const FXQDaHolder* item = nullptr;
        for (const auto& i : items)
            if (auto h = dynamic_cast<const FXQDaHolder*>(i.get()); h && h->kind >= DA_PRIMARY && h->start == p.start)
                item = h;
        ASSERT_NE(item, nullptr);
        std::unique_ptr<FXQDaHolder> h(static_cast<FXQDaHolder*>(item->clone()));
        h->load();
        ++checked;
        FXWString t;
        EXPECT_TRUE(h->getText(14, t));
        EXPECT_EQ(str(t), std::to_string(p.start));
        EXPECT_TRUE(h->getText(15, t));
        EXPECT_EQ(str(t), std::to_string(p.start + p.size - 1));
        char type[8];
        std::snprintf(type, sizeof type, "%Xh", p.type);
        EXPECT_TRUE(h->getText(5, t));
        // A number that begins with a letter gets a leading zero: 0xA5 prints as "A5h" and is
        // expected as "0A5h", 0x0C as "0Ch", while 0x06 stays "6h".
        EXPECT_EQ(str(t), (type[0] >= 'A' ? "0" : "") + std::string(type));
        const double bytes = double(p.size) * 512;
        EXPECT_TRUE(h->getText(8, t));
        EXPECT_EQ(str(t), size_text(bytes, bytes));

        auto fields = blkid_fields(image, p.start * 512);
        // Where blkid recognises nothing, label and file system are not compared.
        if (fields.count("TYPE")) {
            // blkid calls both FAT16 and FAT32 "vfat" and tells them apart in VERSION.
            const std::string kind = fields["TYPE"] == "vfat" ? fields["VERSION"] : fields["TYPE"];
            // Asserted first, because kinds.at() below would throw on a name the map lacks.
            ASSERT_TRUE(kinds.count(kind)) << kind;
            // A swap area's label has no length the model reads: none shown.
            EXPECT_TRUE(h->getText(3, t));
            EXPECT_EQ(str(t), fields.count("LABEL") && kind != "swap" ? fields["LABEL"] : "");
            EXPECT_TRUE(h->getText(6, t));
            EXPECT_EQ(str(t), "M" + std::to_string(kinds.at(kind)));
        }
        // Indexing adds an empty TYPE where blkid found none, so unrecognised partitions leave
        // here too.
        if (fields["TYPE"] != "vfat") continue;
        const double free = fat_free_bytes(image, p.start * 512);
        ASSERT_GE(free, 0);
        // Listed in the order of columns 9 to 12: free space, its share, used space, its share.
        // Used means whatever is not free, so the boot sector and the allocation tables count as
        // used along with the files.
        const std::string want[] = {size_text(free, bytes), percent_text(free, bytes), size_text(bytes - free, bytes),
                                    percent_text(bytes - free, bytes)};
        for (FXint column = 9; column <= 12; ++column) {
            EXPECT_TRUE(h->getText(column, t)) << column;
            EXPECT_EQ(str(t), want[column - 9]) << column;
        }
    }
    // Without this, an empty list from sfdisk would let the function pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST_F(DiskItemsOverImages, ColumnsAgreeWithSfdiskBlkidAndMtools) {
    auto ds = disks();
    expect_columns_agree(a, children(ds[0].get()));
    expect_columns_agree(b, children(ds[1].get()));
}

// BIG: the sector numbers past 2^31 read unsigned, as sfdisk lists them.
TEST(DiskItemsOverBig, ColumnsAgreeWithSfdiskBlkidAndMtools) {
    testsupport::temp_dir dir;
    const std::string big = dir.file("big.img");
    make_disk_big(big);
    test_message_table messages;
    model_on_images model({big});
    FXQDaComputer top(nullptr);
    FXQDaBrowserIterator disks(nullptr, &top);
    ASSERT_TRUE(disks.isValid());
    std::unique_ptr<FXQDaDisk> disk(static_cast<FXQDaDisk*>(disks.current()->clone()));
    disk->load();
    // 2^21 sectors of 512 bytes make 1 GiB, so the disk has 1600 GiB, or 3355443200 sectors: past
    // 2^31, but still within 32 unsigned bits.
    EXPECT_EQ(disk->sectors, std::uint64_t(1600) << 21);
    std::vector<std::unique_ptr<FXQDaBrowserItem>> items;
    for (FXQDaBrowserIterator it(nullptr, disk.get()); it.isValid(); it.next())
        items.emplace_back(static_cast<FXQDaBrowserItem*>(it.current()->clone()));
    expect_columns_agree(big, items);
    for (const auto& i : items)
        if (auto h = dynamic_cast<FXQDaHolder*>(i.get()); h && h->start == big_fat_begin) {
            h->load();
            FXWString t;
            // Written out as literals, independent of sfdisk's output. Read as signed 32-bit, this
            // first sector would print as -1894965248.
            h->getText(14, t);
            EXPECT_EQ(str(t), "2400002048");
            h->getText(15, t);
            EXPECT_EQ(str(t), "2400411647");
        }
}

TEST_F(DiskItemsOverImages, ItemsCompareByTheObjectTheyDenote) {
    auto top = computer();
    auto ds = disks();
    auto a_items = children(ds[0].get());
    auto b_items = children(ds[1].get());
    const FXQDaHolder* primary = holder_at(a_items, fat_begin);
    const FXQDaHolder* logical = holder_at(a_items, ext2_begin);
    const FXQDaHolder* other = holder_at(b_items, 2048);
    ASSERT_TRUE(primary && logical && other);
    // The extended partition of disk A, found by its first sector.
    da_set(api_cur_disk, static_cast<FXQDaDisk*>(ds[0].get())->disk);
    da_set(api_sort_disk, da_get(api_cur_disk));
    da_set(api_holder, 0);
    // The step comes before the test because holder 0 stands for the start of the walk as well as
    // its end; testing first would stop at once.
    do da_set(api_next_disk, 0);
    while (da_get(api_holder) && !(da_get(api_is_table) && std::uint32_t(da_get(api_begin)) == ext_begin));
    FXQDaExtended extended(ds[0].get());

    // equals() answers 1 when both items denote the same object, 2 when the other lies inside this
    // one, and 0 otherwise. The relation has a direction: the computer answers 2 for a disk, the
    // disk 0 for the computer. A logical counts as inside the extended partition, a primary does
    // not.
    struct row {
        const FXQDaBrowserItem* self;
        const FXQBrowserItem* other;
        FXint expected;
    };
    const row rows[] = {
        {top.get(), top.get(), 1},       {top.get(), ds[0].get(), 2},      {top.get(), primary, 2},
        {ds[0].get(), primary, 2},       {ds[0].get(), other, 0},          {ds[0].get(), top.get(), 0},
        {ds[0].get(), ds[0].get(), 1},   {ds[0].get(), ds[1].get(), 0},    {&extended, logical, 2},
        {&extended, primary, 0},         {primary, logical, 0},            {primary, primary, 1},
        {logical, &extended, 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].self->equals(rows[i].other), rows[i].expected) << i;
    const FXQDaBrowserItem* items[] = {top.get(), ds[0].get(), &extended, primary};
    for (const FXQDaBrowserItem* item : items) {
        // A clone is a different C++ object, so a comparison of addresses would fail here.
        std::unique_ptr<FXQBrowserItem> copy(item->clone());
        EXPECT_EQ(item->equals(copy.get()), 1) << item->kind;
    }
}

TEST_F(DiskItemsOverImages, DiskFiguresAndClones) {
    auto ds = disks();
    auto* disk = static_cast<FXQDaDisk*>(ds[0].get());
    std::unique_ptr<FXQDaDisk> unloaded(static_cast<FXQDaDisk*>(disk->clone()));
    // The walk hands out items that have not been loaded, and cloning one does not load it: the
    // flags stay 0 and the letters empty.
    EXPECT_EQ(unloaded->flags, 0u);
    EXPECT_TRUE(unloaded->letters.isEmpty());

    disk->load();
    EXPECT_EQ(disk->sectors, 524288u);
    EXPECT_EQ(str(disk->letters), "C:");
    std::unique_ptr<FXQDaDisk> loaded(static_cast<FXQDaDisk*>(disk->clone()));
    // Once loaded, the state travels with the clone, which can answer its columns without a load()
    // of its own.
    EXPECT_EQ(loaded->flags, disk->flags);
    FXWString t, u;
    for (FXint column : {1, 2, 4}) {
        EXPECT_TRUE(disk->getText(column, t));
        EXPECT_TRUE(loaded->getText(column, u));
        EXPECT_EQ(str(t), str(u)) << column;
    }
    // t still carries the text of the last column read, so its being empty shows that getText
    // clears it when it refuses a column.
    EXPECT_FALSE(disk->getText(0, t));
    EXPECT_TRUE(t.isEmpty());
}

// Letters set in the order E, C, D on three FAT partitions read C, D, E.
TEST(DiskItemLetters, ListedInAlphabeticalOrder) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("fat.img");
    testsupport::image_disk::create(image, 131072);
    // The three partitions lie back to back: 2048 + 32768 = 34816, and 34816 + 32768 = 67584.
    // mkfs.vfat counts in KiB, so 16384 blocks fill 32768 sectors.
    shell(image, "printf 'label: dos\\nstart=2048,size=32768,type=6\\nstart=34816,size=32768,type=6\\n"
                 "start=67584,size=32768,type=6\\n'" + sfdisk +
                 "for o in 2048 34816 67584; do mkfs.vfat -F 16 --offset $o \"$IMG\" 16384 >/dev/null 2>&1; done\n");
    test_message_table messages;
    model_on_images model({image});
    FXQDaComputer top(nullptr);
    FXQDaBrowserIterator disks(nullptr, &top);
    ASSERT_TRUE(disks.isValid());
    std::unique_ptr<FXQDaDisk> disk(static_cast<FXQDaDisk*>(disks.current()->clone()));
    std::vector<FXuint> ids;
    // The ids are gathered in the order of the walk, so the letters below fall on the partitions
    // from first to last.
    for (FXQDaBrowserIterator it(nullptr, disk.get()); it.isValid(); it.next())
        if (auto h = static_cast<const FXQDaHolder*>(it.current()); h->kind >= DA_PRIMARY) ids.push_back(h->id);
    ASSERT_EQ(ids.size(), 3u);
    const char letters[] = {'E', 'C', 'D'};
    for (int i = 0; i < 3; ++i) {
        // Writing api_id selects the partition that the letter then goes to, so the two writes
        // can't be swapped.
        da_set(api_id, ids[i]);
        da_set(api_letter, std::uint64_t(letters[i]));
        ASSERT_EQ(da_get(api_error), 0u);
    }
    // The disk is loaded after the letters are set, since it collects them at that moment. In the
    // order of the partitions they would read "E:, C:, D:".
    disk->load();
    EXPECT_EQ(str(disk->letters), "C:, D:, E:");
}

TEST_F(DiskItemsOverImages, LoadLeavesTheModelsPosition) {
    auto ds = disks();
    auto holders = children(ds[0].get());
    // Something else stands on disk B's first holder.
    const FXuint disk_b = static_cast<FXQDaDisk*>(ds[1].get())->disk;
    da_set(api_cur_disk, disk_b);
    da_set(api_sort_disk, disk_b);
    da_set(api_holder, 0);
    da_set(api_next_disk, 0);
    // These settings make up the position: computer, disk, the disk being walked, and holder.
    // load() has to read disk A while the model stands on disk B, and must put them back
    // afterwards.
    const std::uint64_t codes[] = {api_computer, api_cur_disk, api_sort_disk, api_holder};
    std::vector<std::uint64_t> before;
    for (auto c : codes) before.push_back(da_get(std::uint32_t(c)));
    static_cast<FXQDaDisk*>(ds[0].get())->load();
    for (auto& h : holders) h->load();
    std::vector<std::uint64_t> after;
    for (auto c : codes) after.push_back(da_get(std::uint32_t(c)));
    EXPECT_EQ(before, after);
}

TEST_F(DiskItemsOverImages, AFreeAreaLoadedWhileACreateIsPreparedReadsAsThePlannedPartition) {
    auto ds = disks();
    auto holders = children(ds[0].get());
    const FXQDaHolder* last_free = nullptr;
    // Later matches overwrite earlier ones, so the last free area of the walk remains.
    for (const auto& i : holders)
        if (i->kind == DA_FREE) last_free = static_cast<const FXQDaHolder*>(i.get());
    ASSERT_NE(last_free, nullptr);
    // The create applies to the model's current object, so the free area must be selected before
    // it begins.
    last_free->makeCurrent();
    da_set(api_create, 0);
    da_set(api_fs, 0);
    da_set(api_size, 20000);
    ASSERT_EQ(da_get(api_error), 0u);
    // Confirms that an operation is prepared. Without one, load() would read a plain free area and
    // the test would check nothing.
    ASSERT_NE(da_get(api_context_op), 0u);
    const FXint kind = da_get(api_primary) ? DA_PRIMARY : DA_LOGICAL;
    // The expected figures are taken from the model's plan, not from the 20000 sectors requested,
    // so any adjustment by the model is accepted.
    const auto begin = std::uint32_t(da_get(api_full_begin)), size = std::uint32_t(da_get(api_full_size));

    std::unique_ptr<FXQDaHolder> planned(static_cast<FXQDaHolder*>(last_free->clone()));
    // The item was taken from the walk as DA_FREE, before the create. Loading it now must replace
    // its kind, first sector and size with those of the plan.
    planned->load();
    EXPECT_EQ(planned->kind, kind);
    EXPECT_EQ(planned->start, begin);
    EXPECT_EQ(planned->size, size);
}

TEST_F(DiskItemsOverImages, AFreeAreaOnAnUnsupportedDiskIsUnsupported) {
    auto ds = disks();
    auto holders = children(ds[2].get());
    int free_areas = 0;
    for (auto& i : holders) {
        auto* h = static_cast<FXQDaHolder*>(i.get());
        h->load();
        // A code of 0 means the holder is supported, so there is nothing further to check.
        if (h->unsupportedCode == 0) continue;
        EXPECT_EQ(h->unsupportedCode, 'T');
        // Partitions on this disk keep their kind even with a code set; what lies below DA_PRIMARY
        // must turn into DA_UNSUPPORTED on load.
        if (h->kind < DA_PRIMARY) {
            ++free_areas;
            EXPECT_EQ(h->kind, DA_UNSUPPORTED);
            FXWString t;
            EXPECT_TRUE(h->getText(0, t));
            EXPECT_EQ(str(t), "M977");
        }
    }
    // Guards against a walk without such an area, where the checks in the loop would not run.
    EXPECT_GT(free_areas, 0);
}

}  // namespace

namespace {

// A holder built from a scripted model, its figures set by the row.
struct holder_row {
    int kind;
    std::uint32_t size, free, number;
    bool freeKnown;
    std::uint8_t type;
    const char* column5;  // null: the caller's text stays
    const char* column10;  // null: cleared and false
    const char* column12;
    const char* column13;
};

TEST(DiskItemHolderColumns, FiguresEdgesFromOneTable) {
    test_message_table messages;
    scripted_model model;
    model.current[api_is_partition] = 1;
    model.current[api_primary] = 1;
    // With 500 of 2000 sectors free the shares are 25 and 75. With all 2000 free they are 100 and
    // "<1", because a share of 0 is shown as less than one.
    const holder_row rows[] = {
        {DA_PRIMARY, 2000, 2000, 1, true, 0x05, "5h", "100", "<1", "1"},
        {DA_PRIMARY, 2000, 0, 2, true, 0xA5, "0A5h", "<1", "100", "2"},
        {DA_LOGICAL, 2000, 500, 5, true, 0x83, "83h", "25", "75", "5"},
        {DA_LOGICAL, 2000, 500, 0, false, 0x0C, "0Ch", nullptr, nullptr, nullptr},
        // A size of 0 has no share: cleared rather than a division by 0.
        {DA_PRIMARY, 0, 0, 3, true, 0x06, "6h", nullptr, nullptr, "3"},
        {DA_FREE, 2000, 0, 0, false, 0x00, nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        FXQDaHolder h(nullptr);
        h.kind = r.kind;
        h.size = r.size;
        h.free = r.free;
        h.number = r.number;
        h.sectorSize = 512;
        h.type = r.type;
        // The item is marked as loaded, so its columns answer from the figures set here and not
        // from the scripted model.
        h.flags = DAITEM_LOADED | (r.freeKnown ? FXuint(DAITEM_FREE_KNOWN) : 0);
        // A null text stands for two outcomes: column 5 answers true and leaves the caller's text,
        // the others answer false and clear it. Starting from "caller" tells these apart.
        const auto expect = [&](FXint column, const char* text) {
            FXWString t(u"caller");
            const FXbool answered = h.getText(column, t);
            if (text) {
                EXPECT_TRUE(answered) << column << " of " << int(r.type);
                EXPECT_EQ(str(t), text) << column << " of " << int(r.type);
            } else if (column == 5) {
                EXPECT_TRUE(answered);
                EXPECT_EQ(str(t), "caller");
            } else {
                EXPECT_FALSE(answered) << column << " of " << int(r.type);
                EXPECT_TRUE(t.isEmpty()) << column << " of " << int(r.type);
            }
        };
        expect(5, r.column5);
        expect(10, r.column10);
        expect(12, r.column12);
        expect(13, r.column13);
        // When the free space is unknown, the amounts in columns 9 and 11 must be refused just
        // like the shares.
        if (!r.freeKnown) {
            expect(9, nullptr);
            expect(11, nullptr);
        }
        FXWString letter;
        EXPECT_TRUE(h.getText(4, letter));
        ASSERT_EQ(letter.length(), 1);
        // Without a drive letter the column holds one character of code 0, not an empty text.
        EXPECT_EQ(letter.charAt(0), 0);
    }
}

// Sector numbers past 2^31 are read, added and printed unsigned.
TEST(DiskItemHolderColumns, StartAndEndPastTwoToTheThirtyFirst) {
    test_message_table messages;
    scripted_model model;
    model.current[api_is_partition] = 1;
    // The figures come from the model here: the item is not marked as loaded, so getText has to
    // read them itself. The last sector, 2400002048 + 409600 - 1 = 2400411647, still fits in 32
    // unsigned bits.
    model.current[api_begin] = 2400002048u;
    model.current[api_size] = 409600;
    FXQDaHolder h(nullptr);
    FXWString t;
    EXPECT_TRUE(h.getText(14, t));
    EXPECT_EQ(str(t), "2400002048");
    EXPECT_TRUE(h.getText(15, t));
    EXPECT_EQ(str(t), "2400411647");
}

}  // namespace
