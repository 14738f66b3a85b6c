// The display list and the labels over the real model, on image files that
// stand as the machine's disks, judged by the outside tools.
#include <gtest/gtest.h>

#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/tests/api_fixture.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/operation_list.h"
#include "framework/partition_texts.h"
#include "framework/tests/counting_operation.h"
#include "framework/tests/framework_test_messages.h"
#include "tools/testsupport/command.h"

namespace {

// The length is passed along because ICU does not promise a terminating null in this buffer.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

std::vector<std::u16string> entry_texts() {
    std::vector<std::u16string> t;
    for (OperationListEntry* e = operationList.head; e; e = e->next) t.push_back(str(e->text));
    return t;
}

// The partition table as text from an outside tool, so two states of an image can be compared as
// strings.
std::string sfdisk_dump(const std::string& image) {
    return testsupport::run_command({"sfdisk", "-d", image}).out;
}

// Stands in for the application's own hook: it passes the id on to the registry, which writes the
// operation's weight into extra. The two copy arguments are not used.
void record_hook(uint32_t, uint32_t*, uint32_t*, uint32_t* id, uint32_t* extra) {
    recordUserOperationWeight(*id, extra);
}

TEST(DisplayList, PendingOperationsOfAnImageDisk) {
    // The formats show position, count and title. In the list below, 480 titles the model's own
    // operations and 481 the user operation, so the number tells which kind an entry was taken
    // for.
    test_message_table table(scourwell_messages, {{481, u"M481 {0}/{1} {2}"}, {480, u"M480 {0}/{1} {2}"}});
    api_test::rig rig({"label: dos\n"});
    user_property_record_fn saved = user_property_record_hook_get();
    user_property_record_hook_set(record_hook);
    const std::string before = sfdisk_dump(rig.images[0]);
    da_start(start_record);

    // Three operations are queued: a new primary partition, its format and a user operation. The
    // first two are each closed by a flush and checked for errors before the next begins.
    da_set(api_disk_num, 1);
    da_set(api_create, 0);
    da_set(api_primary, 1);
    da_set(api_fs, 5);
    da_set(api_size, 20480);
    da_set(api_flush, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_current, 1);
    da_set(api_format, 0);
    da_set(api_fs, 5);
    da_set(api_flush, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    auto* op = new counting_operation(1000, u"Test op");
    // The model answers with the serial of its history entry, which the operation has to carry
    // before the list is built.
    op->historySerial = uint32_t(da_set(api_user_property, op->id));
    ASSERT_GE(op->historySerial, 1u);

    // A value to recognise: building the list must leave api_tmp as it was, which is checked
    // further down.
    da_set(api_tmp, 1);
    buildOperationList(0, false);
    std::vector<std::u16string> texts = entry_texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], u"M480 1/3 M1001");
    EXPECT_EQ(texts[1], u"M480 2/3 M1003");
    EXPECT_EQ(texts[2], u"M481 3/3 Test op");
    EXPECT_EQ(operationCount, 3u);
    // The weight 1000 went into the model through record_hook and comes back scaled down by the
    // divisor.
    EXPECT_EQ(operationList.tail->weight, 1000u / operationWeightDivisor);
    EXPECT_EQ(da_get(api_op_mode), 0u) << "list mode is switched off";
    EXPECT_EQ(da_get(api_tmp), 1u);
    EXPECT_EQ(sfdisk_dump(rig.images[0]), before) << "building the list writes nothing";
    clearOperationList();

    // The model is stopped before the operations it refers to are deleted, and the earlier hook is
    // put back last.
    da_stop();
    deleteAllUserOperations();
    user_property_record_hook_set(saved);
}

// The title of each kind of planned operation, as the model lists it. The
// fixture: two primaries (type 6, bootable; type 83), then an extended
// partition with logicals 5 (type b) and 6 (type 82).
TEST(DisplayList, TitlesOfPlannedOperations) {
    // Here the formats reduce an entry to its title. Only 482 adds argument 7, which the two
    // disk-clearing rows show as w0 and w1.
    test_message_table table(scourwell_messages, {{480, u"{2}"}, {481, u"{2}"}, {482, u"{2} w{7}"}});
    api_test::rig rig;
    struct {
        const char* name;
        std::uint32_t partition;  // 0: the disk alone
        std::vector<std::pair<std::uint32_t, std::uint64_t>> calls;
        std::vector<std::u16string> texts;
    } cases[] = {
        {"delete", 2, {{api_delete, 0}}, {u"M1002"}},
        {"active", 2, {{api_active, 1}}, {u"M981"}},
        {"hide", 1, {{api_hidden, 1}}, {u"M1004"}},
        {"type", 2, {{api_type, 0x82}}, {u"M1020"}},
        {"letter", 1, {{api_letter, 'G'}}, {u"M1011"}},
        {"wipe of a partition", 5, {{api_wipe, 1}}, {u"M1023"}},
        {"clear the disk", 0, {{api_clear_disk, 0}}, {u"M988 w0"}},
        {"clear the disk wiping", 0, {{api_clear_disk, 1}}, {u"M1022 w1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a start and a stop of its own, so its list holds nothing of the case
        // before. The change is not flushed; it is listed as it stands.
        da_start(start_record);
        if (c.partition)
            api_test::rig::select_partition(c.partition);
        else
            da_set(api_disk_num, 1);
        for (auto [code, value] : c.calls) da_set(code, value);
        ASSERT_EQ(da_get(api_error), 0u);
        da_set(api_tmp, 1);
        buildOperationList(0, false);
        EXPECT_EQ(entry_texts(), c.texts);
        clearOperationList();
        da_stop();
    }
}

}  // namespace
