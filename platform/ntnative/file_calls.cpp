// Files and devices: opening by name, transfers, information, controls.

#include "platform/ntnative/dos_file.h"
#include "platform/ntnative/dos_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using namespace ntnative;

namespace {

constexpr NTSTATUS STATUS_DIRECTORY_NOT_EMPTY = nt_status(0xC0000101);

// What an open reports in the status block's information.
enum : ULONG { file_superseded = 0, file_opened = 1, file_created = 2, file_overwritten = 3 };

// Only some calls insist on a status block, so a null one is skipped.
void report(IO_STATUS_BLOCK* io, NTSTATUS status, ULONG_PTR information) {
    if (io) {
        io->Status = status;
        io->Information = information;
    }
}

// The device's own open function decides on the request. The handle is written only on success,
// the status block either way.
NTSTATUS open_device(const device_open& open, const std::u16string& name, const open_request& r,
                     HANDLE* handle, IO_STATUS_BLOCK* io) {
    char line[160];
    std::snprintf(line, sizeof line, " access=0x%08X attributes=0x%X share=0x%X disposition=%u options=0x%X",
                  static_cast<unsigned>(r.access), static_cast<unsigned>(r.attributes),
                  static_cast<unsigned>(r.share), static_cast<unsigned>(r.disposition),
                  static_cast<unsigned>(r.options));
    log_event("OPEN " + to_utf8(name) + line);
    std::shared_ptr<object> o;
    NTSTATUS status = open(r, o);
    if (nt_success(status)) *handle = insert_handle(std::move(o), r.access);
    report(io, status, nt_success(status) ? ULONG(file_opened) : 0);
    return status;
}

// Opens or creates a file or directory under a DOS name. Failures return without touching the
// handle or the status block; open_named reports them, while success is reported here.
NTSTATUS open_dos(const std::u16string& name, const open_request& r, HANDLE* handle, IO_STATUS_BLOCK* io) {
    dos_path path;
    NTSTATUS status = parse_dos_name(name, path);
    if (!nt_success(status)) return status;
    dos_entry entry;
    status = resolve_dos_path(path, entry);
    if (!nt_success(status)) return status;
    // Generic rights become specific ones for the share check and the dos_file; the handle itself
    // keeps the access as requested.
    ACCESS_MASK access = file_access(r.access);
    bool wants_directory = r.options & FILE_DIRECTORY_FILE;
    ULONG information = file_opened;
    if (entry.exists) {
        if (entry.is_link) return STATUS_ACCESS_DENIED;
        if (r.disposition == FILE_CREATE) return STATUS_OBJECT_NAME_COLLISION;
        // An existing directory opens as one even without FILE_DIRECTORY_FILE, unless the caller
        // ruled directories out. Dispositions that would replace or empty it are refused.
        if (entry.is_directory) {
            if (r.options & FILE_NON_DIRECTORY_FILE) return STATUS_FILE_IS_A_DIRECTORY;
            if (r.disposition != FILE_OPEN && r.disposition != FILE_OPEN_IF) return STATUS_ACCESS_DENIED;
            *handle = insert_handle(std::make_shared<dos_directory>(), r.access);
            report(io, STATUS_SUCCESS, information);
            return STATUS_SUCCESS;
        }
        if (wants_directory) return STATUS_NOT_A_DIRECTORY;
    } else {
        // These two dispositions need an existing file; the remaining ones go on to create it.
        if (r.disposition == FILE_OPEN || r.disposition == FILE_OVERWRITE)
            return STATUS_OBJECT_NAME_NOT_FOUND;
        if (wants_directory) {
            if (::mkdirat(entry.dir_fd, entry.host_name.c_str(), 0755) != 0) return STATUS_ACCESS_DENIED;
            *handle = insert_handle(std::make_shared<dos_directory>(), r.access);
            report(io, STATUS_SUCCESS, file_created);
            return STATUS_SUCCESS;
        }
    }

    int flags =
        O_CLOEXEC | O_NOFOLLOW | ((access & (FILE_WRITE_DATA | FILE_APPEND_DATA)) ? O_RDWR : O_RDONLY);
    // O_EXCL makes creation fail if the name has appeared since the lookup, so a file that already
    // existed is not reported as created.
    int fd = entry.exists ? ::openat(entry.dir_fd, entry.host_name.c_str(), flags)
                          : ::openat(entry.dir_fd, entry.host_name.c_str(), flags | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return STATUS_ACCESS_DENIED;
    struct stat st;
    // Checked on the opened descriptor rather than the name, so the test and the key below
    // describe the very file that was opened. Pipes, device nodes and the like are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return STATUS_ACCESS_DENIED;
    }
    // Device and inode identify the file, so opens through two hard links, or through names
    // differing in case, meet in the same share check.
    file_key key{st.st_dev, st.st_ino};
    // Must come before the truncation below, or an open refused for sharing would already have
    // emptied the file for its other users.
    status = check_sharing(key, access, r.share);
    if (!nt_success(status)) {
        ::close(fd);
        return status;
    }
    // A missing file reports file_created under whichever disposition made it. FILE_OPEN_IF on an
    // existing file skips both branches, keeps the contents and reports file_opened.
    if (!entry.exists) {
        information = file_created;
    } else if (r.disposition == FILE_SUPERSEDE || r.disposition == FILE_OVERWRITE ||
               r.disposition == FILE_OVERWRITE_IF) {
        if (::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return STATUS_ACCESS_DENIED;
        }
        information = r.disposition == FILE_SUPERSEDE ? file_superseded : file_overwritten;
    }
    // Ownership of the directory descriptor passes from entry to the dos_file, which closes it
    // along with fd. Without the -1, entry's destructor would close it on return.
    int dir_fd = entry.dir_fd;
    entry.dir_fd = -1;
    auto file =
        std::make_shared<dos_file>(fd, dir_fd, entry.host_name, path.letter, key, open_mode{access, r.share});
    *handle = insert_handle(std::move(file), r.access);
    report(io, STATUS_SUCCESS, information);
    return STATUS_SUCCESS;
}

NTSTATUS open_named(OBJECT_ATTRIBUTES* attributes, const open_request& r, HANDLE* handle,
                    IO_STATUS_BLOCK* io) {
    if (!handle) return STATUS_INVALID_PARAMETER;
    std::u16string name;
    NTSTATUS status = object_name(attributes, name);
    if (!nt_success(status)) return status;
    // Registered devices are tried first, by full name; only a name that matches none is read as a
    // DOS name.
    for (const auto& device : current().devices)
        if (same_name(device.first, name)) return open_device(device.second, name, r, handle, io);
    status = open_dos(name, r, handle, io);
    // parse_dos_name answers "path not found" for a name without the DOS prefix. An unregistered
    // "\Device\Nope" thus becomes "name not found", while a DOS name with a missing directory
    // keeps its status.
    if (status == STATUS_OBJECT_PATH_NOT_FOUND && name.compare(0, 4, u"\\??\\") != 0)
        status = STATUS_OBJECT_NAME_NOT_FOUND;  // no such device
    if (!nt_success(status)) report(io, status, 0);
    return status;
}

// The returned pointer keeps the object alive for the whole call, even if another thread closes
// the handle meanwhile.
std::shared_ptr<object> object_of(HANDLE h) { return current().handles.find(h); }

NTSTATUS control_call(bool file_system, HANDLE file, IO_STATUS_BLOCK* io, ULONG code, PVOID in,
                      ULONG in_length, PVOID out, ULONG out_length) {
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    ULONG done = 0;
    NTSTATUS status = o->control(file_system, code, in, in_length, out, out_length, done);
    report(io, status, done);
    return status;
}

}  // namespace

