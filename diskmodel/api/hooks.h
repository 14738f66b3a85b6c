#pragma once
#include <cstdint>

// The model has no user interface of its own: whatever it must tell or ask
// the user goes through these process-wide hooks. A front end installs its
// handlers as one set (model_hooks below, exchanged in one call or for a
// scope); a single hook can be read and replaced with its _hook_get and
// _hook_set functions. Null uninstalls. An unset hook gives a fixed default
// answer, so the model runs headless.
//
// The hooks are read and written without locking: install them before the
// model runs and restore them after it stopped.

// H0: the backup run has written all items.
using backup_finish_fn = void (*)();
void backup_finish();
backup_finish_fn backup_finish_hook_get();
void backup_finish_hook_set(backup_finish_fn fn);

// H1: (holder identifier or 0, phase, items done, items total).
using phase_progress_fn = void (*)(uint32_t holder_id, uint8_t phase, uint32_t done, uint32_t total);
void phase_progress(uint32_t holder_id, uint8_t phase, uint32_t done, uint32_t total);
phase_progress_fn phase_progress_hook_get();
void phase_progress_hook_set(phase_progress_fn fn);

// H2: an operation's disk work starts (its API code).
using operation_notice_fn = void (*)(uint32_t code);
void operation_notice(uint32_t code);
operation_notice_fn operation_notice_hook_get();
void operation_notice_hook_set(operation_notice_fn fn);

// H3: (disk number or 0, holder identifier or 0, API code, message code,
// message text, flag). Unset, it answers the flag.
using error_report_fn = uint32_t (*)(uint32_t disk, uint32_t holder_id, uint32_t code, uint8_t message_code,
                                     const char* text, uint8_t flag);
uint32_t error_report(uint32_t disk, uint32_t holder_id, uint32_t code, uint8_t message_code,
                      const char* text, uint8_t flag);
error_report_fn error_report_hook_get();
void error_report_hook_set(error_report_fn fn);

// H4: (done, total) of one unit; (0, total) starts a new bar.
using progress_fn = void (*)(uint32_t done, uint32_t total);
void progress(uint32_t done, uint32_t total);
progress_fn progress_hook_get();
void progress_hook_set(progress_fn fn);

// H5: unmount the volume of a holder, or every volume for 0.
using unmount_fn = void (*)(uint32_t holder_id);
void unmount(uint32_t holder_id);
unmount_fn unmount_hook_get();
void unmount_hook_set(unmount_fn fn);

// H6: may a user property take a new value? Unset, it answers true.
using user_property_apply_fn = bool (*)(uint32_t property_id, uint32_t old_value, uint32_t* new_value);
bool user_property_apply(uint32_t property_id, uint32_t old_value, uint32_t* new_value);
user_property_apply_fn user_property_apply_hook_get();
void user_property_apply_hook_set(user_property_apply_fn fn);

// H7: a recorded user property is dropped.
using user_property_release_fn = void (*)(uint32_t property_id);
void user_property_release(uint32_t property_id);
user_property_release_fn user_property_release_hook_get();
void user_property_release_hook_set(user_property_release_fn fn);

// H8: a user property is queued during a replay. Unset, it stores 0 in
// *extra.
using user_property_record_fn = void (*)(uint32_t property_id, uint32_t* old_copy, uint32_t* new_copy,
                                         uint32_t* stored, uint32_t* extra);
void user_property_record(uint32_t property_id, uint32_t* old_copy, uint32_t* new_copy, uint32_t* stored,
                          uint32_t* extra);
user_property_record_fn user_property_record_hook_get();
void user_property_record_hook_set(user_property_record_fn fn);

// M0: a sector could not be transferred. op is 2 read, 3 write (4 a verify
// mismatch of the wipe engine). Unset, it answers io_abort.
enum io_error_answer : uint32_t {
    io_abort = 1,       // stop the transfer, it fails
    io_skip = 2,        // any value other than 1, 3 and 5 skips the sector
    io_ignore_all = 3,  // skip this and every later failing sector of the disk
    io_retry = 5,       // try the same sector again
};
using io_error_fn = uint32_t (*)(uint32_t disk, uint32_t op, uint32_t sector);
uint32_t io_error_hook(uint32_t disk, uint32_t op, uint32_t sector);
io_error_fn io_error_hook_get();
void io_error_hook_set(io_error_fn fn);

// M1: a volume cannot be locked (caller, volume status, text about the
// volume's users). Answers 1 cancel, 3 ignore, 4 leave locked, 5 retry,
// 6 close the handles and retry. Unset, it answers 1.
using lock_query_fn = uint32_t (*)(uint32_t caller, uint32_t volume_status, const char* users);
uint32_t lock_query(uint32_t caller, uint32_t volume_status, const char* users);
lock_query_fn lock_query_hook_get();
void lock_query_hook_set(lock_query_fn fn);

// M2: (caller or 0 when the pass ends, done, total) of a lock pass.
using lock_progress_fn = void (*)(uint32_t caller, uint32_t done, uint32_t total);
void lock_progress(uint32_t caller, uint32_t done, uint32_t total);
lock_progress_fn lock_progress_hook_get();
void lock_progress_hook_set(lock_progress_fn fn);

// M3: the volumes of the machine may have changed.
using volumes_changed_fn = void (*)();
void volumes_changed();
volumes_changed_fn volumes_changed_hook_get();
void volumes_changed_hook_set(volumes_changed_fn fn);

// Every hook of the model; a null member is an unset hook.
struct model_hooks {
    backup_finish_fn backup_finish = nullptr;
    phase_progress_fn phase_progress = nullptr;
    operation_notice_fn operation_notice = nullptr;
    error_report_fn error_report = nullptr;
    progress_fn progress = nullptr;
    unmount_fn unmount = nullptr;
    user_property_apply_fn user_property_apply = nullptr;
    user_property_release_fn user_property_release = nullptr;
    user_property_record_fn user_property_record = nullptr;
    io_error_fn io_error = nullptr;
    lock_query_fn lock_query = nullptr;
    lock_progress_fn lock_progress = nullptr;
    volumes_changed_fn volumes_changed = nullptr;
};

// The hooks installed now.
model_hooks installed_model_hooks();
// Installs every hook of `hooks` at once; gives back the set it replaced,
// which a later call puts back.
model_hooks exchange_model_hooks(const model_hooks& hooks);

// Installs a set of hooks for its lifetime and puts the previous set back
// when it ends.
class model_hooks_scope {
public:
    explicit model_hooks_scope(const model_hooks& hooks) : previous_(exchange_model_hooks(hooks)) {}
    ~model_hooks_scope() { exchange_model_hooks(previous_); }
    model_hooks_scope(const model_hooks_scope&) = delete;
    model_hooks_scope& operator=(const model_hooks_scope&) = delete;

private:
    model_hooks previous_;
};

// The {done, total} pair that the check passes share for their
// phase_progress reports, and the pair of the lock passes.
struct progress_counters {
    uint32_t done;
    uint32_t total;
};
progress_counters* hook_counters();
progress_counters* lock_counters();
