/*
 * Walks the section headers of the running image in memory and locks each section of non-zero
 * size, growing the working set when the quota stands in the way.
 */
#include "bootexec/support/image_lock.h"

#include <cstring>

#include "platform/nt/nt_api.h"

namespace {

NTSTATUS lock_range(PVOID base, SIZE_T size) {
    // The call writes the rounded address and size back through these pointers, so it gets copies.
    PVOID at = base;
    SIZE_T length = size;
    return NtLockVirtualMemory(nt_current_process(), &at, &length, MAP_SYSTEM);
}

// Lets the working set hold `size` more bytes; false when the limits could
// not be read or written.
bool grow_working_set(SIZE_T size) {
    QUOTA_LIMITS limits;
    if (!nt_success(NtQueryInformationProcess(nt_current_process(), ProcessQuotaLimits, &limits, sizeof limits,
                                              nullptr)))
        return false;
    limits.MinimumWorkingSetSize += size;
    limits.MaximumWorkingSetSize += size;
    return nt_success(NtSetInformationProcess(nt_current_process(), ProcessQuotaLimits, &limits, sizeof limits));
}

}  // namespace

void lock_image_in_memory() {
    PEB* peb = nt_current_peb();
    if (!peb || !peb->ImageBaseAddress) return;
    auto* base = static_cast<unsigned char*>(peb->ImageBaseAddress);
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, base, sizeof dos);
    IMAGE_FILE_HEADER file;
    // e_lfanew leads to the four-byte PE signature; the file header follows it.
    std::memcpy(&file, base + dos.e_lfanew + 4, sizeof file);
    // The optional header's size varies, so the section table is found through the size field.
    const unsigned char* sections = base + dos.e_lfanew + 4 + sizeof file + file.SizeOfOptionalHeader;
    for (USHORT i = 0; i < file.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, sections + i * sizeof section, sizeof section);
        if (section.VirtualSize == 0) continue;
        PVOID at = base + section.VirtualAddress;
        SIZE_T size = section.VirtualSize;
        NTSTATUS status = lock_range(at, size);
        // The quota grows by one section at a time, and only for a section that was refused.
        if (status == STATUS_WORKING_SET_QUOTA && grow_working_set(size)) lock_range(at, size);
    }
}
