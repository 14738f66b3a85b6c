#pragma once
// The native system interface, the only road from BOOTSTEP to the system.
//
// Built for NT, every call binds to an ntdll import; built for Linux, the
// same declarations are served by the stand-in in platform/ntnative. Nothing
// here includes a header of either platform: the structures are written out
// with the layouts the native calls expect, and their 32-bit sizes are
// checked at the end of the file when this is compiled for i686.
//
// Widths: ULONG is 32 bits everywhere (unsigned long is 64 bits on Linux),
// WCHAR is UTF-16, pointer-sized fields follow the build. A status succeeds
// by its sign: warnings such as 0x80000005 fail, positive informational
// statuses succeed.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define NT_NATIVE_TARGET 1
#define NTAPI __attribute__((stdcall))
#define NT_IMPORT __attribute__((dllimport))
#elif defined(_WIN32)
#error "the native build is for i686 only"
#else
#define NTAPI
#define NT_IMPORT
#endif

using UCHAR = std::uint8_t;
using BOOLEAN = std::uint8_t;
using USHORT = std::uint16_t;
using CSHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using ULONGLONG = std::uint64_t;
using NTSTATUS = std::int32_t;
using ACCESS_MASK = std::uint32_t;
using WCHAR = char16_t;
using SIZE_T = std::size_t;
using ULONG_PTR = std::uintptr_t;
using PVOID = void*;
using HANDLE = void*;

inline bool nt_success(NTSTATUS status) { return status >= 0; }

// ---------------------------------------------------------------- statuses

constexpr NTSTATUS nt_status(std::uint32_t code) { return static_cast<NTSTATUS>(code); }

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_WAIT_0 = 0;
constexpr NTSTATUS STATUS_ABANDONED = 0x80;
constexpr NTSTATUS STATUS_TIMEOUT = 0x102;
constexpr NTSTATUS STATUS_PENDING = 0x103;
constexpr NTSTATUS STATUS_NOT_ALL_ASSIGNED = 0x106;  // success: some privileges not enabled
constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = nt_status(0x80000005);
constexpr NTSTATUS STATUS_NO_MORE_ENTRIES = nt_status(0x8000001A);
constexpr NTSTATUS STATUS_UNSUCCESSFUL = nt_status(0xC0000001);
constexpr NTSTATUS STATUS_NOT_IMPLEMENTED = nt_status(0xC0000002);
constexpr NTSTATUS STATUS_INVALID_INFO_CLASS = nt_status(0xC0000003);
constexpr NTSTATUS STATUS_INFO_LENGTH_MISMATCH = nt_status(0xC0000004);
constexpr NTSTATUS STATUS_INVALID_HANDLE = nt_status(0xC0000008);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = nt_status(0xC000000D);
constexpr NTSTATUS STATUS_NO_SUCH_DEVICE = nt_status(0xC000000E);
constexpr NTSTATUS STATUS_INVALID_DEVICE_REQUEST = nt_status(0xC0000010);
constexpr NTSTATUS STATUS_END_OF_FILE = nt_status(0xC0000011);
constexpr NTSTATUS STATUS_NO_MEMORY = nt_status(0xC0000017);
constexpr NTSTATUS STATUS_ACCESS_DENIED = nt_status(0xC0000022);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = nt_status(0xC0000023);
constexpr NTSTATUS STATUS_OBJECT_TYPE_MISMATCH = nt_status(0xC0000024);
constexpr NTSTATUS STATUS_OBJECT_NAME_INVALID = nt_status(0xC0000033);
constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = nt_status(0xC0000034);
constexpr NTSTATUS STATUS_OBJECT_NAME_COLLISION = nt_status(0xC0000035);
constexpr NTSTATUS STATUS_OBJECT_PATH_NOT_FOUND = nt_status(0xC000003A);
constexpr NTSTATUS STATUS_CRC_ERROR = nt_status(0xC000003F);
constexpr NTSTATUS STATUS_SHARING_VIOLATION = nt_status(0xC0000043);
constexpr NTSTATUS STATUS_MUTANT_NOT_OWNED = nt_status(0xC0000046);
constexpr NTSTATUS STATUS_PRIVILEGE_NOT_HELD = nt_status(0xC0000061);
constexpr NTSTATUS STATUS_WORKING_SET_QUOTA = nt_status(0xC00000A1);
constexpr NTSTATUS STATUS_DEVICE_NOT_READY = nt_status(0xC00000A3);
constexpr NTSTATUS STATUS_FILE_IS_A_DIRECTORY = nt_status(0xC00000BA);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = nt_status(0xC00000BB);
constexpr NTSTATUS STATUS_NOT_SAME_DEVICE = nt_status(0xC00000D4);
constexpr NTSTATUS STATUS_NOT_A_DIRECTORY = nt_status(0xC0000103);
constexpr NTSTATUS STATUS_RETRY = nt_status(0xC000022D);
constexpr NTSTATUS STATUS_IO_DEVICE_ERROR = nt_status(0xC0000185);

