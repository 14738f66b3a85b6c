/*
 * Routes the model's reports and questions to whatever handlers a front end has installed. One
 * process-wide set of function pointers backs everything: the exchange function swaps it whole,
 * the generated accessors change one member, and each forwarding function tests its member before
 * calling through it. Reports without a handler do nothing, while questions fall back to a fixed
 * answer. Nothing here locks, so a handler must not be swapped while another thread may be calling
 * it.
 */
#include "diskmodel/api/hooks.h"

namespace {
model_hooks g_hooks;
progress_counters g_check_counters;
progress_counters g_lock_counters;
}  // namespace

model_hooks installed_model_hooks() { return g_hooks; }

// The old set is copied out before it is overwritten, which lets a caller put it back later.
// Nested exchanges must be undone in reverse order, or an older set ends up installed.
model_hooks exchange_model_hooks(const model_hooks& hooks) {
    model_hooks previous = g_hooks;
    g_hooks = hooks;
    return previous;
}

// Defines the _get and _set pair of one hook over its member of g_hooks. The setter stores null as
// it is, which brings the default answer back.
#define DISKMODEL_HOOK_ACCESS(name, type, member) \
    type name##_get() { return g_hooks.member; }  \
    void name##_set(type fn) { g_hooks.member = fn; }

DISKMODEL_HOOK_ACCESS(backup_finish_hook, backup_finish_fn, backup_finish)
DISKMODEL_HOOK_ACCESS(phase_progress_hook, phase_progress_fn, phase_progress)
DISKMODEL_HOOK_ACCESS(operation_notice_hook, operation_notice_fn, operation_notice)
DISKMODEL_HOOK_ACCESS(error_report_hook, error_report_fn, error_report)
DISKMODEL_HOOK_ACCESS(progress_hook, progress_fn, progress)
DISKMODEL_HOOK_ACCESS(unmount_hook, unmount_fn, unmount)
DISKMODEL_HOOK_ACCESS(user_property_apply_hook, user_property_apply_fn, user_property_apply)
DISKMODEL_HOOK_ACCESS(user_property_release_hook, user_property_release_fn, user_property_release)
DISKMODEL_HOOK_ACCESS(user_property_record_hook, user_property_record_fn, user_property_record)
DISKMODEL_HOOK_ACCESS(io_error_hook, io_error_fn, io_error)
DISKMODEL_HOOK_ACCESS(lock_query_hook, lock_query_fn, lock_query)
DISKMODEL_HOOK_ACCESS(lock_progress_hook, lock_progress_fn, lock_progress)
DISKMODEL_HOOK_ACCESS(volumes_changed_hook, volumes_changed_fn, volumes_changed)

#undef DISKMODEL_HOOK_ACCESS

void backup_finish() {
    if (g_hooks.backup_finish) g_hooks.backup_finish();
}

void phase_progress(uint32_t holder_id, uint8_t phase, uint32_t done, uint32_t total) {
    if (g_hooks.phase_progress) g_hooks.phase_progress(holder_id, phase, done, total);
}

void operation_notice(uint32_t code) {
    if (g_hooks.operation_notice) g_hooks.operation_notice(code);
}

// Without a handler the caller's own flag comes back, so the caller chooses the headless answer.
uint32_t error_report(uint32_t disk, uint32_t holder_id, uint32_t code, uint8_t message_code,
                      const char* text, uint8_t flag) {
    return g_hooks.error_report ? g_hooks.error_report(disk, holder_id, code, message_code, text, flag)
                                : flag;
}

void progress(uint32_t done, uint32_t total) {
    if (g_hooks.progress) g_hooks.progress(done, total);
}

void unmount(uint32_t holder_id) {
    if (g_hooks.unmount) g_hooks.unmount(holder_id);
}

// The default agrees without touching *new_value, so the proposed value stands.
bool user_property_apply(uint32_t property_id, uint32_t old_value, uint32_t* new_value) {
    return g_hooks.user_property_apply ? g_hooks.user_property_apply(property_id, old_value, new_value)
                                       : true;
}

void user_property_release(uint32_t property_id) {
    if (g_hooks.user_property_release) g_hooks.user_property_release(property_id);
}

void user_property_record(uint32_t property_id, uint32_t* old_copy, uint32_t* new_copy, uint32_t* stored,
                          uint32_t* extra) {
    // The default must still write *extra, since the caller may read it; the other three values
    // stay as they were passed.
    if (g_hooks.user_property_record)
        g_hooks.user_property_record(property_id, old_copy, new_copy, stored, extra);
    else
        *extra = 0;
}

uint32_t io_error_hook(uint32_t disk, uint32_t op, uint32_t sector) {
    // Aborting by default makes a headless transfer fail rather than skip sectors unnoticed.
    return g_hooks.io_error ? g_hooks.io_error(disk, op, sector) : io_abort;
}

uint32_t lock_query(uint32_t caller, uint32_t volume_status, const char* users) {
    return g_hooks.lock_query ? g_hooks.lock_query(caller, volume_status, users) : 1;
}

void lock_progress(uint32_t caller, uint32_t done, uint32_t total) {
    if (g_hooks.lock_progress) g_hooks.lock_progress(caller, done, total);
}

void volumes_changed() {
    if (g_hooks.volumes_changed) g_hooks.volumes_changed();
}

// Both getters give out the address of one static pair, so a caller's writes are seen by every
// other user of that pair.
progress_counters* hook_counters() { return &g_check_counters; }
progress_counters* lock_counters() { return &g_lock_counters; }
