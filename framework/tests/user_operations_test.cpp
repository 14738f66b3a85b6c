// The registry of user operations, alone and as the partition model drives
// it through its user-property hooks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "diskmodel/diskmodel.h"
#include "diskmodel/tests/api_fixture.h"
#include "framework/FXQUserDAOperation.h"
#include "framework/operation_list.h"
#include "framework/tests/counting_operation.h"
#include "framework/tests/framework_test_messages.h"

namespace user_operations_test {

namespace {

// Registers operations by constructing them, then finds, weighs, runs and deletes them by ID or by
// history serial. Later tests install hooks through which the disk model does the same: it asks
// for a weight when a property is queued, runs the operation at commit and releases it by serial.
// The registry and the counters of counting_operation are shared by all tests, so a test has to
// leave the registry empty for the next one to count IDs from 1, and resets runs before relying on
// it.
std::u16string str(const icu::UnicodeString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Keeps the registry's own order, so that a comparison checks the order as well as the IDs.
std::vector<FXuint> registered_ids() {
    std::vector<FXuint> ids;
    for (FXQUserDAOperation* op : userOperations()) ids.push_back(op->id);
    return ids;
}

TEST(UserOperations, IdsAreTheLowestFreeFromOne) {
    auto* a = new counting_operation;
    auto* b = new counting_operation;
    auto* c = new counting_operation;
    EXPECT_EQ(a->id, 1u);
    EXPECT_EQ(b->id, 2u);
    EXPECT_EQ(c->id, 3u);
    // Serial 0 means that none has been stored yet.
    EXPECT_EQ(a->historySerial, 0u);

    // Deleting an operation also takes it out of the registry and frees its ID.
    delete b;
    EXPECT_EQ(registered_ids(), (std::vector<FXuint>{1, 3}));
    // The search gives an iterator, which may only be dereferenced when it is not end().
    EXPECT_EQ(*findUserOperation(3), c);
    EXPECT_EQ(findUserOperation(2), userOperations().end());

    // The gap at 2 is filled first; the next operation finds 1 to 3 taken and gets 4.
    auto* d = new counting_operation;
    EXPECT_EQ(d->id, 2u);
    EXPECT_EQ(registered_ids(), (std::vector<FXuint>{1, 3, 2})) << "appended in registration order";
    auto* e = new counting_operation;
    EXPECT_EQ(e->id, 4u);

    deleteAllUserOperations();
    EXPECT_TRUE(userOperations().empty());
    EXPECT_EQ(counting_operation::live, 0) << "deleted through the subclass's destructor";
}

TEST(UserOperations, ReleaseBySerialDeletesTheFirstHolderOnly) {
    auto* a = new counting_operation;
    auto* b = new counting_operation;
    auto* c = new counting_operation;
    a->historySerial = 7;
    b->historySerial = 9;
    c->historySerial = 9;

    releaseUserOperation(8);
    EXPECT_EQ(registered_ids(), (std::vector<FXuint>{1, 2, 3})) << "no operation holds 8";
    releaseUserOperation(9);
    // Both b and c hold 9; b was registered first and goes, so the next search for 9 finds c.
    EXPECT_EQ(registered_ids(), (std::vector<FXuint>{1, 3}));
    EXPECT_EQ(findUserOperationBySerial(9), c);
    EXPECT_EQ(findUserOperationBySerial(8), nullptr);
    releaseUserOperation(7);
    EXPECT_EQ(registered_ids(), (std::vector<FXuint>{3}));

    // An operation whose serial was never stored is never released.
    auto* unrecorded = new counting_operation;
    // Releasing 0 must do nothing, since every operation without a stored serial holds that value.
    releaseUserOperation(0);
    EXPECT_EQ(*findUserOperation(unrecorded->id), unrecorded);
    deleteAllUserOperations();
    EXPECT_EQ(counting_operation::live, 0);
}

// What the program leaves registered is deleted at exit, through the
// subclass's destructor.
struct reporting_operation : FXQUserDAOperation {
    // The ID can still be read here, as a derived destructor runs before its base's.
    ~reporting_operation() override { std::fprintf(stderr, "operation %u deleted\n", id); }
};

TEST(UserOperations, LeftoversAreDeletedAtExit) {
    // The block runs in a child process, so its operations never enter this process's registry.
    // The expected IDs 1 and 2 need that registry to be empty when the child starts, and the text
    // also checks that deletion follows the order of registration.
    EXPECT_EXIT(
        {
            new reporting_operation;
            new reporting_operation;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "operation 1 deleted\noperation 2 deleted");
}

TEST(UserOperations, ApplyAndWeightByIdAnswerForMissingIds) {
    auto* op = new counting_operation(1234);
    // The last argument makes the operation answer false when it is run.
    auto* refusing = new counting_operation(5, u"", false);
    counting_operation::runs = 0;
    FXuint weight = 0;
    recordUserOperationWeight(op->id, &weight);
    EXPECT_EQ(weight, 1234u);
    // Cleared so that the 1234 from the first call cannot pass for an answer to the missing ID.
    weight = 0;
    recordUserOperationWeight(99, &weight);
    EXPECT_EQ(weight, 0u);

    EXPECT_TRUE(applyUserOperation(op->id));
    EXPECT_FALSE(applyUserOperation(refusing->id));
    EXPECT_FALSE(applyUserOperation(99));
    // The refusing operation did run and is counted; the missing ID ran nothing.
    EXPECT_EQ(counting_operation::runs, 2);
    deleteAllUserOperations();
}

// The disk application's callbacks, as plain test hooks.
bool apply_hook(uint32_t, uint32_t, uint32_t* id) { return applyUserOperation(*id); }
void release_hook(uint32_t serial) { releaseUserOperation(serial); }
// The model hands over the property's ID and gets the weight back through extra;
// listed_user_weights later reads it as the duration.
void record_hook(uint32_t, uint32_t*, uint32_t*, uint32_t* id, uint32_t* extra) {
    recordUserOperationWeight(*id, extra);
}

// The members read the current hooks before the constructor's body replaces them, so the
// destructor can put them back even when an assertion ends the test early.
struct user_property_hooks {
    user_property_apply_fn apply = user_property_apply_hook_get();
    user_property_release_fn release = user_property_release_hook_get();
    user_property_record_fn record = user_property_record_hook_get();
    user_property_hooks() {
        user_property_apply_hook_set(apply_hook);
        user_property_release_hook_set(release_hook);
        user_property_record_hook_set(record_hook);
    }
    ~user_property_hooks() {
        user_property_apply_hook_set(apply);
        user_property_release_hook_set(release);
        user_property_record_hook_set(record);
    }
};

// The weights of the model's pending operations of code user_property.
std::vector<uint32_t> listed_user_weights() {
    std::vector<uint32_t> weights;
    // The walk over the pending operations happens in this mode, which is set back to 0 at the
    // end.
    da_set(api_op_mode, 1);
    // Setting 0 goes to the first operation and 1 to the next; reading 0 ends the walk.
    for (da_set(api_op_next, 0); da_get(api_op_next); da_set(api_op_next, 1))
        if (da_get(api_op_code) == api_user_property) weights.push_back(uint32_t(da_get(api_op_duration)));
    da_set(api_op_mode, 0);
    return weights;
}

// A constant at namespace level, because the test passes its address as a plain integer and the
// array has to be there for as long as that is used.
const char16_t wipe_step[] = u"wipe";

TEST(UserOperations, TheModelListsRunsAndDropsThem) {
    counting_operation::runs = 0;
    api_test::rig rig;
    user_property_hooks hooks;
    da_start(start_record);
    da_set(api_disk_num, 1);
    da_set(api_op_mark, reinterpret_cast<uintptr_t>(wipe_step));
    auto* op = new counting_operation(1000);
    // The model knows the operation by its ID alone and answers with the serial of its own record.
    uint32_t serial = uint32_t(da_set(api_user_property, op->id));
    ASSERT_GE(serial, 1u);
    // Ties the operation to that record. Releasing goes by serial, so without this the commit
    // would leave the operation registered.
    op->historySerial = serial;

    da_set(api_tmp, 1);
    EXPECT_EQ(listed_user_weights(), std::vector<uint32_t>{1000});

    da_undo_redo(false, false, 0);
    EXPECT_EQ(counting_operation::live, 1) << "undo keeps the record and the operation";
    EXPECT_EQ(listed_user_weights(), std::vector<uint32_t>{});
    da_undo_redo(true, false, 0);
    EXPECT_EQ(listed_user_weights(), std::vector<uint32_t>{1000});
    // Listing, undo and redo only move the record; apply is left to the commit.
    EXPECT_EQ(counting_operation::runs, 0);

    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(counting_operation::runs, 1);
    // The pointer op is no longer valid from here on.
    EXPECT_EQ(counting_operation::live, 0) << "deleted when the commit dropped its record";
    EXPECT_TRUE(userOperations().empty());
}

TEST(UserOperations, AnIdWithoutOperationFailsTheCommit) {
    counting_operation::runs = 0;
    api_test::rig rig;
    user_property_hooks hooks;
    da_start(start_record);
    da_set(api_disk_num, 1);
    auto* kept = new counting_operation(10);  // never queued: its serial stays 0
    // The model takes the unknown ID without complaint; it shows first as a weight of 0 and then
    // as a failed commit, because applyUserOperation answers false.
    ASSERT_GE(da_set(api_user_property, 42), 1u);
    da_set(api_tmp, 1);
    EXPECT_EQ(listed_user_weights(), std::vector<uint32_t>{0});
    {
        // The replaced message prints its third argument alone between brackets, so an empty title
        // shows as [].
        test_message_table table(scourwell_messages, {{481, u"[{2}]"}});
        buildOperationList(0, false);
        ASSERT_EQ(operationCount, 1u);
        EXPECT_EQ(str(operationList.head->text), u"[]") << "no operation, no title";
        clearOperationList();
    }
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_property_refused));
    EXPECT_EQ(counting_operation::runs, 0);
    // The failed record's serial is not 0, so releasing it cannot touch an operation that was
    // never queued.
    EXPECT_EQ(*findUserOperation(kept->id), kept) << "released only by deleteAllUserOperations";
    da_stop();
    deleteAllUserOperations();
    EXPECT_EQ(counting_operation::live, 0);
}

}  // namespace

}  // namespace user_operations_test