// ---------------------------------------------------------------- access, opening

constexpr ACCESS_MASK FILE_READ_DATA = 0x0001;
constexpr ACCESS_MASK FILE_WRITE_DATA = 0x0002;
constexpr ACCESS_MASK FILE_APPEND_DATA = 0x0004;
constexpr ACCESS_MASK FILE_READ_ATTRIBUTES = 0x0080;
constexpr ACCESS_MASK DELETE = 0x00010000;
constexpr ACCESS_MASK SYNCHRONIZE = 0x00100000;
constexpr ACCESS_MASK GENERIC_READ = 0x80000000u;
constexpr ACCESS_MASK GENERIC_WRITE = 0x40000000u;
constexpr ACCESS_MASK GENERIC_ALL = 0x10000000u;
constexpr ACCESS_MASK KEY_QUERY_VALUE = 0x0001;
constexpr ACCESS_MASK KEY_SET_VALUE = 0x0002;
constexpr ACCESS_MASK KEY_READ = 0x20019;
constexpr ACCESS_MASK KEY_ALL_ACCESS = 0xF003F;
constexpr ACCESS_MASK SYMBOLIC_LINK_QUERY = 0x0001;
constexpr ACCESS_MASK TOKEN_ADJUST_PRIVILEGES = 0x0020;
constexpr ACCESS_MASK TOKEN_QUERY = 0x0008;
constexpr ACCESS_MASK EVENT_ALL_ACCESS = 0x1F0003;
constexpr ACCESS_MASK MUTANT_ALL_ACCESS = 0x1F0001;

// Event types of ZwCreateEvent: a notification event stays signalled until
// reset; a synchronisation event releases one waiter and resets itself.
constexpr ULONG NotificationEvent = 0;
constexpr ULONG SynchronizationEvent = 1;

constexpr ULONG FILE_SHARE_READ = 1;
constexpr ULONG FILE_SHARE_WRITE = 2;
constexpr ULONG FILE_SHARE_DELETE = 4;

constexpr ULONG FILE_SUPERSEDE = 0;
constexpr ULONG FILE_OPEN = 1;
constexpr ULONG FILE_CREATE = 2;
constexpr ULONG FILE_OPEN_IF = 3;
constexpr ULONG FILE_OVERWRITE = 4;
constexpr ULONG FILE_OVERWRITE_IF = 5;

constexpr ULONG FILE_DIRECTORY_FILE = 0x01;
constexpr ULONG FILE_SYNCHRONOUS_IO_NONALERT = 0x20;
constexpr ULONG FILE_NON_DIRECTORY_FILE = 0x40;

constexpr ULONG FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr ULONG OBJ_CASE_INSENSITIVE = 0x40;

// Information classes of files and processes, and value-query classes.
constexpr ULONG FileStandardInformation = 5;
constexpr ULONG FileRenameInformation = 10;
constexpr ULONG FilePositionInformation = 14;
constexpr ULONG FileEndOfFileInformation = 20;
constexpr ULONG ProcessQuotaLimits = 1;
constexpr ULONG KeyValuePartialInformation = 2;

// Registry value types.
constexpr ULONG REG_NONE = 0;
constexpr ULONG REG_SZ = 1;
constexpr ULONG REG_EXPAND_SZ = 2;
constexpr ULONG REG_BINARY = 3;
constexpr ULONG REG_DWORD = 4;
constexpr ULONG REG_MULTI_SZ = 7;
constexpr ULONG RTL_REGISTRY_ABSOLUTE = 0;

constexpr ULONG SE_SHUTDOWN_PRIVILEGE = 19;
constexpr ULONG SE_PRIVILEGE_ENABLED = 2;

// Actions of NtShutdownSystem.
constexpr ULONG ShutdownNoReboot = 0;
constexpr ULONG ShutdownReboot = 1;
constexpr ULONG ShutdownPowerOff = 2;

