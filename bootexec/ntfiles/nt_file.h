#pragma once
// A random-access file over one NT file handle opened for synchronous I/O.
// Made by the file-system object only; its error word follows the file
// layer: once it is set, read, write, flush and truncate do nothing and a
// read reports 0 bytes, until the caller clears it.

#include "platform/nt/nt_api.h"
#include "files/layer/file.h"

#include <cstddef>

// The request block of command(): a device-control request.
struct nt_control_request {
    ULONG magic;  // nt_control_magic, else the request is not supported
    ULONG code;   // the control code; its top 16 bits are the device type
    void* in;
    ULONG in_length;
    void* out;
    ULONG out_length;
    ULONG returned;   // out: bytes returned
    NTSTATUS status;  // out: the request's status
};

// "WIOC" read as a little-endian word.
constexpr ULONG nt_control_magic = 0x434F4957;
// Requests of this device type go to the file system, the others to the device.
constexpr ULONG file_system_device_type = 9;

#if defined(NT_NATIVE_TARGET)
static_assert(offsetof(nt_control_request, returned) == 24 && offsetof(nt_control_request, status) == 28);
#endif

class nt_file : public rio_file {
public:
    explicit nt_file(HANDLE handle) : handle_(handle) {}
    ~nt_file() override;
    nt_file(const nt_file&) = delete;
    nt_file& operator=(const nt_file&) = delete;

    // The end of the file is no error: done is then what was read, maybe 0.
    void read(void* buffer, std::uint32_t size, std::uint32_t& done) override;
    void write(const void* buffer, std::uint32_t size, std::uint32_t& done) override;
    void flush() override;
    std::uint64_t seek_set(std::int64_t offset) override;
    std::uint64_t seek_cur(std::int64_t offset) override;
    std::uint64_t seek_end(std::int64_t offset) override;
    void truncate(std::uint64_t new_size) override;
    // request is an nt_control_request; without its magic the word becomes 14.
    void command(void* request) override;

private:
    HANDLE handle_;
};
