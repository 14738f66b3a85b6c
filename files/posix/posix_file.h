#pragma once
#include "files/layer/file.h"

// A file on an open descriptor, which it owns. Made by posix_dir only.
class posix_file : public rio_file {
public:
    explicit posix_file(int descriptor) : fd_(descriptor) {}
    ~posix_file() override;
    posix_file(const posix_file&) = delete;
    posix_file& operator=(const posix_file&) = delete;

    void read(void* buffer, std::uint32_t size, std::uint32_t& done) override;
    void write(const void* buffer, std::uint32_t size, std::uint32_t& done) override;
    void flush() override;
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    // Returns the new position, or records 5 and returns 0.
    virtual std::uint64_t seek(std::int64_t offset, int whence);
    std::uint64_t seek_set(std::int64_t offset) override { return seek(offset, 0); }
    std::uint64_t seek_cur(std::int64_t offset) override { return seek(offset, 1); }
    std::uint64_t seek_end(std::int64_t offset) override { return seek(offset, 2); }
    void truncate(std::uint64_t new_size) override;
    // Whether the descriptor is a regular file (not a device, a pipe or a
    // directory), asked of the open descriptor itself.
    bool is_regular() const;

private:
    int fd_;
};