constexpr ULONG MAP_PROCESS = 1;
constexpr ULONG MAP_SYSTEM = 2;

// A read or write at the handle's own position.
constexpr std::int64_t FILE_USE_FILE_POINTER_POSITION = -2;

// ---------------------------------------------------------------- structures

struct UNICODE_STRING {
    USHORT Length;         // bytes, without a terminator
    USHORT MaximumLength;  // bytes of the buffer
    WCHAR* Buffer;
};

struct ANSI_STRING {
    USHORT Length;
    USHORT MaximumLength;
    char* Buffer;
};

struct alignas(8) LARGE_INTEGER {
    std::int64_t QuadPart;
};

struct OBJECT_ATTRIBUTES {
    ULONG Length;
    HANDLE RootDirectory;
    UNICODE_STRING* ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};

struct IO_STATUS_BLOCK {
    union {
        NTSTATUS Status;
        PVOID Pointer;
    };
    ULONG_PTR Information;
};

// One record of the keyboard class device.
struct KEYBOARD_INPUT_DATA {
    USHORT UnitId;
    USHORT MakeCode;
    USHORT Flags;  // bit 0: the key was released
    USHORT Reserved;
    ULONG ExtraInformation;
};
constexpr USHORT KEY_BREAK = 1;

struct KEY_VALUE_PARTIAL_INFORMATION {
    ULONG TitleIndex;
    ULONG Type;
    ULONG DataLength;
    UCHAR Data[1];
};

struct FILE_STANDARD_INFORMATION {
    LARGE_INTEGER AllocationSize;
    LARGE_INTEGER EndOfFile;
    ULONG NumberOfLinks;
    BOOLEAN DeletePending;
    BOOLEAN Directory;
};

struct FILE_POSITION_INFORMATION {
    LARGE_INTEGER CurrentByteOffset;
};

struct FILE_END_OF_FILE_INFORMATION {
    LARGE_INTEGER EndOfFile;
};

// The new name follows the fixed part; the record is as long as both.
struct FILE_RENAME_INFORMATION {
    BOOLEAN ReplaceIfExists;
    UCHAR Reserved[3];
    HANDLE RootDirectory;
    ULONG FileNameLength;  // bytes
    WCHAR FileName[1];
};

struct QUOTA_LIMITS {
    SIZE_T PagedPoolLimit;
    SIZE_T NonPagedPoolLimit;
    SIZE_T MinimumWorkingSetSize;
    SIZE_T MaximumWorkingSetSize;
    SIZE_T PagefileLimit;
    LARGE_INTEGER TimeLimit;
};

struct LUID {
    ULONG LowPart;
    LONG HighPart;
};

struct LUID_AND_ATTRIBUTES {
    LUID Luid;
    ULONG Attributes;
};

struct TOKEN_PRIVILEGES {
    ULONG PrivilegeCount;
    LUID_AND_ATTRIBUTES Privileges[1];
};

struct TIME_FIELDS {
    CSHORT Year;
    CSHORT Month;  // 1-12
    CSHORT Day;    // 1-31
    CSHORT Hour;
    CSHORT Minute;
    CSHORT Second;
    CSHORT Milliseconds;
    CSHORT Weekday;  // 0 = Sunday
};

// The leading part of the process parameters, up to the fields read here.
struct RTL_USER_PROCESS_PARAMETERS {
    ULONG MaximumLength;
    ULONG Length;
    ULONG Flags;
    ULONG DebugFlags;
    HANDLE ConsoleHandle;
    ULONG ConsoleFlags;
    HANDLE StandardInput;
    HANDLE StandardOutput;
    HANDLE StandardError;
    UNICODE_STRING CurrentDirectoryPath;
    HANDLE CurrentDirectoryHandle;
    UNICODE_STRING DllPath;
    UNICODE_STRING ImagePathName;
    UNICODE_STRING CommandLine;
};

// The leading part of the process environment block.
struct PEB {
    BOOLEAN InheritedAddressSpace;
    BOOLEAN ReadImageFileExecOptions;
    BOOLEAN BeingDebugged;
    BOOLEAN Spare;
    HANDLE Mutant;
    PVOID ImageBaseAddress;
    PVOID Ldr;
    RTL_USER_PROCESS_PARAMETERS* ProcessParameters;
};

