// The display list over a scripted model: weights and their divisor, the
// cursor, titles by operation, and the formatted entries.
#include <gtest/gtest.h>

#include <string>

#include "framework/FXQUserDAOperation.h"
#include "framework/operation_list.h"
#include "framework/tests/counting_operation.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/scripted_model.h"
#include "resizer/generic/kinds.h"

namespace operation_list_test {

namespace {

// Copies by explicit length, so the result does not depend on a terminator in the ICU buffer, and
// gives a type that compares directly with u"" literals.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Walks the list from head in display order and reads the weights as stored, that is after
// division by operationWeightDivisor.
std::vector<FXuint> entry_weights() {
    std::vector<FXuint> w;
    for (OperationListEntry* e = operationList.head; e; e = e->next) w.push_back(e->weight);
    return w;
}

std::vector<std::u16string> entry_texts() {
    std::vector<std::u16string> t;
    for (OperationListEntry* e = operationList.head; e; e = e->next) t.push_back(str(e->text));
    return t;
}

// Both the code and the weight sit in the first snapshot; the second stays empty, so a test that
// needs a target state has to fill it in itself.
scripted_model::operation model_op(std::uint32_t code, std::uint64_t weight) {
    return {{{api_op_code, code}, {api_op_duration, weight}}, {}};
}

// A user operation carries the same generic code whatever it does; its id travels in the second
// snapshot under api_user_property, while the weight stays in the first as for a model operation.
scripted_model::operation user_op(std::uint32_t id, std::uint64_t weight) {
    return {{{api_op_code, api_user_property}, {api_op_duration, weight}}, {{api_user_property, id}}};
}

// The expected divisor is the sum of all weights over 65535, rounded up and at least 1. For 100000
// + 50000 that is 150000 / 65535, so 3, and each weight is then divided with truncation: 33333 and
// 16666. The total is the sum of the scaled weights, 49999, not 150000 / 3, so progress counted
// entry by entry ends exactly on it. In the last row the sum needs 131075, which takes the model's
// weight of 100 down to 0.
TEST(OperationList, WeightsScaledIntoSixteenBits) {
    test_message_table table;
    struct {
        const char* name;
        std::vector<std::uint64_t> model, user;
        FXuint divisor;
        std::vector<FXuint> scaled;
        FXuint total;
    } cases[] = {
        {"nothing pending", {}, {}, 1, {}, 0},
        {"above the bound", {100000, 50000}, {}, 3, {33333, 16666}, 49999},
        {"at the bound", {65535}, {}, 1, {65535}, 65535},
        {"one above", {65536}, {}, 2, {32768}, 32768},
        // Two wipes of large disks: their weights choose the divisor too.
        {"user weights", {100}, {0xFFFFFFFF, 0xFFFFFFFF}, 131075, {0, 32767, 32767}, 65534},
    };
    // The list, divisor, total and cursor are globals. Each row therefore builds its own model,
    // checks, and clears the list before the next row starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_model model;
        for (std::uint64_t w : c.model) model.pending.push_back(model_op(api_delete, w));
        for (std::uint64_t w : c.user) model.pending.push_back(user_op(9, w));
        buildOperationList(0, false);
        EXPECT_EQ(operationWeightDivisor, c.divisor);
        EXPECT_EQ(entry_weights(), c.scaled);
        EXPECT_EQ(operationWeightTotal, c.total);
        // An entry whose weight scales to 0 still counts: the last row has three entries.
        EXPECT_EQ(operationCount, c.scaled.size());
        EXPECT_EQ(operationListIndex.load(), 0u);
        EXPECT_FALSE(model.list_mode()) << "list mode is switched off";
        clearOperationList();
    }
}

// The second argument of buildOperationList selects backup mode. The model logs its property
// changes, so the log shows the mode switched on before anything else and switched off as the very
// last step.
TEST(OperationList, BackupListsThroughItsOwnMode) {
    test_message_table table;
    scripted_model model;
    model.pending.push_back(model_op(api_backup_close, 5));
    buildOperationList(0, true);
    // Fatal on purpose: front() and back() on an empty log would be undefined, and with a single
    // change both would look at the same element.
    ASSERT_GE(model.changes.size(), 2u);
    EXPECT_EQ(model.changes.front(), (std::pair<std::uint32_t, std::uint64_t>{api_backup_op_mode, 1}));
    EXPECT_EQ(model.changes.back(), (std::pair<std::uint32_t, std::uint64_t>{api_backup_op_mode, 0}));
    // No patterns are given to the table here, so the entry shows the bare text of its own
    // pattern, which tells that a backup_close is formatted with text 481.
    EXPECT_EQ(entry_texts(), std::vector<std::u16string>{u"M481"});
    clearOperationList();
}

// Position 0 means before the first entry, with a null current pointer; entries count from 1.
// operationListWeightBefore is the sum of the weights in front of the current entry. The three
// weights add up to 60, so the divisor is 1 and they appear unscaled: positions 1, 2 and 3 give 0,
// 10 and 30.
TEST(OperationList, CursorFollowsTheEntries) {
    test_message_table table;
    scripted_model model;
    for (std::uint64_t w : {10, 20, 30}) model.pending.push_back(model_op(api_delete, w));
    buildOperationList(0, false);
    OperationListEntry* first = operationList.head;
    // The pointer is dereferenced below as first->next, so an empty list has to end the test here.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(operationListCurrent.load(), nullptr);

    previousOperationListEntry();
    EXPECT_EQ(operationListIndex.load(), 0u) << "nothing before the start";
    nextOperationListEntry();
    EXPECT_EQ(operationListIndex.load(), 1u);
    EXPECT_EQ(operationListCurrent.load(), first);
    EXPECT_EQ(operationListWeightBefore.load(), 0u);
    // Stepping back stops at entry 1; only setOperationListPosition(0) or a new build returns to
    // the state before the start.
    previousOperationListEntry();
    EXPECT_EQ(operationListIndex.load(), 1u) << "previous from the first does nothing";

    nextOperationListEntry();
    nextOperationListEntry();
    EXPECT_EQ(operationListWeightBefore.load(), 30u);
    // A step past the end must leave the weight alone as well. If it were still added, the sum
    // would read 60, as though the last entry were already done.
    nextOperationListEntry();
    EXPECT_EQ(operationListIndex.load(), 3u) << "stays on the last";
    EXPECT_EQ(operationListCurrent.load(), operationList.tail);
    EXPECT_EQ(operationListWeightBefore.load(), 30u);

    // Jumps go backwards and forwards, so the sum has to be right for the target whatever the old
    // position was: from 3 to 2 it drops from 30 to 10, and from 1 to 3 it takes in both 10 and
    // 20.
    setOperationListPosition(2);
    EXPECT_EQ(operationListIndex.load(), 2u);
    EXPECT_EQ(operationListCurrent.load(), first->next);
    EXPECT_EQ(operationListWeightBefore.load(), 10u);
    setOperationListPosition(1);
    EXPECT_EQ(operationListCurrent.load(), first);
    EXPECT_EQ(operationListWeightBefore.load(), 0u);
    setOperationListPosition(3);
    EXPECT_EQ(operationListWeightBefore.load(), 30u);
    setOperationListPosition(0);
    EXPECT_EQ(operationListIndex.load(), 0u);
    EXPECT_EQ(operationListCurrent.load(), nullptr);

    // The model still holds its three pending operations, so the second build produces the same
    // list and only the starting position differs.
    clearOperationList();
    buildOperationList(2, false);
    EXPECT_EQ(operationListIndex.load(), 2u) << "a build puts the cursor where asked";
    EXPECT_EQ(operationListWeightBefore.load(), 10u);
    clearOperationList();
}

// Titles: text n of the fixture reads "M<n>", and each form's pattern shows
// its title.
const std::map<std::uint32_t, std::u16string> title_patterns = {
    {480, u"{2}"}, {481, u"{2}"}, {482, u"{2} w{7}"}};

// Each row queues one operation and expects one entry. Argument 2 is the title in all three
// patterns; the " w" suffix appears only with pattern 482, so it also shows which form was picked.
TEST(OperationList, TitlesByOperation) {
    test_message_table table(scourwell_messages, title_patterns);
    // The engine switch belongs to no object, so the test sets it itself and does not lean on what
    // ran earlier.
    resizer::SetEngineEnabled(true);
    using values = scripted_model::values;
    // A partition of 1008-sector cylinders on disk 1.
    auto part = [](std::uint64_t begin, std::uint64_t size, values more = {}) {
        // The highest head is 15, counted from 0, and sectors run from 1 to 63, which gives 16 *
        // 63 = 1008 sectors per cylinder. The starts 1008, 2016 and 5040 are thus cylinders 1, 2
        // and 5.
        values v = {{api_disk, 1}, {api_max_head, 15}, {api_max_sect, 63}, {api_sector_size, 512},
                    {api_begin, begin}, {api_size, size}, {api_primary, 1}};
        // Assignment lets a row override a default as well as add a key: {api_primary, 0} makes
        // the partition logical and {api_disk, 2} puts it on the other disk.
        for (auto& [k, x] : more) v[k] = x;
        return v;
    };
    // first is the state before, second the state after. Most titles follow from the code alone,
    // but some depend on a value: a copy is M997 only if the second snapshot has a kind. For
    // api_context the two states are compared. Start 1008 to 5040 with size 2016 to 3024 is moved
    // and resized, M993. The same start and size on disk 2 is still a move, M992. Start 1008 to
    // 2016 with size 2016 to 1008 keeps the end at 3024 and counts as a resize, M996.
    struct {
        const char* name;
        std::uint32_t code;
        values first, second;
        const char16_t* text;
    } cases[] = {
        {"create", api_create, {}, part(1008, 2016), u"M1001"},
        {"copy_create", api_copy_create, {}, {}, u"M1001"},
        {"delete", api_delete, part(1008, 2016), {}, u"M1002"},
        {"format", api_format, {}, {}, u"M1003"},
        {"label", api_label, {}, {}, u"M1008"},
        {"letter", api_letter, {}, {}, u"M1011"},
        {"type", api_type, {}, {}, u"M1020"},
        {"hidden 2", api_hidden, {}, {{api_hidden, 2}}, u"M1005"},
        {"hidden 0", api_hidden, {}, {{api_hidden, 0}}, u"M1006"},
        {"hidden 1", api_hidden, {}, {{api_hidden, 1}}, u"M1004"},
        {"active", api_active, {}, {}, u"M981"},
        {"index", api_index, {}, {}, u"M1007"},
        {"undelete", api_undelete, {}, {}, u"M1021"},
        {"clear_disk", api_clear_disk, {}, {}, u"M988 w0"},
        {"clear_disk wiping", api_clear_disk, {{api_parameter, 1}}, {}, u"M1022 w1"},
        {"wipe of a partition", api_wipe, {{api_type, 6}}, {}, u"M1023"},
        {"wipe of free space", api_wipe, {}, {}, u"M1024"},
        {"copy_disk", api_copy_disk, {}, {}, u"M998 w0"},
        {"copy_disk from an image", api_copy_disk, {{api_computer_archive, 1}}, {}, u"M1015 w0"},
        {"copy_mbr", api_copy_mbr, {}, {}, u"M999 w0"},
        {"lba off", api_lba_flag, {}, {}, u"M1009 w0"},
        {"lba on", api_lba_flag, {}, {{api_type, 0x0C}}, u"M1010 w0"},
        {"copy with a kind", api_copy, {}, {{api_fs, 5}}, u"M997"},
        {"copy without", api_copy, {{api_fs, 5}}, {}, u"M1000"},
        {"restore with a kind", api_clone, {{api_computer_archive, 1}}, {{api_fs, 5}}, u"M1014"},
        {"restore without", api_clone, {{api_computer_archive, 1}}, {}, u"M1017"},
        {"backup_close", api_backup_close, {}, {}, u"M985"},
        {"backup_disk", api_backup_disk, {}, {}, u"M986 w0"},
        {"backup_part", api_backup_part, {}, {}, u"M987"},
        {"no title", api_flush, {}, {}, u""},
        {"resize only", api_context, part(1008, 2016, {{api_fs, 5}}), part(1008, 4032, {{api_fs, 5}}), u"M996"},
        {"to logical only", api_context, part(1008, 2016, {{api_fs, 5}}),
         part(1008, 2016, {{api_fs, 5}, {api_primary, 0}}), u"M990"},
        {"nothing visible", api_context, part(1008, 2016, {{api_fs, 5}}), part(1008, 2016, {{api_fs, 5}}), u"M989"},
        {"moved, same size", api_context, part(1008, 2016, {{api_fs, 5}}), part(5040, 2016, {{api_fs, 5}}),
         u"M992"},
        {"moved and resized", api_context, part(1008, 2016, {{api_fs, 5}}), part(5040, 3024, {{api_fs, 5}}),
         u"M993"},
        {"moved and converted", api_context, part(1008, 2016, {{api_fs, 5}}), part(5040, 2016, {{api_fs, 6}}),
         u"M994"},
        {"moved, no kind", api_context, part(1008, 2016, {{api_fs, 5}}), part(5040, 2016), u"M995"},
        {"converted in place, resized", api_context, part(1008, 2016, {{api_fs, 5}}),
         part(1008, 4032, {{api_fs, 6}}), u"M991"},
        {"converted in place", api_context, part(1008, 2016, {{api_fs, 5}}), part(1008, 2016, {{api_fs, 6}}),
         u"M990"},
        {"to another disk", api_context, part(1008, 2016, {{api_fs, 5}}),
         part(1008, 2016, {{api_fs, 5}, {api_disk, 2}}), u"M992"},
        {"start moved, end kept", api_context, part(1008, 2016, {{api_fs, 5}}), part(2016, 1008, {{api_fs, 5}}),
         u"M996"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_model model;
        // A copy of the row's snapshots, since the rows are const and the operation code still has
        // to be added to the first one.
        scripted_model::operation op{c.first, c.second};
        op.first[api_op_code] = c.code;
        model.pending.push_back(op);
        buildOperationList(0, false);
        // The row without a title expects one entry with empty text, not an empty list.
        EXPECT_EQ(entry_texts(), std::vector<std::u16string>{c.text});
        clearOperationList();
    }
}

// recover holds the same patterns and titles under its own numbers.
TEST(OperationList, RecoverNumbers) {
    // 442 to 444 are recover's numbers for the patterns 480 to 482, so all three forms again print
    // just the title.
    test_message_table table(recover_messages, {{442, u"{2}"}, {443, u"{2}"}, {444, u"{2}"}});
    scripted_model model;
    // model_op sets no type, so api_wipe gets the free space title, scourwell's 1024 and recover's
    // 966. In the same way 1001 becomes 944 for api_create.
    for (std::uint32_t code : {api_active, api_backup_close, api_create, api_clear_disk, api_wipe})
        model.pending.push_back(model_op(code, 0));
    buildOperationList(0, false);
    EXPECT_EQ(entry_texts(), (std::vector<std::u16string>{u"M927", u"M928", u"M944", u"M931", u"M966"}));
    clearOperationList();
}

// Arguments of the partition form, read back through a pattern that prints
// the ones under test.
TEST(OperationList, PartitionFormArguments) {
    test_message_table table(scourwell_messages,
                             {{480, u"{0}/{1} {2} d{3}{4}{5} [{6}|{7}|{8}] t{9} {10}{11} t{12} {13}{14}{15} "
                                    u"[{16}|{17}|{18}] [{19}|{20}|{21}] {22}{23}{24} [{25}|{26}|{27}] "
                                    u"[{28}|{29}] {30}{31} f{32}/{33}{34} [{35}|{36}]{37} r{38}/{39}{40} {41} "
                                    u"p{42} w{43}"}},
                             {{291, "ibm-850"}, {293, "UTF-8"}});
    // Needed for the type texts: type values map to kinds only while the engine is enabled.
    resizer::SetEngineEnabled(true);
    // The model passes labels as addresses stored in integers, so these arrays have to stay alive
    // until the list is built. The initialisers zero the rest of the 64 bytes.
    std::uint8_t label_a[64] = "DATA%??", label_b[64] = "<b";
    using values = scripted_model::values;
    values a = {{api_disk, 1},     {api_disk_num, 1},   {api_max_head, 15}, {api_max_sect, 63},
                {api_sector_size, 512}, {api_begin, 2048}, {api_size, 1024000}, {api_primary, 1},
                {api_fs, 5},       {api_type, 6},       {api_letter, 'C'},  {api_block, 8},
                {api_fats, 2},     {api_root_entries, 512},
                {api_label, reinterpret_cast<uintptr_t>(label_a)}};
    // Starting from a copy leaves disk, geometry, start and sector size equal, so just the values
    // overridden below can show as changed.
    values b = a;
    // With 512-byte sectors, 1024000 sectors are 500 MB, or 0.488 GB, and 4096000 are 2000 MB, or
    // 1.953 GB. Same start, new size and new kind together give title M991.
    b[api_size] = 4096000;
    b[api_fs] = 6;
    b[api_type] = 0x0C;
    // 0x7f stands for no letter and is printed as "-".
    b[api_letter] = 0x7f;
    // Block sizes are in sectors: 8 * 512 is 4 KB and 16 * 512 is 8 KB.
    b[api_block] = 16;
    b[api_fats] = 1;
    b[api_root_entries] = 0;
    b[api_label] = reinterpret_cast<uintptr_t>(label_b);
    scripted_model model;
    scripted_model::operation op{a, b};
    op.first[api_op_code] = api_context;
    op.first[api_parameter] = 7;
    model.pending.push_back(op);
    // Two fillers behind the entry under test, so that its first two arguments read 1/3 and cannot
    // be mistaken for each other.
    model.pending.push_back(model_op(api_delete, 0));
    model.pending.push_back(model_op(api_delete, 0));
    buildOperationList(0, false);
    ASSERT_EQ(operationCount, 3u);
    // 500 MB and 2 GB both in the unit chosen for 2 GB; labels from outside
    // shown as they are, "%??" included, and "<" never read as a tag.
    EXPECT_EQ(entry_texts().at(0),
              u"1/3 M991 d101 [C:|-|1] t6 FAT161 t12 FAT32 LBA11 [M488|M489|1] "
              u"[DATA%??|<lt>b|1] 101 [0.488 GB|1.953 GB|1] [4 KB|8 KB] 10 f2/11 [0 bytes|0 bytes]0 "
              u"r512/00 1 p7 w0");
    clearOperationList();
}

// A copy into free space whose target has no file system yet compares as
// if the target held the source's kind and label.
TEST(OperationList, CopyWithoutTargetKindKeepsTheSourceKind) {
    // Arguments 16 and 17 are the kinds before and after, 19 and 20 the labels, and 18 and 21
    // their change flags.
    test_message_table table(scourwell_messages, {{480, u"{2} [{16}|{17}|{18}] [{19}|{20}|{21}] {24}{30}"}},
                             {{291, "ibm-850"}, {293, "UTF-8"}});
    std::uint8_t label[64] = "SOURCE";
    scripted_model model;
    scripted_model::operation op{{{api_op_code, api_copy},
                                  {api_disk, 1},
                                  {api_fs, 5},
                                  {api_type, 6},
                                  {api_label, reinterpret_cast<uintptr_t>(label)}},
                                 {{api_disk, 1}}};
    // push_back copies, so op can be given another code below without touching the entry already
    // queued.
    model.pending.push_back(op);
    // A delete keeps each snapshot's own kind.
    op.first[api_op_code] = api_delete;
    model.pending.push_back(op);
    buildOperationList(0, false);
    // The source's kind is borrowed for the comparison only: the copy is still titled M1000, copy
    // without a kind. For the delete the empty second snapshot shows through as M494 and an empty
    // label with its flag at 1.
    EXPECT_EQ(entry_texts(), (std::vector<std::u16string>{u"M1000 [M488|M488|0] [SOURCE|SOURCE|0] 11",
                                                          u"M1002 [M488|M494|0] [SOURCE||1] 10"}));
    clearOperationList();
}

}  // namespace

}  // namespace operation_list_test
