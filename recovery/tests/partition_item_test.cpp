// Partition items and their identities over the model of a disk image made
// by sfdisk and mkfs, judged by what dactl dumps of the same disk and by
// the model's own answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/partition_texts.h"
#include "framework/tests/scripted_model.h"
#include "files/messages/message_profiles.h"
#include "recovery/FXQPartitionItem.h"
#include "resizer/generic/kinds.h"
#include "recovery/tests/list_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace partition_item_test {

namespace {

using namespace list_test;

// Checks what a partition item reads from the model, and whether an item's identity leads back to
// the same region. An item is filled by refresh from whatever object is current, so the tests
// first steer the model with da_set and then refresh. The fixture tests run over a real image and
// compare the rows with a dump that dactl makes of it, with known positions and with the model's
// answers. The later tests need no image: they compare identities directly or feed refresh with
// scripted answers.
std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// What the item reads of each holder of disk's sorted list, in that order.
std::vector<std::unique_ptr<FXQPartitionItem>> sorted_items(std::uint32_t disk) {
    // Each holder gets an item of its own, because an item that is refreshed again can keep
    // figures from the region it read before.
    std::vector<std::unique_ptr<FXQPartitionItem>> items;
    da_set(api_cur_disk, disk);
    da_set(api_sort_disk, disk);
    // Holder 0 puts the walk before the first entry. Each write of api_next_sort then moves to the
    // next holder, and 0 read back afterwards means the list is at its end, so an empty list gives
    // no items.
    da_set(api_holder, 0);
    for (;;) {
        da_set(api_next_sort, 0);
        if (da_get(api_holder) == 0) break;
        auto item = std::make_unique<FXQPartitionItem>();
        item->refresh(FALSE);
        items.push_back(std::move(item));
    }
    return items;
}

// Returns the first item that has both the sector and at least one bit of flag, or null. The
// pointer belongs to items and is good only as long as that vector keeps the item.
const FXQPartitionItem* at_begin(const std::vector<std::unique_ptr<FXQPartitionItem>>& items, std::uint32_t begin,
                                 FXuint flag) {
    for (const auto& i : items)
        if (i->begin == begin && (i->flags & flag)) return i.get();
    return nullptr;
}

// "part" and "free" lines of dactl --dump by their first sector.
struct dumped {
    std::map<std::string, std::string> fields;
};
// Feeds the script to dactl on its standard input and turns the output into a map keyed by kind
// and first sector, so a partition at sector 2048 is found under "part@2048". Other lines are
// skipped. A value ends at the first blank, and a repeated key keeps the last line.
std::map<std::string, dumped> dactl_dump(const std::string& image, const std::string& script) {
    auto r = testsupport::run_command({testsupport::tool_path("dactl"), "--disk", image, "--dump", "--quiet", "-"},
                                      script);
    EXPECT_EQ(r.status, 0) << r.out;
    std::map<std::string, dumped> out;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) {
        const auto m = testsupport::whole_match(l, "^(part|free) (.*)$");
        if (!m) continue;
        dumped d;
        for (const auto& field : testsupport::all_matches((*m)[2], "(\\w+)=(\\S+)"))
            d.fields[field[1]] = field[2];
        out[(*m)[1] + "@" + d.fields["begin"]] = d;
    }
    return out;
}

struct ItemsOfTheFixture : testing::Test {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    test_message_table messages{recover_messages};
    // Declared last and so destroyed first: the model lets go of the image before the temporary
    // directory that holds it goes away.
    std::unique_ptr<model_on_images> model;

    void SetUp() override {
        // The image has to be complete before the model is built over it.
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        // The logical ext2 hidden, as a pending change.
        da_set(api_disk_num, 1);
        da_set(api_current, 5);
        da_set(api_hidden, 1);
        // A fatal failure in SetUp keeps the test body from running, so no test judges rows that
        // lack the hidden change.
        ASSERT_EQ(da_get(api_error), 0u);
    }
};

