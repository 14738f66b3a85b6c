#include "tools/testsupport/hook_recorder.h"

#include <stdexcept>

namespace testsupport {

namespace {

hook_recorder* g_current = nullptr;

uint32_t rec(const char* hook, std::vector<uint32_t> args, const char* text = nullptr,
             uint32_t fallback = 0) {
    return g_current ? g_current->record(hook, std::move(args), text, fallback) : fallback;
}

void on_backup_finish() { rec("backup_finish", {}); }
void on_phase_progress(uint32_t h, uint8_t phase, uint32_t done, uint32_t total) {
    rec("phase_progress", {h, phase, done, total});
}
void on_operation_notice(uint32_t code) { rec("operation_notice", {code}); }
uint32_t on_error_report(uint32_t disk, uint32_t holder, uint32_t code, uint8_t msg, const char* text,
                         uint8_t flag) {
    return rec("error_report", {disk, holder, code, msg, flag}, text, flag);
}
void on_progress(uint32_t done, uint32_t total) { rec("progress", {done, total}); }
void on_unmount(uint32_t holder) { rec("unmount", {holder}); }
bool on_user_property_apply(uint32_t id, uint32_t old_value, uint32_t* new_value) {
    return rec("user_property_apply", {id, old_value, new_value ? *new_value : 0}, nullptr, 1) != 0;
}
void on_user_property_release(uint32_t id) { rec("user_property_release", {id}); }
void on_user_property_record(uint32_t id, uint32_t* old_copy, uint32_t* new_copy, uint32_t* stored,
                             uint32_t* extra) {
    *extra = rec("user_property_record",
                 {id, old_copy ? *old_copy : 0, new_copy ? *new_copy : 0, stored ? *stored : 0});
}
uint32_t on_io_error(uint32_t disk, uint32_t op, uint32_t sector) {
    return rec("io_error_hook", {disk, op, sector}, nullptr, io_abort);
}
uint32_t on_lock_query(uint32_t caller, uint32_t status, const char* users) {
    return rec("lock_query", {caller, status}, users, 1);
}
void on_lock_progress(uint32_t caller, uint32_t done, uint32_t total) {
    rec("lock_progress", {caller, done, total});
}
void on_volumes_changed() { rec("volumes_changed", {}); }

}  // namespace

struct hook_recorder::saved {
    backup_finish_fn backup_finish = backup_finish_hook_get();
    phase_progress_fn phase_progress = phase_progress_hook_get();
    operation_notice_fn operation_notice = operation_notice_hook_get();
    error_report_fn error_report = error_report_hook_get();
    progress_fn progress = progress_hook_get();
    unmount_fn unmount = unmount_hook_get();
    user_property_apply_fn user_property_apply = user_property_apply_hook_get();
    user_property_release_fn user_property_release = user_property_release_hook_get();
    user_property_record_fn user_property_record = user_property_record_hook_get();
    io_error_fn io_error = io_error_hook_get();
    lock_query_fn lock_query = lock_query_hook_get();
    lock_progress_fn lock_progress = lock_progress_hook_get();
    volumes_changed_fn volumes_changed = volumes_changed_hook_get();
};

hook_recorder::hook_recorder() {
    if (g_current) throw std::logic_error("hook_recorder: one recorder at a time");
    saved_ = new saved;
    g_current = this;
    backup_finish_hook_set(on_backup_finish);
    phase_progress_hook_set(on_phase_progress);
    operation_notice_hook_set(on_operation_notice);
    error_report_hook_set(on_error_report);
    progress_hook_set(on_progress);
    unmount_hook_set(on_unmount);
    user_property_apply_hook_set(on_user_property_apply);
    user_property_release_hook_set(on_user_property_release);
    user_property_record_hook_set(on_user_property_record);
    io_error_hook_set(on_io_error);
    lock_query_hook_set(on_lock_query);
    lock_progress_hook_set(on_lock_progress);
    volumes_changed_hook_set(on_volumes_changed);
}

hook_recorder::~hook_recorder() {
    backup_finish_hook_set(saved_->backup_finish);
    phase_progress_hook_set(saved_->phase_progress);
    operation_notice_hook_set(saved_->operation_notice);
    error_report_hook_set(saved_->error_report);
    progress_hook_set(saved_->progress);
    unmount_hook_set(saved_->unmount);
    user_property_apply_hook_set(saved_->user_property_apply);
    user_property_release_hook_set(saved_->user_property_release);
    user_property_record_hook_set(saved_->user_property_record);
    io_error_hook_set(saved_->io_error);
    lock_query_hook_set(saved_->lock_query);
    lock_progress_hook_set(saved_->lock_progress);
    volumes_changed_hook_set(saved_->volumes_changed);
    delete saved_;
    g_current = nullptr;
}

hook_recorder* hook_recorder::current() { return g_current; }

void hook_recorder::script(const std::string& hook, const std::vector<uint32_t>& answers) {
    auto& q = answers_[hook];
    q.insert(q.end(), answers.begin(), answers.end());
}

std::vector<hook_recorder::call> hook_recorder::calls_of(const std::string& hook) const {
    std::vector<call> out;
    for (const auto& c : calls_)
        if (c.hook == hook) out.push_back(c);
    return out;
}

uint32_t hook_recorder::record(const char* hook, std::vector<uint32_t> args, const char* text,
                               uint32_t fallback) {
    calls_.push_back({hook, std::move(args), text ? text : ""});
    auto it = answers_.find(hook);
    if (it == answers_.end() || it->second.empty()) return fallback;
    uint32_t a = it->second.front();
    it->second.pop_front();
    return a;
}

}  // namespace testsupport
