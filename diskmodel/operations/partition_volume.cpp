// The partition commands on the volume: drive letter, label and the front
// end's user property.
#include <cstring>
#include <memory>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/operations/partition_edit.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/letters/vol_handler.h"
#include "resizer/generic/iface.h"
#include "resizer/generic/kinds.h"
#include "resizer/library/messages.h"

namespace {

constexpr size_t label_bytes = 64;

// The context's holder holds this letter now and the context gives it a
// different one: the letter is free only once that operation is done.
bool context_holds_letter(const OperationContext& c, uint8_t letter) {
    const holder* h = c.context_holder;
    vol_handler* v = h ? h->volume_handler() : nullptr;
    return c.op.record && v && v->volume_letter() == letter && c.op.volume_letter != letter;
}

// A label the kind cannot carry as given is refused when it is given, with
// the engine's reason, before anything is recorded or written. A kind
// without labels writes none: what an operation of it is given stays unused.
bool label_fits(OperationContext& c, resizer::FileSystemKind kind, const uint8_t* label) {
    if (resizer::LabelLength(kind) == 0) return true;
    const resizer::EngineMessage* refusal = resizer::LabelRefusal(kind, label);
    if (!refusal) return true;
    c.last_message = refusal;
    c.last_error = api_label_failed;
    return false;
}

void label_from_record(OperationContext& c, holder& h, PartitionRecord& r,
                       std::unique_ptr<HolderSnapshot> before) {
    partition_record_apply_label(r);
    if (c.replay_mode)
        queue_operation(api_label, std::move(before), std::make_unique<HolderSnapshot>(h), 0, 0);
}

void set_label(OperationContext& c, const uint8_t* label) {
    command_target t = partition_target(c, need_writable);
    if (!t.ok) return;
    if (!label) {
        c.last_error = api_label_failed;
        return;
    }
    if (t.open) {
        // The volume the operation makes or keeps is of its kind.
        if (!label_fits(c, c.params.kind, label)) return;
        std::memcpy(c.params.label, label, label_bytes);
        c.params.label_given = 1;
        context_choice_changed(c);
        return;
    }
    c.last_message = nullptr;
    holder& h = *t.h;
    PartitionRecord* r = t.record;
    if (!r || resizer::LabelLength(r->descriptor.fs) == 0) {
        c.last_error = api_label_failed;
        return;
    }
    if (!label_fits(c, r->descriptor.fs, label)) return;
    std::unique_ptr<HolderSnapshot> before;
    if (c.replay_mode) before = std::make_unique<HolderSnapshot>(h);
    std::memcpy(r->params.label, label, label_bytes);
    r->params.label_given = 1;
    if (!c.execute) {
        label_from_record(c, h, *r, std::move(before));
        return;
    }
    operation_notice(api_label);
    if (!r->analysis) {
        // Nothing read the volume the label was planned for: it is not set,
        // and the front end is told so.
        c.last_error = api_label_failed;
        c.last_message = &resizer::msg::UnableToSetLabel;
        error_report(0, h.holder_id(), api_label, c.last_message->code, c.last_message->text, 0);
        return;
    }
    if (vol_handler* v = h.volume_handler()) v->close_open_handles();
    uint8_t changed = 0;
    const resizer::EngineMessage* m =
        resizer::SetPartitionLabel(&r->analysis->descriptor, &r->params, &changed);
    if (!m) {
        label_from_record(c, h, *r, std::move(before));
        return;
    }
    c.last_error = api_label_failed;
    if (m->code == resizer::msg::Canceled.code) return;
    c.last_message = m;
    error_report(0, h.holder_id(), api_label, m->code, m->text, 0);
}

}  // namespace

void partition_set_letter(OperationContext& c, uint8_t letter) {
    command_target t = partition_target(c, need_record | lock_first);
    if (!t.ok) return;
    if (t.open) {
        c.op.letter = is_drive_letter(letter) ? letter : 0;
        c.op.letter_pending = 1;
        context_choice_changed(c);
        return;
    }
    if (is_drive_letter(letter) && context_holds_letter(c, letter)) context_flush(c);
    if (c.last_error) return;
    holder& h = *t.h;
    holder_edit(c, api_letter, &h, nullptr, [&] {
        t.record->letter_pending = 1;
        t.record->volume_letter = letter;
        apply_volume_letter(c);
    });
}

void partition_set_label(OperationContext& c, uint64_t value) {
    auto* label = reinterpret_cast<uint8_t*>(uintptr_t(value));
    set_label(c, label);
    // Outside the history the buffer has no other owner once it is used.
    if (c.tmp && !c.replay_mode && !c.execute) delete[] label;
}

void set_user_property(OperationContext& c, uint32_t value) {
    if (c.replay_mode) {
        uint32_t old_value = c.user_property;
        uint32_t new_value = value;
        uint32_t extra = 0;
        user_property_record(c.user_property_id, &old_value, &new_value, &value, &extra);
        stddisk* d = c.selection.disk;
        holder* root = d ? d->root_table() : nullptr;
        holder* h = c.selection.current_holder;
        PendingOperation* op =
            queue_operation(api_user_property, root ? std::make_unique<HolderSnapshot>(*root) : nullptr,
                            h ? std::make_unique<HolderSnapshot>(*h) : nullptr, 0, 0);
        op->weight = extra;
        op->value_a = old_value;
        op->value_b = new_value;
    }
    if (c.execute) {
        operation_notice(api_user_property);
        if (!user_property_apply(c.user_property_id, c.user_property, &value)) {
            c.last_error = api_property_refused;
            return;
        }
    }
    c.user_property = value;
}