TEST_F(ItemsOfTheFixture, EachRowCopiesWhatTheModelAndDactlSay) {
    // dactl runs as a process of its own over the image and cannot see a change pending in this
    // process, so it is given the same hide command as SetUp made.
    const auto dump = dactl_dump(image, "disk_num 1 current 5 hidden 1\n");
    const std::uint32_t disk = disk_at(1);
    const auto items = sorted_items(disk);
    ASSERT_FALSE(items.empty());
    std::size_t matched = 0;
    for (const auto& item : items) {
        // The dump map holds partitions and free areas only, so a table row would have no partner
        // there.
        if (item->flags & PI_TABLE) continue;
        const bool part = item->flags & PI_PARTITION;
        const std::string key = std::string(part ? "part" : "free") + "@" + std::to_string(item->begin);
        auto it = dump.find(key);
        ASSERT_NE(it, dump.end()) << key;
        const auto& f = it->second.fields;
        SCOPED_TRACE(key);
        EXPECT_EQ(std::to_string(item->size), f.at("size"));
        EXPECT_EQ(item->disk, disk);
        if (part) {
            char type[8];
            std::snprintf(type, sizeof type, "0x%02x", unsigned(item->type));
            EXPECT_EQ(type, f.at("type"));
            EXPECT_EQ(std::to_string(item->fsKind), f.at("fs"));
            EXPECT_EQ(std::to_string(item->number), f.at("number"));
            EXPECT_EQ(std::to_string(item->id), f.at("id"));
            EXPECT_EQ((item->flags & PI_ACTIVE) != 0, f.at("active") == "1");
            EXPECT_EQ((item->flags & PI_HIDDEN) != 0, f.at("hidden") == "1");
            // An item without a letter holds 0, which the dump writes as a dash.
            EXPECT_EQ(item->letter ? std::string(1, char(item->letter)) : "-", f.at("letter"));
        }
        ++matched;
    }
    // The loop shows that each row is in the dump; the equal count shows the reverse, that no
    // dumped region lacks a row.
    EXPECT_EQ(matched, dump.size()) << "every dumped region has its row";
}

TEST_F(ItemsOfTheFixture, FlagsLabelsAndFreeAreasOfTheRows) {
    const auto items = sorted_items(disk_at(1));
    const FXQPartitionItem* fat = at_begin(items, fat_begin, PI_PARTITION);
    ASSERT_TRUE(fat);
    // The mask also names the hidden and free bits, so the comparison demands that these two are
    // clear as well as that the others are set.
    EXPECT_EQ(fat->flags & (PI_PARTITION | PI_ACTIVE | PI_PRIMARY | PI_FREE_KNOWN | PI_HIDDEN | PI_FREE),
              PI_PARTITION | PI_ACTIVE | PI_PRIMARY | PI_FREE_KNOWN);
    EXPECT_EQ(fat->letter, u'C');
    EXPECT_EQ(str(fat->label), u"BOOTVOL");
    EXPECT_EQ(fat->sectorSize, 512u);
    EXPECT_GT(fat->used, 0u);
    EXPECT_LT(fat->used, fat_size);
    EXPECT_TRUE(fat->describesPartition());

    const FXQPartitionItem* ext2 = at_begin(items, ext2_begin, PI_PARTITION);
    ASSERT_TRUE(ext2);
    // Of the three bits only hidden may be set; a clear primary bit is what marks this one as
    // logical.
    EXPECT_EQ(ext2->flags & (PI_PRIMARY | PI_HIDDEN | PI_ACTIVE), PI_HIDDEN);
    EXPECT_EQ(ext2->letter, 0);
    EXPECT_EQ(str(ext2->label), u"linuxvol");

    const FXQPartitionItem* free_area = nullptr;
    // The sector is not a fixed one, so the search takes a free area behind the start of the swap
    // partition; with several, the last in list order wins.
    for (const auto& i : items)
        if ((i->flags & PI_FREE) && i->begin > swap_begin) free_area = i.get();
    ASSERT_TRUE(free_area);
    EXPECT_FALSE(free_area->flags & (PI_PARTITION | PI_TABLE));
    EXPECT_EQ(free_area->id, 0u);
    EXPECT_TRUE(free_area->label.isEmpty());
    EXPECT_EQ(free_area->used, 0u) << "a free area never reads the used figure";
    EXPECT_EQ(str(free_area->typeText()), u"M1324");

    const FXQPartitionItem* extended = nullptr;
    // The MBR row is a table too and has to be ruled out to reach the extended one.
    for (const auto& i : items)
        if ((i->flags & PI_TABLE) && !(i->flags & PI_MBR) && i->begin == extended_begin) extended = i.get();
    ASSERT_TRUE(extended) << "the extended table is a row of the sorted list";
    EXPECT_FALSE(extended->flags & (PI_PARTITION | PI_FREE));
    EXPECT_FALSE(extended->describesPartition());
    EXPECT_EQ(str(extended->typeText()), str(partitionTypeName(0x05)));
}

