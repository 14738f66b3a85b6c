#include "diskmodel/api/hooks.h"

namespace {
backup_finish_fn g_backup_finish;
phase_progress_fn g_phase_progress;
operation_notice_fn g_operation_notice;
error_report_fn g_error_report;
progress_fn g_progress;
unmount_fn g_unmount;
user_property_apply_fn g_user_property_apply;
user_property_release_fn g_user_property_release;
user_property_record_fn g_user_property_record;
io_error_fn g_io_error;
lock_query_fn g_lock_query;
lock_progress_fn g_lock_progress;
volumes_changed_fn g_volumes_changed;
progress_counters g_check_counters;
progress_counters g_lock_counters;
}  // namespace

#define DISKMODEL_HOOK_ACCESS(name, type, var) \
    type name##_get() { return var; }          \
    void name##_set(type fn) { var = fn; }

DISKMODEL_HOOK_ACCESS(backup_finish_hook, backup_finish_fn, g_backup_finish)
DISKMODEL_HOOK_ACCESS(phase_progress_hook, phase_progress_fn, g_phase_progress)
DISKMODEL_HOOK_ACCESS(operation_notice_hook, operation_notice_fn, g_operation_notice)
DISKMODEL_HOOK_ACCESS(error_report_hook, error_report_fn, g_error_report)
DISKMODEL_HOOK_ACCESS(progress_hook, progress_fn, g_progress)
DISKMODEL_HOOK_ACCESS(unmount_hook, unmount_fn, g_unmount)
DISKMODEL_HOOK_ACCESS(user_property_apply_hook, user_property_apply_fn, g_user_property_apply)
DISKMODEL_HOOK_ACCESS(user_property_release_hook, user_property_release_fn, g_user_property_release)
DISKMODEL_HOOK_ACCESS(user_property_record_hook, user_property_record_fn, g_user_property_record)
DISKMODEL_HOOK_ACCESS(io_error_hook, io_error_fn, g_io_error)
DISKMODEL_HOOK_ACCESS(lock_query_hook, lock_query_fn, g_lock_query)
DISKMODEL_HOOK_ACCESS(lock_progress_hook, lock_progress_fn, g_lock_progress)
DISKMODEL_HOOK_ACCESS(volumes_changed_hook, volumes_changed_fn, g_volumes_changed)

#undef DISKMODEL_HOOK_ACCESS

void backup_finish() {
    if (g_backup_finish) g_backup_finish();
}

void phase_progress(uint32_t holder_id, uint8_t phase, uint32_t done, uint32_t total) {
    if (g_phase_progress) g_phase_progress(holder_id, phase, done, total);
}

void operation_notice(uint32_t code) {
    if (g_operation_notice) g_operation_notice(code);
}

uint32_t error_report(uint32_t disk, uint32_t holder_id, uint32_t code, uint8_t message_code,
                      const char* text, uint8_t flag) {
    return g_error_report ? g_error_report(disk, holder_id, code, message_code, text, flag) : flag;
}

void progress(uint32_t done, uint32_t total) {
    if (g_progress) g_progress(done, total);
}

void unmount(uint32_t holder_id) {
    if (g_unmount) g_unmount(holder_id);
}

bool user_property_apply(uint32_t property_id, uint32_t old_value, uint32_t* new_value) {
    return g_user_property_apply ? g_user_property_apply(property_id, old_value, new_value) : true;
}

void user_property_release(uint32_t property_id) {
    if (g_user_property_release) g_user_property_release(property_id);
}

void user_property_record(uint32_t property_id, uint32_t* old_copy, uint32_t* new_copy, uint32_t* stored,
                          uint32_t* extra) {
    if (g_user_property_record)
        g_user_property_record(property_id, old_copy, new_copy, stored, extra);
    else
        *extra = 0;
}

uint32_t io_error_hook(uint32_t disk, uint32_t op, uint32_t sector) {
    return g_io_error ? g_io_error(disk, op, sector) : io_abort;
}

uint32_t lock_query(uint32_t caller, uint32_t volume_status, const char* users) {
    return g_lock_query ? g_lock_query(caller, volume_status, users) : 1;
}

void lock_progress(uint32_t caller, uint32_t done, uint32_t total) {
    if (g_lock_progress) g_lock_progress(caller, done, total);
}

void volumes_changed() {
    if (g_volumes_changed) g_volumes_changed();
}

progress_counters* hook_counters() { return &g_check_counters; }
progress_counters* lock_counters() { return &g_lock_counters; }
