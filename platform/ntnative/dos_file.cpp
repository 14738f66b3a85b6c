/*
 * Carries out transfers, information requests, renames and control requests on one open host file,
 * and keeps the registry that share checks rely on. An open first passes check_sharing, then
 * constructs a dos_file, which enters its access and sharing in current().open_files under the
 * host file's key until the destructor removes them. Reads, writes, flushes and renames test the
 * rights in mode_ before they touch the host file. Transfers start from position_ unless given an
 * offset, and leave it at their end.
 */
#include "platform/ntnative/dos_file.h"

#include "platform/ntnative/dos_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace ntnative {

namespace {
constexpr ACCESS_MASK read_rights = FILE_READ_DATA | 0x20;  // read or execute
constexpr ACCESS_MASK write_rights = FILE_WRITE_DATA | FILE_APPEND_DATA;

// Tests one direction only. With FILE_READ_DATA against an open that shares just FILE_SHARE_WRITE
// the first line is true; an access of FILE_READ_ATTRIBUTES alone matches no group and conflicts
// with nothing.
bool conflicts(ACCESS_MASK access, ULONG share_of_other) {
    return ((access & read_rights) && !(share_of_other & FILE_SHARE_READ)) ||
           ((access & write_rights) && !(share_of_other & FILE_SHARE_WRITE)) ||
           ((access & DELETE) && !(share_of_other & FILE_SHARE_DELETE));
}

// Other negative offsets pass through, so callers must still test the result.
std::int64_t position_of(const LARGE_INTEGER* offset, std::int64_t current) {
    return !offset || offset->QuadPart == FILE_USE_FILE_POINTER_POSITION ? current : offset->QuadPart;
}
}  // namespace

// Both directions must agree: the new access against each live open's sharing, and that open's
// access against the new sharing. Nothing is registered here; that happens when the dos_file is
// built.
NTSTATUS check_sharing(const file_key& key, ACCESS_MASK access, ULONG share) {
    auto range = current().open_files.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (conflicts(access, it->second->share) || conflicts(it->second->access, share))
            return STATUS_SHARING_VIOLATION;
    return STATUS_SUCCESS;
}

bool file_is_open(const file_key& key) { return current().open_files.count(key) != 0; }

// The registry keeps a pointer to mode_ inside this object, so the object must stay at its address
// while it is registered.
dos_file::dos_file(int fd, int dir_fd, std::string host_name, char letter, file_key key, open_mode mode)
    : fd_(fd), dir_fd_(dir_fd), host_name_(std::move(host_name)), letter_(letter), key_(key), mode_(mode) {
    current().open_files.emplace(key_, &mode_);
}

dos_file::~dos_file() {
    auto range = current().open_files.equal_range(key_);
    // Several opens can share one key, so this open's entry is found by the address of mode_.
    // Erasing by key would drop the others too.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == &mode_) {
            current().open_files.erase(it);
            break;
        }
    ::close(fd_);
    ::close(dir_fd_);
}

// With a 10-byte file, reading 8 bytes at offset 6 gives done = 4 and success, and moves position_
// to 10. The next read there finds nothing and returns STATUS_END_OF_FILE.
NTSTATUS dos_file::read(void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done) {
    done = 0;
    if (!(mode_.access & FILE_READ_DATA)) return STATUS_ACCESS_DENIED;
    std::int64_t at = position_of(offset, position_);
    if (at < 0) return STATUS_INVALID_PARAMETER;
    // pread may return fewer bytes than asked, so it is repeated until the length is met or the
    // file ends.
    while (done < length) {
        ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, length - done, at + done);
        if (n < 0) return STATUS_UNSUCCESSFUL;
        if (n == 0) break;
        done += static_cast<ULONG>(n);
    }
    position_ = at + done;
    if (done == 0 && length > 0) return STATUS_END_OF_FILE;
    return STATUS_SUCCESS;
}

NTSTATUS dos_file::write(const void* buffer, ULONG length, const LARGE_INTEGER* offset, ULONG& done) {
    done = 0;
    if (!(mode_.access & write_rights)) return STATUS_ACCESS_DENIED;
    std::int64_t at = position_of(offset, position_);
    // With append rights only, the caller's offset is replaced by the current end of file, before
    // the negative test below.
    if (!(mode_.access & FILE_WRITE_DATA)) {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return STATUS_UNSUCCESSFUL;
        at = st.st_size;  // append only
    }
    if (at < 0) return STATUS_INVALID_PARAMETER;
    while (done < length) {
        ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, length - done, at + done);
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (n <= 0) return STATUS_UNSUCCESSFUL;
        done += static_cast<ULONG>(n);
    }
    position_ = at + done;
    return STATUS_SUCCESS;
}

