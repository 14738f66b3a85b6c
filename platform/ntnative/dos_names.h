#pragma once
// DOS names ("\??\C:\dir\file") as host paths under ROOT/dos/<letter>.
// Every component is matched without regard to case; names holding "/", a
// "." or ".." component, an empty component or a character DOS names cannot
// hold are refused, and no host symbolic link is followed, so nothing
// outside the root is reached.

#include "platform/nt/nt_api.h"

#include <string>
#include <vector>

namespace ntnative {

struct dos_path {
    char letter = 0;  // upper case
    std::vector<std::u16string> components;
};

// STATUS_OBJECT_NAME_INVALID for a malformed DOS name,
// STATUS_OBJECT_PATH_NOT_FOUND for a name that is not a DOS name.
NTSTATUS parse_dos_name(const std::u16string& name, dos_path& out);

// The last component in its host directory.
struct dos_entry {
    dos_entry() = default;
    ~dos_entry();
    dos_entry(const dos_entry&) = delete;
    dos_entry& operator=(const dos_entry&) = delete;

    int dir_fd = -1;        // the directory holding it (owned)
    std::string host_name;  // the existing spelling, else the given one
    bool exists = false;
    bool is_directory = false;
    bool is_link = false;
};

// STATUS_OBJECT_PATH_NOT_FOUND when a directory on the way is missing,
// STATUS_ACCESS_DENIED when one is a symbolic link.
NTSTATUS resolve_dos_path(const dos_path& path, dos_entry& out);

}  // namespace ntnative
