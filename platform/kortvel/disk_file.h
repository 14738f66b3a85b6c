#pragma once
// A disk of the simulated machine: an image file under the machine's root,
// or a loop device backed by a file under it. Every disk is opened through
// the device fence, like every disk of the project, and only after every
// disk line of the machine passed the checks below.

#include "platform/kortvel/machine_config.h"

#include <string>

namespace kortvel {

// Whether the disk line may be opened: a regular file that resolves under
// ROOT (no symbolic link), or, with allow_loop=1, a loop device whose
// backing file lies under ROOT. Nothing is opened. The message names the
// line.
bool check_disk_line(const std::string& root, const disk_config& d, std::string& error);

class disk_file {
public:
    disk_file() = default;
    ~disk_file();
    disk_file(const disk_file&) = delete;
    disk_file& operator=(const disk_file&) = delete;

    bool open(const std::string& root, const disk_config& d, std::string& error);
    ULONGLONG bytes() const { return bytes_; }
    bool read(ULONGLONG offset, void* buffer, std::size_t length) const;
    bool write(ULONGLONG offset, const void* buffer, std::size_t length) const;
    bool flush() const;

private:
    int fd_ = -1;
    ULONGLONG bytes_ = 0;
};

// The path a disk line names.
std::string disk_path(const std::string& root, const disk_config& d);

}  // namespace kortvel