// One item is refreshed twice on purpose. The second refresh clears the id and the letter but
// leaves the used figure of the FAT partition in place, so used means nothing unless the flags say
// partition. A fresh item reads 0 there instead.
TEST_F(ItemsOfTheFixture, AFreeAreaKeepsThePartitionFiguresAnItemReadBefore) {
    const std::uint32_t disk = disk_at(1);
    FXQPartitionItem item;
    ASSERT_TRUE(select_sorted(disk, fat_begin));
    item.refresh(FALSE);
    const FXuint used = item.used;
    ASSERT_TRUE(select_sorted(disk, free_begin));
    item.refresh(FALSE);
    EXPECT_EQ(item.flags & (PI_FREE | PI_PARTITION), PI_FREE);
    EXPECT_EQ(item.id, 0u);
    EXPECT_EQ(item.used, used);
    EXPECT_EQ(item.letter, 0);
    EXPECT_EQ(item.begin, free_begin);
}

// Right after a hit of the search the trial creation stands at the find:
// the item reads the partition the model would create, not the free area.
TEST_F(ItemsOfTheFixture, TheTrialCreationAtAFindReadsThePartitionToBe) {
    const std::uint32_t disk = disk_at(1);
    da_set(api_tmp, 1);
    da_set(api_create, 0);
    da_set(api_undelete, 1);
    da_set(api_disk, disk);
    da_set(api_begin, lost_begin);
    ASSERT_EQ(da_get(api_error), 0u);
    FXQPartitionItem item;
    item.refresh(FALSE);
    EXPECT_TRUE(item.describesPartition());
    EXPECT_EQ(item.fsKind, FXint(resizer::kKindFAT16));
    EXPECT_EQ(item.begin, lost_begin);
    EXPECT_EQ(item.size, std::uint32_t(da_get(api_size)));
    // The partition to be may be larger than the file system found in it, so only the lower bound
    // is fixed.
    EXPECT_GE(item.size, lost_size) << "the file system fits the partition to be";
    EXPECT_EQ(str(item.label), u"LOSTVOL");
    EXPECT_EQ(str(item.typeText()), str(partitionTypeText(item.type, item.fsKind)));
    da_set(api_flush, 0);
}

TEST_F(ItemsOfTheFixture, IdentitiesFindTheirRegionsAgain) {
    const std::uint32_t disk = disk_at(1);
    const auto items = sorted_items(disk);
    for (const auto& item : items) {
        SCOPED_TRACE(item->begin);
        std::unique_ptr<FXQPartitionItemId> id(
            newPartitionItemId(item->describesPartition(), item->id, item->disk, item->begin));
        // Clearing the holder first makes sure that the region selected in the previous round
        // cannot pass for a hit of this one.
        da_set(api_cur_disk, disk);
        da_set(api_holder, 0);
        id->selectInModel();
        ASSERT_NE(da_get(api_holder), 0u);
        EXPECT_EQ(std::uint32_t(da_get(api_begin)), item->begin);
        // Built from the model's current object, this closes the circle: row to identity, identity
        // to model, model back to an equal identity.
        const FXQPartitionItemId again(FXQPartitionItemId::from_model);
        EXPECT_TRUE(again.equals(*id)) << "the identity of the current object is the row's";
    }
    // A free area that is gone: nothing is current on its disk.
    const FXQPartitionItemId gone(FALSE, free_begin + 1, disk);
    gone.selectInModel();
    EXPECT_EQ(da_get(api_holder), 0u);
    EXPECT_EQ(da_get(api_cur_disk), disk);
}

