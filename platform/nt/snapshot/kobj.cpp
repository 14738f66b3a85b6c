/*
 * Keeps the process-wide table that turns handles into live objects. Constructing a kobj puts its
 * address in a free slot, and kobj_find later checks index, generation, tag and kind before it
 * gives the address back. The destructor leaves the owner list, then frees the slot under a new
 * generation.
 */
#include "platform/nt/snapshot/kobj.h"

#include "platform/nt/snapshot/kobj_list.h"
#include "platform/nt/snapshot/kmemory.h"

#include <cstring>

namespace snapshot {

namespace {

// The handle table: slot index + 1 in the low 16 bits, the generation
// (1..0xFFFF) above, so 0 never names an object. BOOTSTEP makes and
// destroys objects on one thread.
struct slot {
    kobj* object;
    ULONG generation;
};

constexpr ULONG index_bits = 16;
constexpr ULONG max_slots = (1u << index_bits) - 1;
constexpr ULONG generation_limit = 0xFFFF;

slot* slots = nullptr;
ULONG slot_count = 0;
ULONG slot_capacity = 0;

bool grow() {
    ULONG capacity = slot_capacity ? slot_capacity * 2 : 64;
    // Capacity doubles from 64 to 32768 and then stops at 65535, because index + 1 must fit in 16
    // bits.
    if (capacity > max_slots) capacity = max_slots;
    if (capacity <= slot_capacity) return false;
    auto* more = static_cast<slot*>(kmemory_allocate(capacity * sizeof(slot)));
    if (!more) return false;
    if (slot_count) std::memcpy(more, slots, slot_count * sizeof(slot));
    kmemory_free(slots);
    slots = more;
    slot_capacity = capacity;
    return true;
}

khandle issue_handle(kobj* o) {
    for (ULONG i = 0; i < slot_count; ++i)
        if (!slots[i].object) {
            slots[i].object = o;
            // Slot 0 in its second use gives 0x00020001.
            return (slots[i].generation << index_bits) | (i + 1);
        }
    if (slot_count == slot_capacity && !grow()) return 0;
    slots[slot_count] = slot{o, 1};
    ++slot_count;
    return (1u << index_bits) | slot_count;
}

slot* lookup(khandle h) {
    ULONG index = h & max_slots;
    if (index == 0 || index > slot_count) return nullptr;
    slot& s = slots[index - 1];
    if (!s.object || s.generation != (h >> index_bits)) return nullptr;
    return &s;
}

}  // namespace

kobj::kobj(ULONG kind) : kind_(kind), handle_(issue_handle(this)) {}

kobj::~kobj() {
    if (owner_) owner_->remove(this);
    tag_ = 0;
    // An object that got no slot has handle 0, for which lookup finds nothing to free.
    if (slot* s = lookup(handle_)) {
        s->object = nullptr;
        // 1 becomes 2, and 0xFFFF wraps to 1, so generation 0 is never issued.
        s->generation = s->generation % generation_limit + 1;
    }
}

NTSTATUS kobj_find(khandle h, ULONG kind, kobj*& out) {
    out = nullptr;
    slot* s = lookup(h);
    if (!s || s->object->tag_ != kobj_tag || (kind && s->object->kind_ != kind)) return STATUS_INVALID_HANDLE;
    out = s->object;
    return STATUS_SUCCESS;
}

}  // namespace snapshot
