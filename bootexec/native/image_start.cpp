// The native image's entry. Without start files nothing else registers the
// image's unwind tables or runs its static constructors (the message
// catalogue's entries link themselves in then), so this does both before
// the program's body, then runs the exit handlers and ends the process: a
// native program's entry has nowhere to return to.

#include "bootexec/native/runtime_shim.h"
#include "platform/nt/nt_api.h"
#include "bootexec/program/bootstep_main.h"

extern "C" {
extern const char native_eh_frame_begin[];
extern const int native_eh_frame_end[];
void __register_frame_info(const void* begin, void* object);

// Laid out by the linker: -1, the constructors, 0. They run from the last
// to the first, as the compiler orders them.
using static_constructor = void (*)();
extern static_constructor __CTOR_LIST__[];
}

namespace {

void run_static_constructors() {
    std::size_t count = 0;
    while (__CTOR_LIST__[count + 1]) ++count;
    for (std::size_t i = count; i > 0; --i) __CTOR_LIST__[i]();
}

}  // namespace

extern "C" void NTAPI NtProcessStartup(PEB*) {
    // The unwinder's record of the tables; it must live as long as the image.
    static void* unwind_object[8];
    // The terminator is named here so that the linker brings it in.
    if (native_eh_frame_end[0] == 0) __register_frame_info(native_eh_frame_begin, unwind_object);
    run_static_constructors();
    run_guarded(bootstep_main);
    native_run_exit_handlers();
    NtTerminateProcess(nt_current_process(), STATUS_SUCCESS);
}
