/*
 * Stores old sector contents in a shared log buffer, with block headers, a free tree by size and a
 * data tree by sector kept in step. The public calls take the mutant, change the log and release
 * it; place() and wake_client() rely on their caller holding it. A two-step save lets go of the
 * mutant halfway, and filling_block_ is how discard() tells it that its block is gone.
 */
#include "platform/kortvel/driver_log.h"

#include "platform/nt/snapshot/log_space.h"
#include "platform/nt/snapshot/log_tree.h"

#include <cstring>

using namespace snapshot;

namespace kortvel {

driver_log::driver_log(unsigned char* buffer, ULONG size, HANDLE mutant, HANDLE event)
    : v_(buffer, size), mutant_(mutant), event_(event) {}

// No timeout is given, so this waits as long as another holder keeps the mutant.
NTSTATUS driver_log::lock() { return ZwWaitForSingleObject(mutant_, 0, nullptr); }

void driver_log::unlock() { ZwReleaseMutant(mutant_, nullptr); }

// Runs under the mutant because it reads and rewrites the shared flags. Clearing the wait flag
// first means one request gets one signal.
void driver_log::wake_client() {
    if (v_.flags() & log_client_waits) {
        v_.set_flags(v_.flags() & ~log_client_waits);
        ZwSetEvent(event_, nullptr);
    }
}

NTSTATUS driver_log::place(ULONG first, ULONG count, ULONG& block) {
    // The second test catches a sector range that wraps past 32 bits.
    if (count == 0 || first + count < first) return STATUS_INVALID_PARAMETER;
    log_tree data(v_, log_order::by_sector);
    // Logged blocks do not overlap, so the last one starting at or before the range's end is
    // enough to test. With sectors 10 to 13 logged, a save of 12 and 13 finds that block, and 10 +
    // 4 > 12 refuses it.
    ULONG before = data.floor({first + count - 1, 0});
    if (before && std::uint64_t(v_.first_sector(before)) + v_.sector_count(before) > first)
        return STATUS_INVALID_PARAMETER;  // overlaps a logged block

    const std::uint64_t need64 = std::uint64_t(count) * v_.bytes_per_sector() + log_block_header_size;
    // Sizes are rounded up to a multiple of 4; zero stands for a need larger than the whole log.
    ULONG need = need64 > v_.size() ? 0 : (static_cast<ULONG>(need64) + 3) & ~3u;
    log_tree free_tree(v_, log_order::by_size);
    ULONG b = need ? free_tree.ceiling({need, 0}) : 0;
    if (!b) {
        v_.set_flags(v_.flags() | log_unusable);
        wake_client();
        return STATUS_DISK_FULL;
    }
    free_tree.remove(b);
    const ULONG size = v_.block_size(b);
    if (size - need >= log_block_header_size) {
        const ULONG rest = b + need;
        // Each block records the size of the one before it, so both the rest and the block after
        // it are updated.
        v_.set_u32(rest + block_previous_size_at, need);
        v_.set_u32(rest + block_size_at, size - need);
        v_.set_u32(rest + size - need + block_previous_size_at, size - need);
        free_tree.insert(rest);
    } else {
        // The remainder could not hold a header, so the block keeps it and its neighbour's
        // previous size stays right.
        need = size;
    }
    v_.set_u32(b + block_size_at, need | log_in_use);
    v_.set_u32(b + block_first_sector_at, first);
    v_.set_u32(b + block_sector_count_at, count);
    v_.set_u32(b + block_data_offset_at, log_block_header_size);
    data.insert(b);
    block = b;
    return STATUS_SUCCESS;
}

NTSTATUS driver_log::save(ULONG first, ULONG count, const void* bytes) {
    NTSTATUS status = lock();
    if (!nt_success(status)) return status;
    ULONG b = 0;
    status = place(first, count, b);
    if (nt_success(status))
        std::memcpy(v_.base() + b + log_block_header_size, bytes, std::size_t(count) * v_.bytes_per_sector());
    unlock();
    return status;
}

NTSTATUS driver_log::save_in_two_steps(ULONG first, ULONG count, const void* bytes,
                                       const std::function<void()>& between) {
    NTSTATUS status = lock();
    if (!nt_success(status)) return status;
    ULONG b = 0;
    status = place(first, count, b);
    if (!nt_success(status)) {
        unlock();
        return status;
    }
    const std::size_t total = std::size_t(count) * v_.bytes_per_sector();
    // Counted in bytes, so the cut may fall inside a sector: three sectors of 512 bytes split at
    // 768.
    const std::size_t half = total / 2;
    std::memcpy(v_.base() + b + log_block_header_size, bytes, half);
    v_.set_u32(log_filling_sector_at, first);
    v_.set_flags(v_.flags() | log_filling);
    filling_block_ = b;
    unlock();

    if (between) between();

    status = lock();
    if (!nt_success(status)) return status;
    // The block may have been freed (and its sectors saved anew) meanwhile.
    if (filling_block_ == b)
        std::memcpy(v_.base() + b + log_block_header_size + half,
                    static_cast<const unsigned char*>(bytes) + half, total - half);
    // The mark is cleared and the client woken even if the block was freed, or the client would go
    // on waiting.
    filling_block_ = 0;
    v_.set_flags(v_.flags() & ~log_filling);
    wake_client();
    unlock();
    return STATUS_SUCCESS;
}

NTSTATUS driver_log::discard(ULONG first) {
    NTSTATUS status = lock();
    if (!nt_success(status)) return status;
    log_tree data(v_, log_order::by_sector);
    ULONG b = data.floor({first, 0});
    // floor() may return a block that starts earlier; only an exact first sector counts.
    if (!b || v_.first_sector(b) != first) {
        unlock();
        return STATUS_INVALID_PARAMETER;
    }
    data.remove(b);
    // A later save may reuse this very offset, so the two-step save must see zero rather than
    // compare offsets alone.
    if (b == filling_block_) filling_block_ = 0;
    change_log_free(v_, b, v_.block_size(b), true);
    unlock();
    return STATUS_SUCCESS;
}

NTSTATUS driver_log::mark_unusable() {
    NTSTATUS status = lock();
    if (!nt_success(status)) return status;
    v_.set_flags(v_.flags() | log_unusable);
    wake_client();
    unlock();
    return STATUS_SUCCESS;
}

}  // namespace kortvel