namespace ntnative {

// Accepts absolute names only, so RootDirectory must be null. A missing or empty name gives
// STATUS_OBJECT_NAME_INVALID, inconsistent counts STATUS_INVALID_PARAMETER.
NTSTATUS object_name(const OBJECT_ATTRIBUTES* attributes, std::u16string& name) {
    if (!attributes || attributes->Length != sizeof(OBJECT_ATTRIBUTES) || attributes->RootDirectory)
        return STATUS_INVALID_PARAMETER;
    const UNICODE_STRING* s = attributes->ObjectName;
    if (!s || !s->Buffer || s->Length == 0) return STATUS_OBJECT_NAME_INVALID;
    // Length counts bytes, so an odd value cannot be whole UTF-16 units.
    if (s->Length % 2 || s->Length > s->MaximumLength) return STATUS_INVALID_PARAMETER;
    name = from_counted(s);
    return STATUS_SUCCESS;
}

// GENERIC_READ | GENERIC_WRITE, 0xC0000000, becomes read, write, append and read-attributes, 0x87.
ACCESS_MASK file_access(ACCESS_MASK access) {
    if (access & (GENERIC_ALL | 0x02000000u))  // everything, or the most allowed
        access |= FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | FILE_READ_ATTRIBUTES;
    if (access & GENERIC_READ) access |= FILE_READ_DATA | FILE_READ_ATTRIBUTES;
    if (access & GENERIC_WRITE) access |= FILE_WRITE_DATA | FILE_APPEND_DATA;
    // Drops the four generic bits and the "most allowed" bit now that they are expanded; other
    // rights the caller named pass through.
    return access & 0x0FFFFFFF & ~0x02000000u;
}

}  // namespace ntnative

