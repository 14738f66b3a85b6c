/*
 * Hands out aligned blocks from one heap created on first use, each with a header just below it
 * that holds the heap's own address and the size asked. Resizing and freeing read that header, so
 * they accept only blocks allocated here.
 */
#include "bootexec/native/program_heap.h"

#include <cstdint>
#include <cstring>

#include "platform/nt/nt_api.h"

namespace {

constexpr ULONG kHeapGrowable = 0x2;
constexpr std::size_t kAlignment = 16;

// Below every block: where the heap's own block starts and the size asked.
struct block_header {
    void* raw;
    std::size_t size;
};
constexpr std::size_t kOverhead = kAlignment + sizeof(block_header);

PVOID program_heap() {
    static PVOID heap = nullptr;
    // A failed creation leaves null, so the next call tries again.
    if (!heap) heap = RtlCreateHeap(kHeapGrowable, nullptr, 0, 0, nullptr, nullptr);
    return heap;
}

block_header* header_of(void* block) { return static_cast<block_header*>(block) - 1; }

}  // namespace

void* heap_allocate(std::size_t size) {
    PVOID heap = program_heap();
    if (!heap || size > SIZE_MAX - kOverhead) return nullptr;
    auto* raw = static_cast<unsigned char*>(RtlAllocateHeap(heap, 0, size + kOverhead));
    if (!raw) return nullptr;
    auto at = reinterpret_cast<std::uintptr_t>(raw) + sizeof(block_header);
    // With an 8-byte header, raw 0x1000 gives 0x1008, rounded up to 0x1010; the header then sits
    // at 0x1008. At most 15 bytes are skipped, which kOverhead covers.
    at = (at + kAlignment - 1) & ~static_cast<std::uintptr_t>(kAlignment - 1);
    void* block = reinterpret_cast<void*>(at);
    *header_of(block) = block_header{raw, size};
    return block;
}

void* heap_allocate_zeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* block = heap_allocate(count * size);
    if (block) std::memset(block, 0, count * size);
    return block;
}

void* heap_resize(void* block, std::size_t size) {
    if (!block) return heap_allocate(size);
    if (size == 0) {
        heap_release(block);
        return nullptr;
    }
    std::size_t old_size = header_of(block)->size;
    if (size <= old_size) {
        // The memory stays in place and only the recorded size drops, so a later growth copies
        // just these bytes.
        header_of(block)->size = size;
        return block;
    }
    void* moved = heap_allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, old_size);
    heap_release(block);
    return moved;
}

void heap_release(void* block) {
    if (block) RtlFreeHeap(program_heap(), 0, header_of(block)->raw);
}
