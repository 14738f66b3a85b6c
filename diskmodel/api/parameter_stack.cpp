/*
 * Saves and restores API values on a stack, and holds back parameter writes until they can be
 * applied together. A push reads the current value through api_query; a pop writes it back through
 * api_set_inner and tells the caller, through call.unrecorded, whether the pop belongs in the
 * history. The deferred half is separate: between deferred_start(true) and deferred_flush, values
 * wait in one slot per code and are then set in ascending code order.
 */
#include "diskmodel/api/parameter_stack.h"

#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/operation_context.h"

namespace {

struct ParameterStackEntry {
    uint32_t code;
    uint64_t value;
};

std::vector<ParameterStackEntry>& stack() {
    static std::vector<ParameterStackEntry> entries;  // top at the back
    return entries;
}

// API state and lists: restoring them records nothing.
bool is_state_code(uint32_t code) { return code_property_of(code).api_state(); }

constexpr uint32_t first_deferred = api_index;  // 53
constexpr uint32_t last_deferred = 75;

struct deferred_slot {
    bool stored = false;
    uint64_t value = 0;
};
// One slot per code, 53 to 75, so 23 slots; a code is turned into its index by subtracting 53.
deferred_slot g_deferred[last_deferred - first_deferred + 1];
bool g_deferring = false;

void forget(uint32_t code) { g_deferred[code - first_deferred].stored = false; }

}  // namespace

uint32_t parameter_stack_depth() { return uint32_t(stack().size()); }

void parameter_stack_clear() { stack().clear(); }

void parameter_push(OperationContext& c, api_call& call) {
    uint32_t code = uint32_t(call.value);
    uint64_t value = code == api_stack_mark ? 0 : api_query(c, code);
    stack().push_back({code, value});
    call.unrecorded = is_state_code(code);
}

void parameter_pop(OperationContext& c, api_call& call) {
    uint32_t code = uint32_t(call.value);
    call.unrecorded = true;
    if (code == api_stack_mark) {
        // Entry by entry, each as a pop of its own code, down to the mark.
        while (!stack().empty()) {
            if (stack().back().code == api_stack_mark) {
                stack().pop_back();
                return;
            }
            // Code 0 means the entry's own code. Going through da_set makes each pop a call of its
            // own, so this outer call stays unrecorded.
            da_set(api_pop, 0);
        }
        // No mark was found, and by now the whole stack has been emptied.
        c.last_error = api_stack_empty;
        return;
    }
    if (stack().empty()) {
        c.last_error = api_stack_empty;
        return;
    }
    ParameterStackEntry top = stack().back();
    // A nonzero code writes the top value to that code instead, whichever code it was pushed from.
    if (code == 0) code = top.code;
    if (code != api_stack_mark) {
        // Only the pop itself is recorded: the write it makes is replayed by it.
        bool quiet = !is_state_code(code);
        uint8_t saved_tmp = c.tmp;
        if (quiet) c.tmp = 1;
        uint32_t error = c.last_error;
        api_set_inner(c, code, top.value);
        // An error of the write wins; otherwise the one from before it is kept.
        c.last_error = c.last_error ? c.last_error : error;
        if (quiet) c.tmp = saved_tmp;
    }
    stack().pop_back();
    call.unrecorded = is_state_code(code);
}

void parameter_push_sort(OperationContext& c) {
    static const uint32_t codes[] = {api_stack_mark,  api_sort_advanced, api_sort_descending,
                                     api_sort_disk,   api_sort_letters,  api_sort_method,
                                     api_sort_number, api_sort_numbers,  api_sort_skipfree};
    // The mark goes in first, so one pop of api_stack_mark restores all eight sort settings, last
    // pushed first.
    for (uint32_t code : codes) {
        api_call push{api_push, code};
        parameter_push(c, push);
    }
}

void deferred_store(uint32_t code, uint64_t value) {
    if (!g_deferring || code < first_deferred || code > last_deferred) return;
    g_deferred[code - first_deferred] = {true, value};
    // A new value drops stored ones that depended on the old: an index stored before a disk is
    // forgotten, one stored after it stays.
    switch (code) {
    case api_disk:
        forget(api_index);
        forget(api_begin);
        forget(api_primary);
        break;
    case api_target:
        forget(api_disk);
        forget(api_begin);
        forget(api_size);
        forget(api_primary);
        forget(api_index);
        break;
    case api_primary: forget(api_index); break;
    default: break;
    }
}

void deferred_start(bool on) {
    for (deferred_slot& s : g_deferred) s.stored = false;
    g_deferring = on;
}

bool deferred_active() { return g_deferring; }

void deferred_flush() {
    // Cleared first, so that deferred_store ignores the writes made below.
    g_deferring = false;
    for (uint32_t code = first_deferred; code <= last_deferred; ++code) {
        deferred_slot& s = g_deferred[code - first_deferred];
        if (!s.stored) continue;
        s.stored = false;
        da_set(code, s.value);
    }
}
