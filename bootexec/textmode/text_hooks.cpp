#include "bootexec/textmode/text_hooks.h"

#include "bootexec/screens/operation_builder.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/prompts.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/textmode/model_operations.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"

namespace {

struct kept_hooks {
    bool installed = false;
    io_error_fn io_error = nullptr;
    lock_query_fn lock_query = nullptr;
    lock_progress_fn lock_progress = nullptr;
    phase_progress_fn phase_progress = nullptr;
    operation_notice_fn operation_notice = nullptr;
    error_report_fn error_report = nullptr;
    progress_fn progress = nullptr;
};

kept_hooks kept;

}  // namespace

void install_text_hooks() {
    if (kept.installed) return;
    kept.installed = true;
    kept.io_error = io_error_hook_get();
    kept.lock_query = lock_query_hook_get();
    kept.lock_progress = lock_progress_hook_get();
    kept.phase_progress = phase_progress_hook_get();
    kept.operation_notice = operation_notice_hook_get();
    kept.error_report = error_report_hook_get();
    kept.progress = progress_hook_get();
    io_error_hook_set(text_io_error);
    lock_query_hook_set(text_lock_query);
    lock_progress_hook_set(text_lock_progress);
    phase_progress_hook_set(text_phase_progress);
    operation_notice_hook_set(text_operation_notice);
    error_report_hook_set(text_error_report);
    progress_hook_set(text_progress);
}

void restore_text_hooks() {
    if (!kept.installed) return;
    io_error_hook_set(kept.io_error);
    lock_query_hook_set(kept.lock_query);
    lock_progress_hook_set(kept.lock_progress);
    phase_progress_hook_set(kept.phase_progress);
    operation_notice_hook_set(kept.operation_notice);
    error_report_hook_set(kept.error_report);
    progress_hook_set(kept.progress);
    kept = kept_hooks{};
}

void build_operation_screens(bool power_off) {
    model_operation_source source;
    build_operation_screens(source, power_off);
}

std::uint32_t text_io_error(std::uint32_t disk, std::uint32_t op, std::uint32_t sector) {
    // The model numbers disks as the script does; the screen shows the
    // disk's position in its computer.
    const stddisk* d = find_disk_by_number(disk);
    return disk_error_prompt(d ? d->disk_num() : 0, op, sector);
}

std::uint32_t text_lock_query(std::uint32_t, std::uint32_t volume_status, const char*) {
    return lock_answer(volume_status);
}

void text_lock_progress(std::uint32_t, std::uint32_t done, std::uint32_t total) {
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, done, total);
}

void text_phase_progress(std::uint32_t, std::uint8_t phase, std::uint32_t done, std::uint32_t total) {
    single_line_progress(phase ? message_key::TEXT_PROGRESS_ANALYZE : message_key::TEXT_PROGRESS_CHECK, done,
                         total);
}

void text_operation_notice(std::uint32_t code) {
    // Read without da_get, which clears the last error: the notice comes in
    // the middle of the commit, and an error of the run must still be there
    // when the commit ends.
    operation_notice_display(code, operation_context().no_sync != 0);
}

std::uint32_t text_error_report(std::uint32_t, std::uint32_t, std::uint32_t code, std::uint8_t,
                                const char* text, std::uint8_t flag) {
    engine_error_display(code, text);
    return flag;
}

void text_progress(std::uint32_t done, std::uint32_t total) { operation_progress(done, total); }
