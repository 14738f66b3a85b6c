// The C run-time services that the compiler's support libraries (libstdc++,
// libsupc++, libgcc, libgcc_eh) and the model call, for a program of one
// thread that links ntdll alone: the allocation functions over the
// program's own heap, abort and atexit, strtoull and strnlen, the output of
// the default terminate handler (to the boot screen), and the kernel32 calls
// of the thread layer and the unwinder, which have nothing to wait for
// without a second thread.
//
// No header that declares these names is included here: these definitions
// are the only ones of their names in the image.

#include "bootexec/native/runtime_shim.h"

#include <cstring>

#include "bootexec/native/c_numbers.h"
#include "bootexec/native/program_heap.h"
#include "platform/nt/nt_api.h"

namespace {

// ---------------------------------------------------------------- exit handlers

using exit_handler = void (*)();
constexpr int kMaxExitHandlers = 64;
exit_handler exit_handlers[kMaxExitHandlers];
int exit_handler_count = 0;

// ---------------------------------------------------------------- boot screen

void display_bytes(const char* text, std::size_t count) {
    WCHAR wide[128];
    while (count > 0) {
        std::size_t n = count < 128 ? count : 128;
        for (std::size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
        UNICODE_STRING line{static_cast<USHORT>(n * 2), static_cast<USHORT>(n * 2), wide};
        NtDisplayString(&line);
        text += n;
        count -= n;
    }
}

int error_number = 0;
constexpr int kRangeError = 34;

}  // namespace

void native_run_exit_handlers() {
    while (exit_handler_count > 0) exit_handlers[--exit_handler_count]();
}

extern "C" {

void* malloc(std::size_t size) { return heap_allocate(size); }
void free(void* block) { heap_release(block); }
void* calloc(std::size_t count, std::size_t size) { return heap_allocate_zeroed(count, size); }
void* realloc(void* block, std::size_t size) { return heap_resize(block, size); }

[[noreturn]] void abort() {
    NtTerminateProcess(nt_current_process(), STATUS_UNSUCCESSFUL);
    for (;;) {
    }
}

int atexit(exit_handler handler) {
    if (exit_handler_count == kMaxExitHandlers) return -1;
    exit_handlers[exit_handler_count++] = handler;
    return 0;
}

unsigned long long strtoull(const char* text, char** end, int base) {
    bool out_of_range;
    unsigned long long value = parse_unsigned_64(text, end, base, out_of_range);
    if (out_of_range) error_number = kRangeError;
    return value;
}

// Older systems' ntdll has no strnlen.
std::size_t strnlen(const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n]) ++n;
    return n;
}

// The default terminate handler writes its last words to the standard error
// stream: here, the boot screen.
int fputs(const char* text, void*) {
    display_bytes(text, std::strlen(text));
    return 0;
}

int fputc(int c, void*) {
    char byte = static_cast<char>(c);
    display_bytes(&byte, 1);
    return c;
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, void*) {
    display_bytes(static_cast<const char*>(data), size * count);
    return count;
}

// The demangler's numbers.
int __mingw_vsprintf(char* buffer, const char* format, va_list arguments) {
    return nt_vsnprintf(buffer, 0x7FFFFFFF, format, arguments);
}

// std::random_device's sources: none in a native program.
int read(int, void*, unsigned) { return -1; }
int close(int) { return -1; }

}  // extern "C"

// ---------------------------------------------------------------- imports

