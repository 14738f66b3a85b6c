/*
 * Hands out handle values for shared objects and turns them back into objects. A value packs a
 * slot number and the slot's generation; close raises the generation and puts the slot on the free
 * list, from which insert takes the latest one first. Public methods lock the table, and objects
 * are released outside that lock.
 */
#include "platform/ntnative/handle_table.h"

#include "platform/ntnative/ntnative.h"

namespace ntnative {

namespace {
// Handle values are multiples of four like the system's: slot index + 1 in
// the low 12 bits of the value / 4, the generation above.
constexpr std::uint32_t index_bits = 12;
// One below 4096, since index + 1 has to fit in 12 bits.
constexpr std::uint32_t max_slots = (1u << index_bits) - 1;
constexpr std::uint32_t generation_mask = 0x3FFF;

// Index 0 with generation 1 gives (4096 | 1) * 4 = 0x4004. Storing index + 1 keeps the slot field
// from being zero.
HANDLE make(std::uint32_t index, std::uint32_t generation) {
    std::uintptr_t v = ((std::uintptr_t(generation) << index_bits) | (index + 1)) << 2;
    return reinterpret_cast<HANDLE>(v);
}
}  // namespace

HANDLE handle_table::insert(std::shared_ptr<object> o, ACCESS_MASK access) {
    std::lock_guard<std::mutex> hold(lock_);
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // A full table yields a null handle.
        if (slots_.size() >= max_slots) return nullptr;
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slot& s = slots_[index];
    s.o = std::move(o);
    s.access = access;
    return make(index, s.generation);
}

// The caller must hold lock_, and the returned pointer is good only while it does.
const handle_table::slot* handle_table::lookup(HANDLE h) const {
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(h);
    if (v & 3) return nullptr;
    v >>= 2;
    std::uint32_t index = static_cast<std::uint32_t>(v & max_slots);
    std::uint32_t generation = static_cast<std::uint32_t>(v >> index_bits);
    if (index == 0 || index > slots_.size()) return nullptr;
    const slot& s = slots_[index - 1];
    if (!s.o || s.generation != generation) return nullptr;
    return &s;
}

std::shared_ptr<object> handle_table::find(HANDLE h, ACCESS_MASK* access) const {
    std::lock_guard<std::mutex> hold(lock_);
    const slot* s = lookup(h);
    if (!s) return nullptr;
    if (access) *access = s->access;
    return s->o;
}

bool handle_table::close(HANDLE h) {
    std::shared_ptr<object> gone;  // destroyed after the lock is left
    std::lock_guard<std::mutex> hold(lock_);
    const slot* found = lookup(h);
    if (!found) return false;
    std::uint32_t index = static_cast<std::uint32_t>(found - slots_.data());
    slot& s = slots_[index];
    gone = std::move(s.o);
    s.o.reset();
    // Runs from 1 to 0x3FFF and then back to 1, skipping 0: 1 becomes 2, and 0x3FFF % 0x3FFF + 1
    // is 1.
    s.generation = (s.generation % generation_mask) + 1;
    free_.push_back(index);
    return true;
}

void handle_table::clear() {
    std::vector<slot> gone;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Swapped out under the lock and destroyed after it, so a destructor that comes back to
        // the table does not deadlock.
        gone.swap(slots_);
        free_.clear();
    }
    gone.clear();
}

std::size_t handle_table::live() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::size_t n = 0;
    for (const slot& s : slots_)
        if (s.o) ++n;
    return n;
}

}  // namespace ntnative