// The identities compare by kind, disk, key and partition-ness together.
TEST(PartitionItemId, EqualOnlyInEveryPart) {
    // The arguments are partition or not, the key and the disk. Each unequal case below changes
    // just one of them.
    const FXQPartitionItemId partition(TRUE, 2048, 3);
    struct {
        const char* name;
        FXQPartitionItemId other;
        bool equal;
    } cases[] = {
        {"the same", FXQPartitionItemId(TRUE, 2048, 3), true},
        {"a free area at that sector", FXQPartitionItemId(FALSE, 2048, 3), false},
        {"the same key on another disk", FXQPartitionItemId(TRUE, 2048, 4), false},
        {"another key", FXQPartitionItemId(TRUE, 2049, 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(partition.equals(c.other)), c.equal);
        // Asked both ways round, so that equality cannot depend on which side is the caller.
        EXPECT_EQ(bool(c.other.equals(partition)), c.equal);
    }
    // It has the same key, 2048, so only the kind can tell the two apart.
    const FXQListViewItemId plain(2048);
    EXPECT_FALSE(partition.equals(plain));
    EXPECT_FALSE(plain.equals(partition)) << "a list-view identity of kind 0 never equals one of kind 1";
    // The same id and sector go into both calls: a free area takes the sector, 2048, as its key,
    // and a partition takes its id, 77.
    std::unique_ptr<FXQPartitionItemId> free_id(newPartitionItemId(FALSE, 77, 3, 2048));
    EXPECT_EQ(free_id->key(), 2048u);
    std::unique_ptr<FXQPartitionItemId> part_id(newPartitionItemId(TRUE, 77, 3, 2048));
    EXPECT_EQ(part_id->key(), 77u);
}

// What the item makes of single answers of the model.
TEST(PartitionItem, LettersAndTypeTextsFromTheModelsAnswers) {
    test_message_table messages{recover_messages};
    // Some rows sit at an edge. '@' is 0x40, just below 'A'; 0x4300 has a 'C' only in its high
    // byte, so it gives no letter; 0x155 must count as 0x55. The MBR row also carries the code
    // 0x42 but expects M830 and not M741, so being the MBR goes before the unsupported code.
    struct {
        const char* name;
        scripted_model::values values;
        FXwchar letter;
        std::u16string type_text;
    } cases[] = {
        {"letter none", {{api_holder, 1}, {api_letter, 0x7F}, {api_is_partition, 1}}, 0, u""},
        {"letter below A", {{api_holder, 1}, {api_letter, '@'}, {api_is_free, 1}}, 0, u"M1324"},
        {"letter D", {{api_holder, 1}, {api_letter, 'D'}, {api_is_free, 1}}, u'D', u"M1324"},
        {"letter in the high byte only", {{api_holder, 1}, {api_letter, 0x4300}, {api_is_free, 1}}, 0, u"M1324"},
        {"the MBR table", {{api_holder, 1}, {api_is_mbr, 1}, {api_is_table, 1}, {api_disk_unsup, 0x42}}, 0, u"M830"},
        {"unsupported 0x42", {{api_holder, 1}, {api_disk_unsup, 0x42}, {api_is_partition, 1}}, 0, u"M741"},
        {"unsupported 0x44", {{api_holder, 1}, {api_disk_unsup, 0x44}, {api_is_free, 1}}, 0, u"M464"},
        {"unsupported 0x54", {{api_holder, 1}, {api_disk_unsup, 0x54}, {api_is_table, 1}}, 0, u"M925"},
        {"unsupported 0x55", {{api_holder, 1}, {api_disk_unsup, 0x155}}, 0, u"M396"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and a new item in each round keep the answers of one case out of the next.
        scripted_model model;
        model.current = c.values;
        FXQPartitionItem item;
        item.refresh(FALSE);
        EXPECT_EQ(item.letter, c.letter);
        if (!c.type_text.empty()) {
            EXPECT_EQ(str(item.typeText()), c.type_text);
        }
    }
    // No holder current: the pending creation's partition, named by its kind.
    {
        scripted_model model;
        // No holder is given, and api_is_partition is even 0, yet the item has to describe a
        // partition: without a holder the pending creation decides, not that answer.
        model.current = {{api_fs, 5}, {api_is_partition, 0}, {api_id, 9}, {api_type, 0x06}};
        FXQPartitionItem pending;
        pending.refresh(FALSE);
        EXPECT_TRUE(pending.describesPartition());
        EXPECT_EQ(pending.id, 9u);
        EXPECT_EQ(str(pending.typeText()), std::u16string(partitionKindText(5, 16)));
        EXPECT_FALSE(pending.flags & PI_FREE);
    }
    // A partition's type text is the partition-type text; a table's the type's name.
    scripted_model model;
    model.current = {{api_holder, 1}, {api_is_partition, 1}, {api_type, 0x83}, {api_fs, 3}};
    FXQPartitionItem part;
    part.refresh(FALSE);
    EXPECT_EQ(str(part.typeText()), str(partitionTypeText(0x83, 3)));
    // Replaces the whole set of answers, so the partition flag and the file system of the step
    // before are gone.
    model.current = {{api_holder, 1}, {api_is_table, 1}, {api_type, 0x0F}};
    FXQPartitionItem table;
    table.refresh(FALSE);
    EXPECT_EQ(str(table.typeText()), str(partitionTypeName(0x0F)));
    EXPECT_FALSE(table.describesPartition());
}

}  // namespace

}  // namespace partition_item_test
