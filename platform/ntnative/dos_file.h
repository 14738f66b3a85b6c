#pragma once
// An open DOS file or directory of the stand-in. Each open keeps its own
// position; opens of one host file see each other's access and sharing.

#include "platform/ntnative/state.h"

#include <string>

namespace ntnative {

class dos_file : public object {
public:
    // Takes over both descriptors; registers the open for sharing checks.
    dos_file(int fd, int dir_fd, std::string host_name, char letter, file_key key, open_mode mode);
    ~dos_file() override;

    NTSTATUS read(void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done) override;
    NTSTATUS write(const void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done) override;
    NTSTATUS flush() override;
    NTSTATUS query_information(ULONG info_class, void* info, ULONG length, ULONG& done) override;
    NTSTATUS set_information(ULONG info_class, const void* info, ULONG length) override;
    NTSTATUS control(bool file_system, ULONG code, void* in, ULONG in_length, void* out, ULONG out_length,
                     ULONG& done) override;

private:
    NTSTATUS rename(const void* info, ULONG length);

    int fd_;
    int dir_fd_;
    std::string host_name_;
    char letter_;
    file_key key_;
    open_mode mode_;
    std::int64_t position_ = 0;
};

// A directory opened as such: it answers no transfers.
class dos_directory : public object {};

// STATUS_SHARING_VIOLATION when an open of the file with these rights
// conflicts with a live one.
NTSTATUS check_sharing(const file_key& key, ACCESS_MASK access, ULONG share);
bool file_is_open(const file_key& key);

}  // namespace ntnative
