#pragma once
// The stand-in's process-wide state, shared by the files of its calls.

#include "platform/ntnative/handle_table.h"
#include "platform/ntnative/names.h"
#include "platform/ntnative/ntnative.h"
#include "platform/ntnative/registry_store.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ntnative {

class keyboard_source;
struct process_block;

// Identity of a host file, for sharing checks.
struct file_key {
    unsigned long long device;
    unsigned long long inode;
    bool operator<(const file_key& o) const {
        return device != o.device ? device < o.device : inode < o.inode;
    }
};

// What one live open of a file grants and allows others.
struct open_mode {
    ACCESS_MASK access;  // generic bits already mapped
    ULONG share;
};

struct state {
    options opts;
    handle_table handles;
    std::mutex call_counts_lock;  // events and mutants are used from several threads
    std::map<std::string, unsigned long> call_counts;
    std::vector<std::pair<std::u16string, device_open>> devices;
    std::vector<std::pair<std::u16string, std::u16string>> links;
    control_handler control;
    registry_store registry;
    std::multimap<file_key, const open_mode*> open_files;
    std::set<ULONG> privileges;  // enabled privilege LUIDs
    QUOTA_LIMITS quota{};
    std::unique_ptr<keyboard_source> keyboard;
    int screen_fd = 1;
    std::unique_ptr<process_block> process;

    ~state();
};

// The running stand-in; the calls assume one is running.
state& current();
// Counts a call and answers whether the stand-in runs.
bool enter(const char* call);

std::string registry_path();

// The name an object-attributes record names; STATUS_INVALID_PARAMETER for
// a malformed record or a root directory (names are always absolute here).
NTSTATUS object_name(const OBJECT_ATTRIBUTES* attributes, std::u16string& name);

// Access rights with the generic bits replaced by what they grant on files.
ACCESS_MASK file_access(ACCESS_MASK access);

// Ends the process after the log and the screen are written.
[[noreturn]] void end_process(int code);

}  // namespace ntnative
