#pragma once
// The native NT calls of platform/nt/nt_api.h, served on Linux under a
// root directory:
//   ROOT/dos/<letter>/...   DOS drive <letter> ("\??\C:\..." names)
//   ROOT/registry.txt       the registry, rewritten after every change
//   ROOT/events.log         privileges, shutdowns, memory locks, device
//                           opens and controls; none of them is performed
// The boot screen goes to standard output or a file, the keyboard class
// device reads a file or a pipe. One stand-in runs per process at a time;
// calls are made from one thread, except the calls on events, mutants and
// handles and the completions of device requests, which any thread may make
// while it runs.

#include "platform/nt/nt_api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ntnative {

struct options {
    std::string root;
    // The process parameters the program finds in its process block.
    std::u16string image = u"\\??\\C:\\WINDOWS\\system32\\bootstep.exe";
    std::u16string command_line = u"bootstep";
    // "" no keyboard (reads fail), "-" standard input, else a file or pipe.
    std::string keyboard;
    // Raw keyboard input: lines "make flags". Otherwise every character is
    // typed as a press and a release of its key.
    bool keyboard_raw = false;
    // "" standard output.
    std::string screen;
    // Fixed clock in seconds since 1970 (UTC); real time when not set.
    bool fixed_clock = false;
    std::int64_t clock_seconds = 0;
    std::int32_t tz_minutes = 0;
    // The next this many memory locks fail with the working-set quota status.
    std::uint32_t lock_quota_failures = 0;
    // Enabling the shutdown privilege is refused (not all assigned).
    bool refuse_shutdown_privilege = false;
    // The ANSI code page reports multi-byte characters.
    bool multibyte_code_page = false;
};

// Starts the stand-in; a running one is stopped first. Returns false with a
// message on standard error when the root cannot be used.
bool start(const options& o);
// Closes every handle and forgets all state.
void stop();
bool running();
const options& current_options();

// How often a native call was made since start, by its name.
unsigned long calls(const std::string& name);

// A symbolic-link object such as "\??\C:" and its target.
void add_symbolic_link(const std::u16string& name, const std::u16string& target);
// Removes the link of that name (compared without regard to case).
void remove_symbolic_link(const std::u16string& name);

// Answers device and file-system control requests on DOS files; without
// one every request is refused as an invalid device request. done is the
// byte count returned.
using control_handler = std::function<NTSTATUS(bool file_system, ULONG code, const void* in, ULONG in_length,
                                               void* out, ULONG out_length, ULONG& done)>;
void set_control_handler(control_handler handler);

// Path of the events log under the root.
std::string events_path();

// ---- for other stand-ins: objects behind handles and named devices

// Where a device request that ends later reports its end.
struct completion {
    HANDLE event;         // set when the request ends, or none
    IO_STATUS_BLOCK* io;  // receives the status and the information
};
// Ends a pending request: fills the status block, then sets the event.
void complete(const completion& c, NTSTATUS status, ULONG_PTR information);

// An object behind a handle. Each open makes its own object.
class object {
public:
    virtual ~object() = default;
    virtual NTSTATUS read(void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done);
    virtual NTSTATUS write(const void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done);
    virtual NTSTATUS flush();
    virtual NTSTATUS query_information(ULONG info_class, void* info, ULONG length, ULONG& done);
    virtual NTSTATUS set_information(ULONG info_class, const void* info, ULONG length);
    virtual NTSTATUS control(bool file_system, ULONG code, void* in, ULONG in_length, void* out,
                             ULONG out_length, ULONG& done);
    // A device control request with the caller's event and status block. A
    // device that answers STATUS_PENDING keeps `c` and calls complete() when
    // the request ends; any other answer is reported at once. By default the
    // request goes to control().
    virtual NTSTATUS device_control(ULONG code, void* in, ULONG in_length, void* out, ULONG out_length,
                                    ULONG& done, const completion& c);
};

struct open_request {
    ACCESS_MASK access;
    ULONG attributes;
    ULONG share;
    ULONG disposition;
    ULONG options;
};

// Opens of `name` (compared without regard to case) through ZwCreateFile or
// ZwOpenFile reach `open`; every such open is logged.
using device_open = std::function<NTSTATUS(const open_request&, std::shared_ptr<object>&)>;
void register_device(const std::u16string& name, device_open open);

// Issues a handle for the object, with the access granted.
HANDLE insert_handle(std::shared_ptr<object> o, ACCESS_MASK access);
// The object behind a live handle, or null.
std::shared_ptr<object> find_handle(HANDLE h, ACCESS_MASK* access = nullptr);

// Appends one line to the events log.
void log_event(const std::string& line);

}  // namespace ntnative
