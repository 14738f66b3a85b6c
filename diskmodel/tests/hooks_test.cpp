/*
 * Checks the hook layer: functions that forward to an installed callback, or answer with a default
 * when none is set. The first test pins the defaults, the second runs each setter and getter pair
 * through one template, and the third installs callbacks, calls through them and removes them
 * again. The hooks are shared by the whole process, so a test here must leave them null for the
 * next one to hold.
 */
#include "diskmodel/api/hooks.h"

#include <gtest/gtest.h>

namespace {

void f_void() {}
void f_phase(uint32_t, uint8_t, uint32_t, uint32_t) {}
void f_u32(uint32_t) {}
// The stubs' answers (77, false, 9, 5, 6) differ from the defaults, so a call that missed its stub
// would show.
uint32_t f_error(uint32_t, uint32_t, uint32_t, uint8_t, const char*, uint8_t) { return 77; }
void f_progress(uint32_t, uint32_t) {}
bool f_apply(uint32_t, uint32_t, uint32_t*) { return false; }
void f_record(uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t* extra) { *extra = 9; }
uint32_t f_io(uint32_t, uint32_t, uint32_t) { return 5; }
uint32_t f_lock(uint32_t, uint32_t, const char*) { return 6; }
void f_lock_progress(uint32_t, uint32_t, uint32_t) {}

// Each hook: install, read back, uninstall with null.
template <class Fn>
void check_get_set(Fn (*get)(), void (*set)(Fn), Fn fn) {
    // Needs a hook that nobody left installed; the closing null keeps that true for the next test.
    EXPECT_EQ(get(), nullptr);
    set(fn);
    EXPECT_EQ(get(), fn);
    set(nullptr);
    EXPECT_EQ(get(), nullptr);
}

}  // namespace

TEST(Hooks, UnsetHooksGiveTheirDefaults) {
    EXPECT_EQ(io_error_hook(1, 2, 3), 1u);
    EXPECT_EQ(lock_query(1, 0, "users"), 1u);
    EXPECT_TRUE(user_property_apply(1, 2, nullptr));
    EXPECT_EQ(error_report(1, 2, 3, 4, "text", 0), 0u);
    // Without a hook the last argument decides the answer: 0 gives 0 and 1 gives 1.
    EXPECT_EQ(error_report(1, 2, 3, 4, "text", 1), 1u);
    // Starts at a value that is not the default, which proves that the call writes 0 instead of
    // leaving the variable alone. The other three output pointers may be null here.
    uint32_t extra = 123;
    user_property_record(1, nullptr, nullptr, nullptr, &extra);
    EXPECT_EQ(extra, 0u);
    // The ones without an answer do nothing.
    backup_finish();
    phase_progress(1, 0, 1, 2);
    operation_notice(2);
    progress(1, 2);
    unmount(0);
    user_property_release(1);
    lock_progress(0, 1, 1);
    volumes_changed();
    ASSERT_NE(hook_counters(), nullptr);
    EXPECT_EQ(hook_counters()->done, 0u);
    EXPECT_EQ(hook_counters()->total, 0u);
    // Repeated calls give the same object, so counts written through one pointer are seen through
    // the next; the lock counters are a separate object.
    EXPECT_EQ(hook_counters(), hook_counters());
    EXPECT_NE(lock_counters(), hook_counters());
}

TEST(Hooks, EachSetterInstallsWhatItsGetterAnswers) {
    check_get_set(backup_finish_hook_get, backup_finish_hook_set, &f_void);
    check_get_set(phase_progress_hook_get, phase_progress_hook_set, &f_phase);
    check_get_set(operation_notice_hook_get, operation_notice_hook_set, &f_u32);
    check_get_set(error_report_hook_get, error_report_hook_set, &f_error);
    check_get_set(progress_hook_get, progress_hook_set, &f_progress);
    check_get_set(unmount_hook_get, unmount_hook_set, &f_u32);
    check_get_set(user_property_apply_hook_get, user_property_apply_hook_set, &f_apply);
    check_get_set(user_property_release_hook_get, user_property_release_hook_set, &f_u32);
    check_get_set(user_property_record_hook_get, user_property_record_hook_set, &f_record);
    check_get_set(io_error_hook_get, io_error_hook_set, &f_io);
    check_get_set(lock_query_hook_get, lock_query_hook_set, &f_lock);
    check_get_set(lock_progress_hook_get, lock_progress_hook_set, &f_lock_progress);
    check_get_set(volumes_changed_hook_get, volumes_changed_hook_set, &f_void);
}

TEST(Hooks, InstalledHooksAnswerAndNullRestoresTheDefault) {
    io_error_hook_set(f_io);
    lock_query_hook_set(f_lock);
    user_property_apply_hook_set(f_apply);
    error_report_hook_set(f_error);
    user_property_record_hook_set(f_record);
    EXPECT_EQ(io_error_hook(1, 2, 3), 5u);
    EXPECT_EQ(lock_query(1, 0, ""), 6u);
    EXPECT_FALSE(user_property_apply(1, 2, nullptr));
    EXPECT_EQ(error_report(0, 0, 0, 0, "", 1), 77u);
    uint32_t extra = 0;
    user_property_record(1, nullptr, nullptr, nullptr, &extra);
    EXPECT_EQ(extra, 9u);

    // Null brings the default back, and it also keeps these stubs from answering in tests that run
    // later in the same process.
    io_error_hook_set(nullptr);
    lock_query_hook_set(nullptr);
    user_property_apply_hook_set(nullptr);
    error_report_hook_set(nullptr);
    user_property_record_hook_set(nullptr);
    EXPECT_EQ(io_error_hook(1, 2, 3), 1u);
    EXPECT_EQ(lock_query(1, 0, ""), 1u);
    EXPECT_TRUE(user_property_apply(1, 2, nullptr));
    EXPECT_EQ(error_report(0, 0, 0, 0, "", 1), 1u);
    // Set to a nonzero value again, so the 0 below must come from the default and not from the
    // stub's earlier 9.
    extra = 5;
    user_property_record(1, nullptr, nullptr, nullptr, &extra);
    EXPECT_EQ(extra, 0u);
}
