/*
 * Carries out file reads, writes, seeks and device requests as direct NT calls on one handle. The
 * current position lives in the system's file object, not here: transfers pass no offset and move
 * it, and the seeks query or set it. Data operations stop at an error already set, whereas seeks
 * and command go ahead regardless. No method clears the error word.
 */
#include "bootexec/ntfiles/nt_file.h"

// The object owns the handle, and since copying is deleted it is closed once.
nt_file::~nt_file() { ZwClose(handle_); }

void nt_file::read(void* buffer, std::uint32_t size, std::uint32_t& done) {
    done = 0;
    if (error) return;
    IO_STATUS_BLOCK io{};
    // The null offset means the current position, which is allowed only because the handle was
    // opened for synchronous I/O.
    NTSTATUS status = ZwReadFile(handle_, nullptr, nullptr, nullptr, &io, buffer, size, nullptr, nullptr);
    // Must be tested before nt_success, as this status counts as a failure there and each read at
    // the end would set fe_read.
    if (status == STATUS_END_OF_FILE) {
        done = static_cast<std::uint32_t>(io.Information);
        return;
    }
    if (!nt_success(status)) {
        error = fe_read;
        return;
    }
    done = static_cast<std::uint32_t>(io.Information);
}

void nt_file::write(const void* buffer, std::uint32_t size, std::uint32_t& done) {
    done = 0;
    if (error) return;
    IO_STATUS_BLOCK io{};
    NTSTATUS status = ZwWriteFile(handle_, nullptr, nullptr, nullptr, &io, buffer, size, nullptr, nullptr);
    if (!nt_success(status)) {
        error = fe_write;
        return;
    }
    done = static_cast<std::uint32_t>(io.Information);
}

void nt_file::flush() {
    if (error) return;
    IO_STATUS_BLOCK io{};
    if (!nt_success(ZwFlushBuffersFile(handle_, &io))) error = fe_write;
}

// A failure returns 0, the same as a seek to the start, so only the error word tells them apart.
std::uint64_t nt_file::seek_set(std::int64_t offset) {
    FILE_POSITION_INFORMATION position{};
    position.CurrentByteOffset.QuadPart = offset;
    IO_STATUS_BLOCK io{};
    if (!nt_success(
            ZwSetInformationFile(handle_, &io, &position, sizeof position, FilePositionInformation))) {
        error = fe_seek;
        return 0;
    }
    return static_cast<std::uint64_t>(offset);
}

std::uint64_t nt_file::seek_cur(std::int64_t offset) {
    FILE_POSITION_INFORMATION position{};
    IO_STATUS_BLOCK io{};
    if (!nt_success(
            ZwQueryInformationFile(handle_, &io, &position, sizeof position, FilePositionInformation))) {
        error = fe_seek;
        return 0;
    }
    // An offset of 0 only asks for the position and sets nothing. Otherwise the new position is
    // absolute: from 100 with offset -40 it calls seek_set(60).
    if (offset == 0) return static_cast<std::uint64_t>(position.CurrentByteOffset.QuadPart);
    return seek_set(position.CurrentByteOffset.QuadPart + offset);
}

// The offset counts from the end: in a file of 1000 bytes, -24 leads to seek_set(976).
std::uint64_t nt_file::seek_end(std::int64_t offset) {
    FILE_STANDARD_INFORMATION standard{};
    IO_STATUS_BLOCK io{};
    if (!nt_success(
            ZwQueryInformationFile(handle_, &io, &standard, sizeof standard, FileStandardInformation))) {
        error = fe_seek;
        return 0;
    }
    return seek_set(standard.EndOfFile.QuadPart + offset);
}

// Sets the end of the file, so a larger size extends it; the current position is not set here.
void nt_file::truncate(std::uint64_t new_size) {
    if (error) return;
    FILE_END_OF_FILE_INFORMATION end{};
    end.EndOfFile.QuadPart = static_cast<std::int64_t>(new_size);
    IO_STATUS_BLOCK io{};
    if (!nt_success(ZwSetInformationFile(handle_, &io, &end, sizeof end, FileEndOfFileInformation)))
        error = fe_write;
}

void nt_file::command(void* request) {
    auto* r = static_cast<nt_control_request*>(request);
    // The magic is checked before any other field is used; a null or foreign request goes to the
    // base class.
    if (!r || r->magic != nt_control_magic) {
        file_object::command(request);
        return;
    }
    IO_STATUS_BLOCK io{};
    // The device type picks the call: a code of 0x00090000 shifted right by 16 is 9 and goes to
    // the file system.
    NTSTATUS status = (r->code >> 16) == file_system_device_type
                          ? ZwFsControlFile(handle_, nullptr, nullptr, nullptr, &io, r->code, r->in,
                                            r->in_length, r->out, r->out_length)
                          : ZwDeviceIoControlFile(handle_, nullptr, nullptr, nullptr, &io, r->code, r->in,
                                                  r->in_length, r->out, r->out_length);
    r->returned = static_cast<ULONG>(io.Information);
    // A failed request is reported here alone; the file's error word stays as it was.
    r->status = status;
}
