#pragma once
// The driver's side of a snapshot's change log: it saves the old contents
// of sectors into the log the client shares with it, under the snapshot's
// mutant, and wakes a client that waits for a block being filled.
//
// A save takes the best fitting free block (the smallest that holds the
// header and the sectors), splits off the rest when at least a block
// header's worth remains, and enters the block into the data tree. When no
// free block fits, the log is marked unusable. Tests drive it from a thread
// of their own, as the real driver works beside the client.

#include "platform/nt/nt_api.h"
#include "platform/nt/snapshot/log_layout.h"

#include <functional>

namespace kortvel {

constexpr NTSTATUS STATUS_DISK_FULL = nt_status(0xC000007F);

class driver_log {
public:
    driver_log(unsigned char* buffer, ULONG size, HANDLE mutant, HANDLE event);

    // Saves `count` sectors from `first`; none of them may be logged yet
    // (STATUS_INVALID_PARAMETER). STATUS_DISK_FULL marks the log unusable.
    NTSTATUS save(ULONG first, ULONG count, const void* bytes);

    // A save in two steps: the block enters the log marked as being filled
    // with its first half copied; `between` runs while the mutant is free,
    // then the second half is copied, the mark cleared and a waiting client
    // woken. A block freed meanwhile gets no second half.
    NTSTATUS save_in_two_steps(ULONG first, ULONG count, const void* bytes,
                               const std::function<void()>& between);

    // Frees the logged block that starts at `first`.
    NTSTATUS discard(ULONG first);

    // Marks the log unusable and wakes a waiting client.
    NTSTATUS mark_unusable();

private:
    NTSTATUS lock();
    void unlock();
    // Under the mutant: a block for the sectors, entered into the data tree.
    NTSTATUS place(ULONG first, ULONG count, ULONG& block);
    void wake_client();

    snapshot::log_view v_;
    HANDLE mutant_;
    HANDLE event_;
    ULONG filling_block_ = 0;  // the block of a two-step save, 0 once it was freed
};

}  // namespace kortvel
