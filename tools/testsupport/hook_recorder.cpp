/*
 * The model's hooks are plain functions without an object argument, so they find the installed
 * recorder through g_current. Each one packs its arguments into words and hands them to rec, which
 * forwards to the recorder's record; that logs the call and returns the next scripted answer or
 * the hook's own default. The constructor sets g_current before it installs the hooks, and the
 * destructor undoes the two in reverse.
 */
#include "tools/testsupport/hook_recorder.h"

#include <stdexcept>

namespace testsupport {

namespace {

hook_recorder* g_current = nullptr;

// Without a recorder this logs nothing and returns the fallback, so a hook still gives its default
// answer.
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
    // The default answer is the caller's own flag, which is also recorded as the last argument.
    return rec("error_report", {disk, holder, code, msg, flag}, text, flag);
}
void on_progress(uint32_t done, uint32_t total) { rec("progress", {done, total}); }
void on_unmount(uint32_t holder) { rec("unmount", {holder}); }
bool on_user_property_apply(uint32_t id, uint32_t old_value, uint32_t* new_value) {
    // A null new_value is recorded as 0. Unscripted, the answer is 1, so the change is accepted; a
    // scripted 0 refuses it.
    return rec("user_property_apply", {id, old_value, new_value ? *new_value : 0}, nullptr, 1) != 0;
}
void on_user_property_release(uint32_t id) { rec("user_property_release", {id}); }
// The first three pointers may be null and are then recorded as 0; extra must be valid, as the
// answer, 0 by default, is written through it.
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

hook_recorder::hook_recorder() {
    // Thrown before anything is changed, so the recorder already installed goes on working.
    if (g_current) throw std::logic_error("hook_recorder: one recorder at a time");
    g_current = this;
    model_hooks hooks;
    hooks.backup_finish = on_backup_finish;
    hooks.phase_progress = on_phase_progress;
    hooks.operation_notice = on_operation_notice;
    hooks.error_report = on_error_report;
    hooks.progress = on_progress;
    hooks.unmount = on_unmount;
    hooks.user_property_apply = on_user_property_apply;
    hooks.user_property_release = on_user_property_release;
    hooks.user_property_record = on_user_property_record;
    hooks.io_error = on_io_error;
    hooks.lock_query = on_lock_query;
    hooks.lock_progress = on_lock_progress;
    hooks.volumes_changed = on_volumes_changed;
    saved_ = exchange_model_hooks(hooks);
}

hook_recorder::~hook_recorder() {
    exchange_model_hooks(saved_);
    g_current = nullptr;
}

hook_recorder* hook_recorder::current() { return g_current; }

// Answers are added behind those still waiting: scripting {1, 0} and then {2} gives 1, 0, 2 and
// then the default.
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
    // The call is logged before an answer is looked up, so calls that get the default show up as
    // well.
    calls_.push_back({hook, std::move(args), text ? text : ""});
    auto it = answers_.find(hook);
    if (it == answers_.end() || it->second.empty()) return fallback;
    uint32_t a = it->second.front();
    it->second.pop_front();
    return a;
}

}  // namespace testsupport
