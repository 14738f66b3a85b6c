#include "bootexec/textmode/text_hooks.h"

#include "bootexec/screens/operation_builder.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/prompts.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/textmode/model_operations.h"
#include "diskmodel/diskmodel.h"

namespace {

// The hooks as they were before install_text_hooks, while installed.
bool installed = false;
model_hooks kept;

}  // namespace

void install_text_hooks() {
    if (installed) return;
    installed = true;
    model_hooks hooks = installed_model_hooks();
    hooks.io_error = text_io_error;
    hooks.lock_query = text_lock_query;
    hooks.lock_progress = text_lock_progress;
    hooks.phase_progress = text_phase_progress;
    hooks.operation_notice = text_operation_notice;
    hooks.error_report = text_error_report;
    hooks.progress = text_progress;
    kept = exchange_model_hooks(hooks);
}

void restore_text_hooks() {
    if (!installed) return;
    exchange_model_hooks(kept);
    installed = false;
    kept = model_hooks{};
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
    // The notice comes in the middle of the commit: read without clearing
    // the last error, which must still be there when the commit ends.
    operation_notice_display(code, da_peek(api_no_sync) != 0);
}

std::uint32_t text_error_report(std::uint32_t, std::uint32_t, std::uint32_t code, std::uint8_t,
                                const char* text, std::uint8_t flag) {
    engine_error_display(code, text);
    return flag;
}

void text_progress(std::uint32_t done, std::uint32_t total) { operation_progress(done, total); }
