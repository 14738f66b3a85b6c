// A native program for the stand-in's tests. Its command line picks what it
// does; it reports on the boot screen.
//   shutdown N [privileged]   asks for shutdown action N
//   terminate STATUS          ends the process with STATUS (hexadecimal)
//   lock-image                locks every section of its own image
//   show                      prints its image path and command line

#include "platform/nt/nt_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Widens char by char, so the text has to be ASCII. The lengths in a UNICODE_STRING are bytes in a
// USHORT, hence the doubling and a limit of 32767 characters.
void show(const std::string& text) {
    std::u16string wide(text.begin(), text.end());
    UNICODE_STRING s{static_cast<USHORT>(wide.size() * 2), static_cast<USHORT>(wide.size() * 2), wide.data()};
    NtDisplayString(&s);
}

// Length counts bytes, so half of it is the number of characters. Each keeps just its low byte,
// which is enough for ASCII commands and paths.
std::string narrow(const UNICODE_STRING& s) {
    std::string out;
    for (USHORT i = 0; i < s.Length / 2; ++i) out += static_cast<char>(s.Buffer[i]);
    return out;
}

std::string status_text(NTSTATUS status) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(status));
    return b;
}

void enable_shutdown_privilege() {
    HANDLE token = nullptr;
    // A failure is not reported here: the caller goes on to ask for the shutdown and shows the
    // status if that call returns.
    if (!nt_success(NtOpenProcessToken(nt_current_process(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)))
        return;
    TOKEN_PRIVILEGES p{};
    p.PrivilegeCount = 1;
    p.Privileges[0].Luid.LowPart = SE_SHUTDOWN_PRIVILEGE;
    p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    NtAdjustPrivilegesToken(token, 0, &p, sizeof p, nullptr, nullptr);
    ZwClose(token);
}

// Finds the section table through the image's own headers in memory, then locks the sections one
// by one and prints the counts that program_test.cpp parses. The headers are copied out with
// memcpy, so their alignment in the image does not matter.
void lock_image(PEB* peb) {
    auto* base = static_cast<unsigned char*>(peb->ImageBaseAddress);
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, base, sizeof dos);
    IMAGE_FILE_HEADER file;
    std::memcpy(&file, base + dos.e_lfanew + 4, sizeof file);
    // The table follows the DOS header's offset, the 4 byte signature, the file header and the
    // optional header. The size of the last is read from the file header because it differs
    // between image kinds.
    unsigned char* sections = base + dos.e_lfanew + 4 + sizeof file + file.SizeOfOptionalHeader;
    int locked = 0, retried = 0;
    for (USHORT i = 0; i < file.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, sections + i * sizeof section, sizeof section);
        PVOID at = base + section.VirtualAddress;
        SIZE_T size = section.VirtualSize;
        NTSTATUS status = NtLockVirtualMemory(nt_current_process(), &at, &size, MAP_SYSTEM);
        // A quota failure is answered by raising both working set limits by the section's size and
        // trying once more. If the limits cannot be set, the first status stands and the section
        // is not counted as locked.
        if (status == STATUS_WORKING_SET_QUOTA) {
            ++retried;
            QUOTA_LIMITS q;
            NtQueryInformationProcess(nt_current_process(), ProcessQuotaLimits, &q, sizeof q, nullptr);
            q.MinimumWorkingSetSize += size;
            q.MaximumWorkingSetSize += size;
            if (nt_success(NtSetInformationProcess(nt_current_process(), ProcessQuotaLimits, &q, sizeof q)))
                status = NtLockVirtualMemory(nt_current_process(), &at, &size, MAP_SYSTEM);
        }
        if (nt_success(status)) ++locked;
    }
    show("sections " + std::to_string(file.NumberOfSections) + " locked " + std::to_string(locked) +
         " retried " + std::to_string(retried) + "\n");
}

}  // namespace

// The prefixes include the space, so the number starts at offset 9 after "shutdown " and 10 after
// "terminate ". atoi stops at the next space: "shutdown 1 privileged" asks for action 1. An
// unknown command does nothing.
extern "C" void NTAPI NtProcessStartup(PEB* peb) {
    std::string line = narrow(peb->ProcessParameters->CommandLine);
    if (line.rfind("shutdown ", 0) == 0) {
        if (line.find("privileged") != std::string::npos) enable_shutdown_privilege();
        NTSTATUS status = NtShutdownSystem(static_cast<ULONG>(std::atoi(line.c_str() + 9)));
        show("returned " + status_text(status) + "\n");
    } else if (line.rfind("terminate ", 0) == 0) {
        // Parsed as unsigned and then cast, because a failure status such as C0000001 does not fit
        // a signed 32-bit number.
        NtTerminateProcess(nt_current_process(),
                           static_cast<NTSTATUS>(std::strtoul(line.c_str() + 10, nullptr, 16)));
    } else if (line == "lock-image") {
        lock_image(peb);
    } else if (line == "show") {
        show(narrow(peb->ProcessParameters->ImagePathName) + "|" + line + "\n");
    }
}