// The executable image's headers as the loader maps them at the image base:
// the DOS header points at the signature, the file header and the optional
// header follow, then one section header per section.
struct IMAGE_DOS_HEADER {
    USHORT e_magic;  // "MZ"
    USHORT e_reserved[29];
    LONG e_lfanew;  // offset of the NT signature
};

struct IMAGE_FILE_HEADER {
    USHORT Machine;
    USHORT NumberOfSections;
    ULONG TimeDateStamp;
    ULONG PointerToSymbolTable;
    ULONG NumberOfSymbols;
    USHORT SizeOfOptionalHeader;
    USHORT Characteristics;
};

struct IMAGE_SECTION_HEADER {
    UCHAR Name[8];
    ULONG VirtualSize;
    ULONG VirtualAddress;
    ULONG SizeOfRawData;
    ULONG PointerToRawData;
    ULONG PointerToRelocations;
    ULONG PointerToLinenumbers;
    USHORT NumberOfRelocations;
    USHORT NumberOfLinenumbers;
    ULONG Characteristics;
};

constexpr USHORT IMAGE_DOS_SIGNATURE = 0x5A4D;    // "MZ"
constexpr ULONG IMAGE_NT_SIGNATURE = 0x00004550;  // "PE\0\0"

static_assert(sizeof(KEYBOARD_INPUT_DATA) == 12);
static_assert(sizeof(TIME_FIELDS) == 16);
static_assert(sizeof(LUID_AND_ATTRIBUTES) == 12);
static_assert(sizeof(TOKEN_PRIVILEGES) == 16);
static_assert(sizeof(IMAGE_DOS_HEADER) == 64);
static_assert(offsetof(IMAGE_DOS_HEADER, e_lfanew) == 0x3C);
static_assert(sizeof(IMAGE_FILE_HEADER) == 20);
static_assert(sizeof(IMAGE_SECTION_HEADER) == 40);
static_assert(offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data) == 12);

#if defined(NT_NATIVE_TARGET)
// The i686 layouts the system expects.
static_assert(sizeof(UNICODE_STRING) == 8);
static_assert(sizeof(ANSI_STRING) == 8);
static_assert(sizeof(IO_STATUS_BLOCK) == 8);
static_assert(sizeof(KEY_VALUE_PARTIAL_INFORMATION) == 16);
static_assert(sizeof(FILE_STANDARD_INFORMATION) == 24);
static_assert(sizeof(OBJECT_ATTRIBUTES) == 24);
static_assert(sizeof(QUOTA_LIMITS) == 32);
static_assert(offsetof(FILE_RENAME_INFORMATION, FileName) == 12);
static_assert(offsetof(RTL_USER_PROCESS_PARAMETERS, ImagePathName) == 0x38);
static_assert(offsetof(RTL_USER_PROCESS_PARAMETERS, CommandLine) == 0x40);
static_assert(offsetof(PEB, ImageBaseAddress) == 0x08);
static_assert(offsetof(PEB, ProcessParameters) == 0x10);
#endif

// ---------------------------------------------------------------- calls

