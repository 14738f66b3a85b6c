#pragma once
#include <atomic>
#include <cstdint>

namespace resizer {

// A run's cancel request: set by the user's thread (or a signal handler,
// hence lock-free), polled by the thread doing the work. It guards no other
// data, so it is read relaxed.
using CancelFlag = std::atomic<std::uint8_t>;
static_assert(CancelFlag::is_always_lock_free);

inline bool CancelRequested(const CancelFlag& flag) { return flag.load(std::memory_order_relaxed) != 0; }

}  // namespace resizer
