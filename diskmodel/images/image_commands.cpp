#include "diskmodel/images/image_commands.h"

#include <cstdint>

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/images/archive_object.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/operation_context.h"
#include "resizer/library/messages.h"

namespace {

constexpr uint8_t message_canceled = 34;

// Values that name an archive object are acted on only while it is alive
// and no image computer owns it: anything else may be freed memory, or an
// object that its computer will release again.
archive_object* usable_archive(uint64_t value) {
    auto* p = reinterpret_cast<void*>(uintptr_t(value));
    if (!is_live_archive_object(p)) return nullptr;
    auto* a = static_cast<archive_object*>(p);
    return archive_object_owned(a) ? nullptr : a;
}

void open_archive(OperationContext& c, api_call& call) {
    computer_selection& s = c.selection;
    archive_object* a = usable_archive(call.value);
    if (call.value && !a) {
        s.computer = nullptr;
        c.last_error = api_no_computer;
    } else {
        s.computer = archive_computer_create(a, &c.cancel_flag);
        context_analyze(true);
    }
    // Replays select the computer by its number; the object is not kept.
    call.code = api_computer;
    call.value = s.computer ? s.computer->number : 0;
}

void archive_speed(OperationContext& c, uint64_t value) {
    da_computer* k = c.selection.computer;
    if (!k) {
        c.last_error = api_no_computer;
        return;
    }
    if (!is_archive_computer(k) || uint32_t(value) == 0) return;
    for (stddisk* d = k->first_disk; d; d = d->next) d->speed = uint32_t(value);
}

void check_archive(OperationContext& c, uint64_t value) {
    archive_object* a = usable_archive(value);
    if (!a) {
        c.last_error = api_no_computer;
        return;
    }
    const resizer::EngineMessage* m = a->verify(&c.cancel_flag, progress_hook_get());
    a->release();
    if (m && m->code == message_canceled) m = nullptr;
    c.last_message = m;
    if (m) {
        error_report(0, 0, api_check_archive, m->code, m->text, 0);
        c.last_error = api_check_failed;
    }
}

}  // namespace

bool image_command(OperationContext& c, api_call& call) {
    switch (call.code) {
    case api_open_archive: open_archive(c, call); return true;
    case api_archive_speed: archive_speed(c, call.value); return true;
    case api_check_archive: check_archive(c, call.value); return true;
    default: return false;
    }
}