extern "C" {

// The allocation size and the extended attributes are ignored. The bound on disposition matters
// because open_dos would treat an unknown value as one that may create.
NTSTATUS NTAPI ZwCreateFile(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                            IO_STATUS_BLOCK* io, LARGE_INTEGER*, ULONG file_attributes, ULONG share,
                            ULONG disposition, ULONG options, PVOID, ULONG) {
    if (!enter("ZwCreateFile")) return STATUS_UNSUCCESSFUL;
    if (disposition > FILE_OVERWRITE_IF) return STATUS_INVALID_PARAMETER;
    return open_named(attributes, open_request{access, file_attributes, share, disposition, options}, file,
                      io);
}

// The same path as ZwCreateFile with FILE_OPEN, so a missing file is an error and is not created.
NTSTATUS NTAPI ZwOpenFile(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes,
                          IO_STATUS_BLOCK* io, ULONG share, ULONG options) {
    if (!enter("ZwOpenFile")) return STATUS_UNSUCCESSFUL;
    return open_named(attributes, open_request{access, 0, share, FILE_OPEN, options}, file, io);
}

NTSTATUS NTAPI ZwReadFile(HANDLE file, HANDLE, PVOID, PVOID, IO_STATUS_BLOCK* io, PVOID buffer, ULONG length,
                          LARGE_INTEGER* offset, ULONG*) {
    if (!enter("ZwReadFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    // A null buffer is accepted only for a transfer of zero bytes.
    if (!io || (!buffer && length)) return STATUS_INVALID_PARAMETER;
    ULONG done = 0;
    NTSTATUS status = o->read(buffer, length, offset, done);
    // The count is reported on failure too, as part of the data may have been transferred before
    // the error.
    report(io, status, done);
    return status;
}

NTSTATUS NTAPI ZwWriteFile(HANDLE file, HANDLE, PVOID, PVOID, IO_STATUS_BLOCK* io, const void* buffer,
                           ULONG length, LARGE_INTEGER* offset, ULONG*) {
    if (!enter("ZwWriteFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    if (!io || (!buffer && length)) return STATUS_INVALID_PARAMETER;
    ULONG done = 0;
    // For an append-only handle the object ignores offset and writes at the end of the file.
    NTSTATUS status = o->write(buffer, length, offset, done);
    report(io, status, done);
    return status;
}

NTSTATUS NTAPI ZwFlushBuffersFile(HANDLE file, IO_STATUS_BLOCK* io) {
    if (!enter("ZwFlushBuffersFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    NTSTATUS status = o->flush();
    report(io, status, 0);
    return status;
}

NTSTATUS NTAPI ZwQueryInformationFile(HANDLE file, IO_STATUS_BLOCK* io, PVOID info, ULONG length,
                                      ULONG info_class) {
    if (!enter("ZwQueryInformationFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    // Objects copy through info without testing it, so null is stopped here; the length is left to
    // them, as it depends on the class.
    if (!io || !info) return STATUS_INVALID_PARAMETER;
    ULONG done = 0;
    NTSTATUS status = o->query_information(info_class, info, length, done);
    report(io, status, done);
    return status;
}

NTSTATUS NTAPI ZwSetInformationFile(HANDLE file, IO_STATUS_BLOCK* io, PVOID info, ULONG length,
                                    ULONG info_class) {
    if (!enter("ZwSetInformationFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    if (!io || !info) return STATUS_INVALID_PARAMETER;
    NTSTATUS status = o->set_information(info_class, info, length);
    report(io, status, 0);
    return status;
}

// Works by name, without a handle. A symbolic link is refused rather than removed, and a directory
// must be empty.
NTSTATUS NTAPI ZwDeleteFile(OBJECT_ATTRIBUTES* attributes) {
    if (!enter("ZwDeleteFile")) return STATUS_UNSUCCESSFUL;
    std::u16string name;
    NTSTATUS status = object_name(attributes, name);
    if (!nt_success(status)) return status;
    dos_path path;
    status = parse_dos_name(name, path);
    if (!nt_success(status)) return status;
    dos_entry entry;
    status = resolve_dos_path(path, entry);
    if (!nt_success(status)) return status;
    if (!entry.exists) return STATUS_OBJECT_NAME_NOT_FOUND;
    struct stat st;
    if (entry.is_link || ::fstatat(entry.dir_fd, entry.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return STATUS_ACCESS_DENIED;
    // A live open blocks the deletion whatever sharing it granted, even FILE_SHARE_DELETE.
    if (file_is_open(file_key{st.st_dev, st.st_ino})) return STATUS_SHARING_VIOLATION;
    // unlinkat removes a directory only with AT_REMOVEDIR. Hosts report a directory that still has
    // entries as either ENOTEMPTY or EEXIST.
    if (::unlinkat(entry.dir_fd, entry.host_name.c_str(), entry.is_directory ? AT_REMOVEDIR : 0) != 0)
        return entry.is_directory && (errno == ENOTEMPTY || errno == EEXIST) ? STATUS_DIRECTORY_NOT_EMPTY
                                                                             : STATUS_ACCESS_DENIED;
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwFsControlFile(HANDLE file, HANDLE, PVOID, PVOID, IO_STATUS_BLOCK* io, ULONG code, PVOID in,
                               ULONG in_length, PVOID out, ULONG out_length) {
    if (!enter("ZwFsControlFile")) return STATUS_UNSUCCESSFUL;
    return control_call(true, file, io, code, in, in_length, out, out_length);
}

// As the system does: the event is reset when the request starts and set
// when it ends, at once or, for a pending request, when the device
// completes it.
NTSTATUS NTAPI ZwDeviceIoControlFile(HANDLE file, HANDLE event, PVOID, PVOID, IO_STATUS_BLOCK* io, ULONG code,
                                     PVOID in, ULONG in_length, PVOID out, ULONG out_length) {
    if (!enter("ZwDeviceIoControlFile")) return STATUS_UNSUCCESSFUL;
    auto o = object_of(file);
    if (!o) return STATUS_INVALID_HANDLE;
    // Reset before the device sees the request: a later reset could wipe out the signal of a
    // request that completed quickly. A bad event handle also fails here, before anything has
    // started.
    if (event && !nt_success(ZwResetEvent(event, nullptr))) return STATUS_INVALID_HANDLE;
    ULONG done = 0;
    NTSTATUS status = o->device_control(code, in, in_length, out, out_length, done, completion{event, io});
    // The device now owns the completion and may already have used it, so neither the status block
    // nor the event may be touched here.
    if (status == STATUS_PENDING) return status;
    // The status block is filled before the event is set, so that a woken waiter finds the result.
    report(io, status, done);
    if (event) ZwSetEvent(event, nullptr);
    return status;
}

NTSTATUS NTAPI ZwClose(HANDLE handle) {
    if (!enter("ZwClose")) return STATUS_UNSUCCESSFUL;
    // Only the table's reference goes; an object in use by another call lives until that call lets
    // go.
    return current().handles.close(handle) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

}  // extern "C"