// The support libraries reach these through import pointers; the image
// defines the pointers itself, so no DLL but ntdll is imported.
namespace {

void* stdio_stream(unsigned index) {
    static int streams[3];
    return &streams[index < 3 ? index : 2];
}

int random_bytes_unavailable(unsigned int*) { return 22; }

int* error_location() { return &error_number; }

// Thread-local slots of the one thread.
constexpr ULONG kTlsSlots = 64;
constexpr ULONG kTlsOutOfIndexes = 0xFFFFFFFF;
bool tls_used[kTlsSlots];
PVOID tls_values[kTlsSlots];
ULONG last_error = 0;

ULONG NTAPI tls_alloc() {
    for (ULONG i = 0; i < kTlsSlots; ++i) {
        if (!tls_used[i]) {
            tls_used[i] = true;
            tls_values[i] = nullptr;
            return i;
        }
    }
    return kTlsOutOfIndexes;
}
int NTAPI tls_free(ULONG slot) {
    if (slot >= kTlsSlots || !tls_used[slot]) return 0;
    tls_used[slot] = false;
    return 1;
}
PVOID NTAPI tls_get_value(ULONG slot) {
    last_error = 0;
    return slot < kTlsSlots ? tls_values[slot] : nullptr;
}
int NTAPI tls_set_value(ULONG slot, PVOID value) {
    if (slot >= kTlsSlots || !tls_used[slot]) return 0;
    tls_values[slot] = value;
    return 1;
}

// Semaphores exist for a second thread to wait on; with one thread nothing
// is ever waited for, so a wait is satisfied at once.
HANDLE NTAPI create_semaphore(PVOID, LONG, LONG, const WCHAR*) {
    static int semaphore;
    return &semaphore;
}
int NTAPI release_semaphore(HANDLE, LONG, LONG* previous) {
    if (previous) *previous = 0;
    return 1;
}
ULONG NTAPI wait_for_single_object(HANDLE, ULONG) { return 0; }
void NTAPI sleep(ULONG) {}
int NTAPI close_handle(HANDLE) { return 1; }
ULONG NTAPI get_last_error() { return last_error; }
void NTAPI set_last_error(ULONG error) { last_error = error; }
ULONG NTAPI get_current_thread_id() { return 1; }

}  // namespace

extern "C" {

// The thread layer runs single-threaded while this is 0.
int _CRT_MT = 0;

// Destructors of thread-local keys run at a thread's end; the one thread
// ends with the process.
int __mingwthr_key_dtor(ULONG, void (*)(void*)) { return 0; }

void* import_acrt_iob_func __asm__("__imp____acrt_iob_func") = reinterpret_cast<void*>(&stdio_stream);
void* import_rand_s __asm__("__imp__rand_s") = reinterpret_cast<void*>(&random_bytes_unavailable);
void* import_errno __asm__("__imp___errno") = reinterpret_cast<void*>(&error_location);
void* import_tls_alloc __asm__("__imp__TlsAlloc@0") = reinterpret_cast<void*>(&tls_alloc);
void* import_tls_free __asm__("__imp__TlsFree@4") = reinterpret_cast<void*>(&tls_free);
void* import_tls_get_value __asm__("__imp__TlsGetValue@4") = reinterpret_cast<void*>(&tls_get_value);
void* import_tls_set_value __asm__("__imp__TlsSetValue@8") = reinterpret_cast<void*>(&tls_set_value);
void* import_create_semaphore __asm__("__imp__CreateSemaphoreW@16") =
    reinterpret_cast<void*>(&create_semaphore);
void* import_release_semaphore __asm__("__imp__ReleaseSemaphore@12") =
    reinterpret_cast<void*>(&release_semaphore);
void* import_wait __asm__("__imp__WaitForSingleObject@8") = reinterpret_cast<void*>(&wait_for_single_object);
void* import_sleep __asm__("__imp__Sleep@4") = reinterpret_cast<void*>(&sleep);
void* import_close_handle __asm__("__imp__CloseHandle@4") = reinterpret_cast<void*>(&close_handle);
void* import_get_last_error __asm__("__imp__GetLastError@0") = reinterpret_cast<void*>(&get_last_error);
void* import_set_last_error __asm__("__imp__SetLastError@4") = reinterpret_cast<void*>(&set_last_error);
void* import_get_current_thread_id __asm__("__imp__GetCurrentThreadId@0") =
    reinterpret_cast<void*>(&get_current_thread_id);

}  // extern "C"