NTSTATUS dos_file::flush() {
    if (!(mode_.access & write_rights)) return STATUS_ACCESS_DENIED;
    return ::fsync(fd_) == 0 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS dos_file::query_information(ULONG info_class, void* info, ULONG length, ULONG& done) {
    done = 0;
    if (info_class == FilePositionInformation) {
        if (length < sizeof(FILE_POSITION_INFORMATION)) return STATUS_INFO_LENGTH_MISMATCH;
        FILE_POSITION_INFORMATION p{};
        p.CurrentByteOffset.QuadPart = position_;
        // Built in a local and copied out, so the caller's buffer needs no particular alignment.
        std::memcpy(info, &p, sizeof p);
        done = sizeof p;
        return STATUS_SUCCESS;
    }
    if (info_class == FileStandardInformation) {
        if (length < sizeof(FILE_STANDARD_INFORMATION)) return STATUS_INFO_LENGTH_MISMATCH;
        struct stat st;
        if (::fstat(fd_, &st) != 0) return STATUS_UNSUCCESSFUL;
        FILE_STANDARD_INFORMATION s{};
        // st_blocks counts 512-byte units, whatever the file system's block size.
        s.AllocationSize.QuadPart = static_cast<std::int64_t>(st.st_blocks) * 512;
        s.EndOfFile.QuadPart = st.st_size;
        s.NumberOfLinks = static_cast<ULONG>(st.st_nlink);
        std::memcpy(info, &s, sizeof s);
        done = sizeof s;
        return STATUS_SUCCESS;
    }
    return STATUS_INVALID_INFO_CLASS;
}

NTSTATUS dos_file::set_information(ULONG info_class, const void* info, ULONG length) {
    if (info_class == FilePositionInformation) {
        if (length < sizeof(FILE_POSITION_INFORMATION)) return STATUS_INFO_LENGTH_MISMATCH;
        FILE_POSITION_INFORMATION p;
        std::memcpy(&p, info, sizeof p);
        if (p.CurrentByteOffset.QuadPart < 0) return STATUS_INVALID_PARAMETER;
        // A position past the end is accepted; a later read there reports the end of file.
        position_ = p.CurrentByteOffset.QuadPart;
        return STATUS_SUCCESS;
    }
    if (info_class == FileEndOfFileInformation) {
        if (length < sizeof(FILE_END_OF_FILE_INFORMATION)) return STATUS_INFO_LENGTH_MISMATCH;
        if (!(mode_.access & FILE_WRITE_DATA)) return STATUS_ACCESS_DENIED;
        FILE_END_OF_FILE_INFORMATION e;
        std::memcpy(&e, info, sizeof e);
        if (e.EndOfFile.QuadPart < 0) return STATUS_INVALID_PARAMETER;
        // Shortens or extends the file; position_ stays where it was.
        return ::ftruncate(fd_, e.EndOfFile.QuadPart) == 0 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    }
    if (info_class == FileRenameInformation) return rename(info, length);
    return STATUS_INVALID_INFO_CLASS;
}

NTSTATUS dos_file::rename(const void* info, ULONG length) {
    // The name follows the fixed part directly, so sizes are measured from its offset, not from
    // the structure's size.
    constexpr ULONG fixed = offsetof(FILE_RENAME_INFORMATION, FileName);
    if (!(mode_.access & DELETE)) return STATUS_ACCESS_DENIED;
    if (length < fixed) return STATUS_INFO_LENGTH_MISMATCH;
    FILE_RENAME_INFORMATION header;
    std::memcpy(&header, info, fixed);
    // FileNameLength counts bytes: 6 means three UTF-16 units. The subtraction cannot wrap, as
    // length was tested against fixed above.
    if (header.RootDirectory || header.FileNameLength % 2 || header.FileNameLength > length - fixed)
        return STATUS_INVALID_PARAMETER;
    std::u16string target(header.FileNameLength / 2, u'\0');
    std::memcpy(target.data(), static_cast<const char*>(info) + fixed, header.FileNameLength);

    dos_path path;
    NTSTATUS status = parse_dos_name(target, path);
    if (!nt_success(status)) return status;
    if (path.letter != letter_) return STATUS_NOT_SAME_DEVICE;
    dos_entry entry;
    status = resolve_dos_path(path, entry);
    if (!nt_success(status)) return status;
    if (entry.exists) {
        if (!header.ReplaceIfExists) return STATUS_OBJECT_NAME_COLLISION;
        struct stat st;
        // Even with ReplaceIfExists, a link, a directory or a file that has a live open is not
        // replaced.
        if (entry.is_link || entry.is_directory ||
            ::fstatat(entry.dir_fd, entry.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            file_is_open(file_key{st.st_dev, st.st_ino}))
            return STATUS_ACCESS_DENIED;
    }
    // If the target was missing at lookup, RENAME_NOREPLACE makes the host refuse one that has
    // appeared since, which comes back as EEXIST.
    unsigned flags = entry.exists ? 0 : RENAME_NOREPLACE;
    if (::renameat2(dir_fd_, host_name_.c_str(), entry.dir_fd, entry.host_name.c_str(), flags) != 0)
        return errno == EEXIST ? STATUS_OBJECT_NAME_COLLISION : STATUS_ACCESS_DENIED;
    ::close(dir_fd_);
    // The new directory's descriptor moves here, and -1 keeps entry's destructor from closing it.
    // With the new host_name_ a later rename starts from the right place; fd_ and key_ still name
    // the same file.
    dir_fd_ = entry.dir_fd;
    entry.dir_fd = -1;
    host_name_ = entry.host_name;
    return STATUS_SUCCESS;
}

NTSTATUS dos_file::control(bool file_system, ULONG code, void* in, ULONG in_length, void* out,
                           ULONG out_length, ULONG& done) {
    done = 0;
    char line[96];
    std::snprintf(line, sizeof line, "%s 0x%08X in=%u out=%u", file_system ? "FSCTL" : "IOCTL",
                  static_cast<unsigned>(code), static_cast<unsigned>(in_length),
                  static_cast<unsigned>(out_length));
    // Logged before the hook is looked up, so requests that nothing handles show up as well.
    log_event(line);
    if (!current().control) return STATUS_INVALID_DEVICE_REQUEST;
    return current().control(file_system, code, in, in_length, out, out_length, done);
}

}  // namespace ntnative
