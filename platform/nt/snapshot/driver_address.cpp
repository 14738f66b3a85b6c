/*
 * Turns pointers into 32-bit values that fit the driver's request blocks, and back. On a 32-bit
 * build these are plain casts. On a wider build driver_address stores the pointer in a slot and
 * returns a token, driver_memory looks the token up, and driver_address_release empties the slot
 * for reuse. The three share the slot table and the free list under one lock.
 */
#include "platform/nt/snapshot/driver_address.h"

#include <cstdint>

#if UINTPTR_MAX > 0xFFFFFFFFu
#include <mutex>
#include <vector>
#endif

namespace snapshot {

#if UINTPTR_MAX <= 0xFFFFFFFFu

ULONG driver_address(void* memory) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(memory)); }
void driver_address_release(ULONG) {}
void* driver_memory(ULONG address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

#else

namespace {

// Tokens: slot index + 1 in the low 16 bits, a generation above, so that a
// released token never reaches memory registered later. The simulated
// driver resolves tokens on its own thread, hence the lock.
struct slot {
    void* memory = nullptr;
    ULONG generation = 1;
};

std::mutex table_lock;
std::vector<slot>& table() {
    static std::vector<slot> slots;
    return slots;
}
std::vector<ULONG>& free_slots() {
    static std::vector<ULONG> free;
    return free;
}

constexpr ULONG index_bits = 16;
// Also serves as the mask for the low half of a token; index + 1 reaches at most 65535 and so fits
// it.
constexpr ULONG max_slots = (1u << index_bits) - 1;
constexpr ULONG generation_limit = 0xFFFF;

}  // namespace

ULONG driver_address(void* memory) {
    if (!memory) return 0;
    std::lock_guard<std::mutex> hold(table_lock);
    auto& slots = table();
    ULONG index;
    if (!free_slots().empty()) {
        index = free_slots().back();
        free_slots().pop_back();
    } else {
        if (slots.size() >= max_slots) return 0;
        index = static_cast<ULONG>(slots.size());
        slots.emplace_back();
    }
    slots[index].memory = memory;
    // Slot 4 in generation 1 gives 0x00010005. The added 1 keeps 0 free to mean no memory.
    return (slots[index].generation << index_bits) | (index + 1);
}

void driver_address_release(ULONG address) {
    std::lock_guard<std::mutex> hold(table_lock);
    auto& slots = table();
    ULONG index = (address & max_slots);
    if (index == 0 || index > slots.size()) return;
    slot& s = slots[index - 1];
    // A second release of the same token stops here, so a slot cannot enter the free list twice.
    if (!s.memory || s.generation != (address >> index_bits)) return;
    s.memory = nullptr;
    // Runs from 1 to 65535 and then back to 1, skipping 0.
    s.generation = s.generation % generation_limit + 1;
    free_slots().push_back(index - 1);
}

void* driver_memory(ULONG address) {
    std::lock_guard<std::mutex> hold(table_lock);
    auto& slots = table();
    ULONG index = (address & max_slots);
    if (index == 0 || index > slots.size()) return nullptr;
    const slot& s = slots[index - 1];
    return s.generation == (address >> index_bits) ? s.memory : nullptr;
}

#endif

}  // namespace snapshot
