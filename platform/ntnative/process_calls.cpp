// The process: its block, its token and privileges, shutdown and
// termination, memory locks, quotas and heaps. Privileges, shutdowns and
// locks are only logged; a shutdown that the privilege allows ends the
// process with a code of its own.

#include "platform/ntnative/process_block.h"
#include "platform/ntnative/state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ntnative;

namespace {

// Carries no data: the enabled privileges belong to the running state, so all tokens act on the
// same set. The type exists so that a handle can be recognised as a token.
class token_object : public object {};

// Exit codes of a stand-in process ended by the system.
constexpr int exit_reboot = 10;
constexpr int exit_power_off = 11;
constexpr int exit_idle = 12;
constexpr int exit_terminated_with_error = 13;

// Only the pseudo handle of the current process is accepted; no handle from the table stands for a
// process.
bool is_current_process(HANDLE h) { return h == nt_current_process(); }

std::string hex(std::uintptr_t value) {
    // The longest result is "0x", 16 digits and the terminator, 19 characters.
    char b[24];
    std::snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(value));
    return b;
}

// A heap handed out by RtlCreateHeap; its blocks come from the C library.
struct heap_tag {
    // Gives each heap a distinct non-null address to serve as its handle; the member is never
    // read.
    char unused;
};

constexpr ULONG heap_zero_memory = 0x08;

}  // namespace

