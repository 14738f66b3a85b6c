#include "platform/nt/snapshot/kstatus.h"

namespace snapshot {

NTSTATUS wait_native(HANDLE object, ULONG milliseconds, bool alertable) {
    if (milliseconds == wait_forever) return ZwWaitForSingleObject(object, alertable, nullptr);
    // Relative times are negative, in 100 ns units.
    LARGE_INTEGER timeout{-static_cast<std::int64_t>(milliseconds) * 10000};
    return ZwWaitForSingleObject(object, alertable, &timeout);
}

}  // namespace snapshot