extern "C" {

// Files and devices.
NT_IMPORT NTSTATUS NTAPI ZwCreateFile(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                      IO_STATUS_BLOCK* io, LARGE_INTEGER* allocation, ULONG file_attributes,
                                      ULONG share, ULONG disposition, ULONG options, PVOID ea,
                                      ULONG ea_length);
NT_IMPORT NTSTATUS NTAPI ZwOpenFile(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                    IO_STATUS_BLOCK* io, ULONG share, ULONG options);
NT_IMPORT NTSTATUS NTAPI ZwReadFile(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                    IO_STATUS_BLOCK* io, PVOID buffer, ULONG length, LARGE_INTEGER* offset,
                                    ULONG* key);
NT_IMPORT NTSTATUS NTAPI ZwWriteFile(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                     IO_STATUS_BLOCK* io, const void* buffer, ULONG length,
                                     LARGE_INTEGER* offset, ULONG* key);
NT_IMPORT NTSTATUS NTAPI ZwFlushBuffersFile(HANDLE file, IO_STATUS_BLOCK* io);
NT_IMPORT NTSTATUS NTAPI ZwQueryInformationFile(HANDLE file, IO_STATUS_BLOCK* io, PVOID info, ULONG length,
                                                ULONG info_class);
NT_IMPORT NTSTATUS NTAPI ZwSetInformationFile(HANDLE file, IO_STATUS_BLOCK* io, PVOID info, ULONG length,
                                              ULONG info_class);
NT_IMPORT NTSTATUS NTAPI ZwDeleteFile(OBJECT_ATTRIBUTES* attributes);
NT_IMPORT NTSTATUS NTAPI ZwFsControlFile(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                         IO_STATUS_BLOCK* io, ULONG code, PVOID in, ULONG in_length,
                                         PVOID out, ULONG out_length);
NT_IMPORT NTSTATUS NTAPI ZwDeviceIoControlFile(HANDLE file, HANDLE event, PVOID apc, PVOID apc_context,
                                               IO_STATUS_BLOCK* io, ULONG code, PVOID in, ULONG in_length,
                                               PVOID out, ULONG out_length);
NT_IMPORT NTSTATUS NTAPI ZwClose(HANDLE handle);

// Registry.
NT_IMPORT NTSTATUS NTAPI ZwOpenKey(HANDLE* key, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes);
NT_IMPORT NTSTATUS NTAPI ZwCreateKey(HANDLE* key, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                     ULONG title_index, UNICODE_STRING* key_class, ULONG options,
                                     ULONG* disposition);
NT_IMPORT NTSTATUS NTAPI ZwQueryValueKey(HANDLE key, UNICODE_STRING* name, ULONG info_class, PVOID info,
                                         ULONG length, ULONG* result_length);
NT_IMPORT NTSTATUS NTAPI ZwSetValueKey(HANDLE key, UNICODE_STRING* name, ULONG title_index, ULONG type,
                                       const void* data, ULONG length);
NT_IMPORT NTSTATUS NTAPI ZwFlushKey(HANDLE key);
NT_IMPORT NTSTATUS NTAPI RtlDeleteRegistryValue(ULONG relative_to, const WCHAR* path, const WCHAR* name);

// Boot screen.
NT_IMPORT NTSTATUS NTAPI NtDisplayString(UNICODE_STRING* text);

// Text conversion between the system's ANSI code page and UTF-16.
NT_IMPORT NTSTATUS NTAPI RtlAnsiStringToUnicodeString(UNICODE_STRING* to, const ANSI_STRING* from,
                                                      BOOLEAN allocate);
NT_IMPORT NTSTATUS NTAPI RtlUnicodeStringToAnsiString(ANSI_STRING* to, const UNICODE_STRING* from,
                                                      BOOLEAN allocate);
NT_IMPORT ULONG NTAPI RtlxAnsiStringToUnicodeSize(const ANSI_STRING* text);
NT_IMPORT ULONG NTAPI RtlxUnicodeStringToAnsiSize(const UNICODE_STRING* text);
// Set when the ANSI code page has multi-byte characters.
NT_IMPORT extern BOOLEAN NlsMbCodePageTag;

// Symbolic links.
NT_IMPORT NTSTATUS NTAPI ZwOpenSymbolicLinkObject(HANDLE* link, ACCESS_MASK access,
                                                  OBJECT_ATTRIBUTES* attributes);
NT_IMPORT NTSTATUS NTAPI ZwQuerySymbolicLinkObject(HANDLE link, UNICODE_STRING* target,
                                                   ULONG* returned_length);

// Time and random numbers. Times count 100 ns units since 1601-01-01 UTC.
NT_IMPORT NTSTATUS NTAPI ZwQuerySystemTime(LARGE_INTEGER* time);
NT_IMPORT BOOLEAN NTAPI RtlTimeToSecondsSince1970(const LARGE_INTEGER* time, ULONG* seconds);
NT_IMPORT void NTAPI RtlSecondsSince1970ToTime(ULONG seconds, LARGE_INTEGER* time);
NT_IMPORT NTSTATUS NTAPI RtlSystemTimeToLocalTime(const LARGE_INTEGER* system_time,
                                                  LARGE_INTEGER* local_time);
NT_IMPORT void NTAPI RtlTimeToTimeFields(const LARGE_INTEGER* time, TIME_FIELDS* fields);
NT_IMPORT ULONG NTAPI RtlRandom(ULONG* seed);

// Process, privileges and shutdown.
NT_IMPORT NTSTATUS NTAPI NtOpenProcessToken(HANDLE process, ACCESS_MASK access, HANDLE* token);
NT_IMPORT NTSTATUS NTAPI NtAdjustPrivilegesToken(HANDLE token, BOOLEAN disable_all, TOKEN_PRIVILEGES* state,
                                                 ULONG length, TOKEN_PRIVILEGES* previous,
                                                 ULONG* returned_length);
NT_IMPORT NTSTATUS NTAPI NtShutdownSystem(ULONG action);
NT_IMPORT NTSTATUS NTAPI NtTerminateProcess(HANDLE process, NTSTATUS status);
// Waits the interval (negative: relative, in 100 ns units).
NT_IMPORT NTSTATUS NTAPI NtDelayExecution(BOOLEAN alertable, LARGE_INTEGER* interval);
NT_IMPORT NTSTATUS NTAPI NtLockVirtualMemory(HANDLE process, PVOID* base, SIZE_T* size, ULONG lock_type);
NT_IMPORT NTSTATUS NTAPI NtQueryInformationProcess(HANDLE process, ULONG info_class, PVOID info, ULONG length,
                                                   ULONG* returned_length);
NT_IMPORT NTSTATUS NTAPI NtSetInformationProcess(HANDLE process, ULONG info_class, PVOID info, ULONG length);

// The process heap of the program's own allocator.
NT_IMPORT PVOID NTAPI RtlCreateHeap(ULONG flags, PVOID base, SIZE_T reserve, SIZE_T commit, PVOID lock,
                                    PVOID parameters);
NT_IMPORT PVOID NTAPI RtlAllocateHeap(PVOID heap, ULONG flags, SIZE_T size);
NT_IMPORT BOOLEAN NTAPI RtlFreeHeap(PVOID heap, ULONG flags, PVOID block);
NT_IMPORT PVOID NTAPI RtlDestroyHeap(PVOID heap);

// Events and mutants of the snapshot client. Waits answer STATUS_WAIT_0 or
// STATUS_TIMEOUT; a timeout is a relative time when negative, none waits
// without a limit.
NT_IMPORT NTSTATUS NTAPI ZwCreateEvent(HANDLE* event, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                       ULONG event_type, BOOLEAN initial_state);
NT_IMPORT NTSTATUS NTAPI ZwSetEvent(HANDLE event, LONG* previous_state);
NT_IMPORT NTSTATUS NTAPI ZwResetEvent(HANDLE event, LONG* previous_state);
NT_IMPORT NTSTATUS NTAPI ZwWaitForSingleObject(HANDLE object, BOOLEAN alertable, LARGE_INTEGER* timeout);
NT_IMPORT NTSTATUS NTAPI ZwCreateMutant(HANDLE* mutant, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                                        BOOLEAN initial_owner);
NT_IMPORT NTSTATUS NTAPI ZwReleaseMutant(HANDLE mutant, LONG* previous_count);

// The formatting and number routines of the system library. _vsnprintf
// returns -1 and writes no terminator when the text does not fit; strtoul
// saturates at 0xFFFFFFFF.
#if defined(NT_NATIVE_TARGET)
NT_IMPORT int nt_vsnprintf(char* buffer, std::size_t count, const char* format,
                           va_list arguments) __asm__("_vsnprintf");
NT_IMPORT ULONG nt_strtoul(const char* text, char** end, int base) __asm__("strtoul");
#else
int nt_vsnprintf(char* buffer, std::size_t count, const char* format, va_list arguments);
ULONG nt_strtoul(const char* text, char** end, int base);
#endif

// The program's entry point: the system calls it with the process block.
void NTAPI NtProcessStartup(PEB* peb);

}  // extern "C"

// ---------------------------------------------------------------- helpers

inline HANDLE nt_current_process() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

#if defined(NT_NATIVE_TARGET)
// The thread block holds the process block's address at offset 0x30.
inline PEB* nt_current_peb() {
    PEB* peb;
    __asm__("movl %%fs:0x30, %0" : "=r"(peb));
    return peb;
}
#else
extern "C" PEB* nt_current_peb();
#endif

// Bytes the 8-bit form of a UTF-16 text needs, terminator included.
inline ULONG RtlUnicodeStringToAnsiSize(const UNICODE_STRING* text) {
    return NlsMbCodePageTag ? RtlxUnicodeStringToAnsiSize(text) : (ULONG(text->Length) + 2) / 2;
}

inline void nt_init_attributes(OBJECT_ATTRIBUTES& attributes, UNICODE_STRING* name, ULONG flags) {
    attributes.Length = sizeof(OBJECT_ATTRIBUTES);
    attributes.RootDirectory = nullptr;
    attributes.ObjectName = name;
    attributes.Attributes = flags;
    attributes.SecurityDescriptor = nullptr;
    attributes.SecurityQualityOfService = nullptr;
}