extern "C" {

PEB* nt_current_peb() { return running() && current().process ? &current().process->peb : nullptr; }

NTSTATUS NTAPI NtOpenProcessToken(HANDLE process, ACCESS_MASK access, HANDLE* token) {
    if (!enter("NtOpenProcessToken")) return STATUS_UNSUCCESSFUL;
    if (!is_current_process(process)) return STATUS_INVALID_HANDLE;
    if (!token) return STATUS_INVALID_PARAMETER;
    *token = insert_handle(std::make_shared<token_object>(), access);
    log_event("TOKEN access=" + hex(access));
    return STATUS_SUCCESS;
}

// Entries are applied in order and nothing is rolled back: if the second entry is refused or
// invalid, the change made by the first one stays. The previous state is not reported, which is
// why the returned length is zero.
NTSTATUS NTAPI NtAdjustPrivilegesToken(HANDLE token, BOOLEAN disable_all, TOKEN_PRIVILEGES* state, ULONG,
                                       TOKEN_PRIVILEGES*, ULONG* returned_length) {
    if (!enter("NtAdjustPrivilegesToken")) return STATUS_UNSUCCESSFUL;
    ACCESS_MASK access = 0;
    auto o = current().handles.find(token, &access);
    if (!o) return STATUS_INVALID_HANDLE;
    if (!dynamic_cast<token_object*>(o.get())) return STATUS_OBJECT_TYPE_MISMATCH;
    if (!(access & TOKEN_ADJUST_PRIVILEGES)) return STATUS_ACCESS_DENIED;
    if (returned_length) *returned_length = 0;
    // Handled before the state is looked at, so a caller that disables everything may pass a null
    // state.
    if (disable_all) {
        current().privileges.clear();
        log_event("PRIVILEGES disabled");
        return STATUS_SUCCESS;
    }
    if (!state) return STATUS_INVALID_PARAMETER;
    for (ULONG i = 0; i < state->PrivilegeCount; ++i) {
        const LUID_AND_ATTRIBUTES& p = state->Privileges[i];
        bool enable = p.Attributes & SE_PRIVILEGE_ENABLED;
        if (p.Luid.HighPart != 0) return STATUS_INVALID_PARAMETER;
        // Only enabling is refused; disabling the same privilege still works.
        // STATUS_NOT_ALL_ASSIGNED is not an error code, so a caller that tests only for success
        // will miss the refusal.
        if (enable && p.Luid.LowPart == SE_SHUTDOWN_PRIVILEGE && current().opts.refuse_shutdown_privilege) {
            log_event("PRIVILEGE " + std::to_string(p.Luid.LowPart) + " refused");
            return STATUS_NOT_ALL_ASSIGNED;
        }
        if (enable)
            current().privileges.insert(p.Luid.LowPart);
        else
            current().privileges.erase(p.Luid.LowPart);
        log_event("PRIVILEGE " + std::to_string(p.Luid.LowPart) + (enable ? " enabled" : " disabled"));
    }
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI NtShutdownSystem(ULONG action) {
    if (!enter("NtShutdownSystem")) return STATUS_UNSUCCESSFUL;
    if (action > ShutdownPowerOff) return STATUS_INVALID_PARAMETER;
    std::string line = "SHUTDOWN " + std::to_string(action);
    // The privilege must have been enabled through NtAdjustPrivilegesToken beforehand. A refused
    // attempt is still logged, with its action number.
    if (!current().privileges.count(SE_SHUTDOWN_PRIVILEGE)) {
        log_event(line + " refused");
        return STATUS_PRIVILEGE_NOT_HELD;
    }
    log_event(line);
    // Logging has to come first, because end_process does not come back. Reboot exits with 10 and
    // power-off with 11, while a plain shutdown falls through and returns to the program.
    if (action == ShutdownReboot) end_process(exit_reboot);
    if (action == ShutdownPowerOff) end_process(exit_power_off);
    return STATUS_SUCCESS;  // halted: the program is expected to idle
}

// The stand-in has no time to pass: a program that waits only idles until
// the machine is switched off, so a wait ends the process as an idle one.
NTSTATUS NTAPI NtDelayExecution(BOOLEAN, LARGE_INTEGER* interval) {
    // The interval must be present, but its value is never read: a short wait ends the process
    // just as a long one does.
    if (!enter("NtDelayExecution")) return STATUS_UNSUCCESSFUL;
    if (!interval) return STATUS_INVALID_PARAMETER;
    log_event("IDLE");
    end_process(exit_idle);
}

NTSTATUS NTAPI NtTerminateProcess(HANDLE process, NTSTATUS status) {
    if (!enter("NtTerminateProcess")) return STATUS_UNSUCCESSFUL;
    if (!is_current_process(process)) return STATUS_INVALID_HANDLE;
    char line[40];
    std::snprintf(line, sizeof line, "TERMINATE 0x%08X", static_cast<unsigned>(status));
    log_event(line);
    // The full 32-bit status is kept in the log line only, as an exit code on Linux has room for
    // just 8 bits. Zero exits with 0, anything else with 13.
    end_process(status == 0 ? 0 : exit_terminated_with_error);
}

// Checks the range, rounds it out to whole pages and reports the rounded range back through base
// and size. The lock itself is only logged.
NTSTATUS NTAPI NtLockVirtualMemory(HANDLE process, PVOID* base, SIZE_T* size, ULONG lock_type) {
    if (!enter("NtLockVirtualMemory")) return STATUS_UNSUCCESSFUL;
    if (!is_current_process(process)) return STATUS_INVALID_HANDLE;
    if (!base || !size || *size == 0 || (lock_type != MAP_PROCESS && lock_type != MAP_SYSTEM))
        return STATUS_INVALID_PARAMETER;
    std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(*base);
    std::uintptr_t end = begin + *size;
    // The range is tested as the caller gave it, before rounding, since whole pages may reach
    // beyond the ends of the segment.
    if (end < begin || !inside_loaded_segment(*base, *size)) return STATUS_INVALID_PARAMETER;
    begin &= ~(page - 1);
    // With 0x1000 pages, base 0x5010 and size 0x1000 end at 0x6010, which becomes 0x5000 to
    // 0x7000, a size of 0x2000.
    end = (end + page - 1) & ~(page - 1);
    std::string line = "LOCK " + hex(begin) + " " + hex(end - begin) + " type " + std::to_string(lock_type);
    // Counts down in the running state's options, so the failures run out and a later retry
    // succeeds. base and size are left untouched here, so the caller can repeat the call with the
    // same values.
    if (current().opts.lock_quota_failures) {
        --current().opts.lock_quota_failures;
        log_event(line + " quota exceeded");
        return STATUS_WORKING_SET_QUOTA;
    }
    *base = reinterpret_cast<PVOID>(begin);
    *size = end - begin;
    log_event(line);
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI NtQueryInformationProcess(HANDLE process, ULONG info_class, PVOID info, ULONG length,
                                         ULONG* returned_length) {
    if (!enter("NtQueryInformationProcess")) return STATUS_UNSUCCESSFUL;
    if (!is_current_process(process)) return STATUS_INVALID_HANDLE;
    if (info_class != ProcessQuotaLimits) return STATUS_INVALID_INFO_CLASS;
    // The length must match exactly; a larger buffer is refused too.
    if (length != sizeof(QUOTA_LIMITS)) return STATUS_INFO_LENGTH_MISMATCH;
    std::memcpy(info, &current().quota, sizeof(QUOTA_LIMITS));
    if (returned_length) *returned_length = sizeof(QUOTA_LIMITS);
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI NtSetInformationProcess(HANDLE process, ULONG info_class, PVOID info, ULONG length) {
    if (!enter("NtSetInformationProcess")) return STATUS_UNSUCCESSFUL;
    if (!is_current_process(process)) return STATUS_INVALID_HANDLE;
    if (info_class != ProcessQuotaLimits) return STATUS_INVALID_INFO_CLASS;
    if (length != sizeof(QUOTA_LIMITS)) return STATUS_INFO_LENGTH_MISMATCH;
    QUOTA_LIMITS q;
    // Works on a local copy, so nothing in the stored quota changes until the limits have been
    // checked.
    std::memcpy(&q, info, sizeof q);
    if (q.MinimumWorkingSetSize > q.MaximumWorkingSetSize) return STATUS_INVALID_PARAMETER;
    // Only the two working-set limits are taken over. The other fields the caller passes are
    // ignored and keep their stored values, which NtQueryInformationProcess goes on reporting.
    current().quota.MinimumWorkingSetSize = q.MinimumWorkingSetSize;
    current().quota.MaximumWorkingSetSize = q.MaximumWorkingSetSize;
    log_event("QUOTA working set " + hex(q.MinimumWorkingSetSize) + " " + hex(q.MaximumWorkingSetSize));
    return STATUS_SUCCESS;
}

PVOID NTAPI RtlCreateHeap(ULONG, PVOID, SIZE_T, SIZE_T, PVOID, PVOID) {
    // The result of enter is not used in the heap calls, so they do their work even where the
    // other calls would return STATUS_UNSUCCESSFUL.
    enter("RtlCreateHeap");
    return new heap_tag;
}

PVOID NTAPI RtlAllocateHeap(PVOID heap, ULONG flags, SIZE_T size) {
    enter("RtlAllocateHeap");
    if (!heap) return nullptr;
    // A request for zero bytes is raised to one, so a null result means that memory ran out or the
    // heap was null.
    return (flags & heap_zero_memory) ? std::calloc(1, size ? size : 1) : std::malloc(size ? size : 1);
}

BOOLEAN NTAPI RtlFreeHeap(PVOID heap, ULONG, PVOID block) {
    enter("RtlFreeHeap");
    if (!heap) return 0;
    // The block came from malloc or calloc, so free is its counterpart. A null block is accepted
    // and also reports success.
    std::free(block);
    return 1;
}

PVOID NTAPI RtlDestroyHeap(PVOID heap) {
    enter("RtlDestroyHeap");
    delete static_cast<heap_tag*>(heap);
    // Null is this call's success result; a null heap gives it too, as deleting null does nothing.
    return nullptr;
}

}  // extern "C"
