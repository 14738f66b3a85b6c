/*
 * Turns DOS paths into NT object names and opens, creates, deletes and renames files through the
 * native calls. The opening methods differ only in access, disposition and failure code; they meet
 * in the private open, which hands the handle to a new nt_file that closes it. Each operation that
 * is carried out replaces the object's error word, with fe_ok on success, so a caller must look at
 * it before the next call. The remaining methods set fe_unsupported and return a fixed value.
 */
#include "bootexec/ntfiles/file_system.h"

#include "platform/nt/nt_string.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// SYNCHRONIZE is part of each mask because ZwCreateFile demands it together with
// FILE_SYNCHRONOUS_IO_NONALERT.
constexpr ACCESS_MASK read_access = FILE_READ_DATA | SYNCHRONIZE;
constexpr ACCESS_MASK write_access = FILE_WRITE_DATA | FILE_APPEND_DATA | SYNCHRONIZE;
constexpr ACCESS_MASK read_write_access = read_access | write_access;
constexpr ACCESS_MASK rename_access = DELETE | SYNCHRONIZE;
constexpr ULONG file_options = FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE;

constexpr char16_t dos_prefix[] = u"\\??\\";
// Counts UTF-16 units without the terminator; the byte count is twice that.
constexpr ULONG dos_prefix_length = 4;

// A null path counts as empty, so the object name is then the prefix alone.
ULONG length_of(const char16_t* text) {
    ULONG n = 0;
    while (text && text[n]) ++n;
    return n;
}

// "\??\" + path with "\" for every separator, into buffer (room for
// dos_prefix_length + length_of(path) units, no terminator).
void write_object_name(const char16_t* path, WCHAR* buffer) {
    std::memcpy(buffer, dos_prefix, dos_prefix_length * 2);
    for (ULONG i = 0, n = length_of(path); i < n; ++i)
        buffer[dos_prefix_length + i] = path[i] == u'/' ? u'\\' : path[i];
}

nt_string object_name(const char16_t* path) {
    ULONG n = dos_prefix_length + length_of(path);
    WCHAR* text = new (std::nothrow) WCHAR[n + 1];
    if (!text) return nt_string();
    write_object_name(path, text);
    text[n] = 0;
    nt_string name(text);
    delete[] text;
    return name;
}

NTSTATUS open_handle(const char16_t* path, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options,
                     HANDLE& handle) {
    // The name must live until the call returns, because OBJECT_ATTRIBUTES refers to it by
    // pointer.
    nt_string name = object_name(path);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, name.unicode(), OBJ_CASE_INSENSITIVE);
    IO_STATUS_BLOCK io{};
    handle = nullptr;
    return ZwCreateFile(&handle, access, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
                        options, nullptr, 0);
}

}  // namespace

file_system& file_system::instance() {
    static file_system the_file_system;
    return the_file_system;
}

nt_file* file_system::open(const char16_t* path, ACCESS_MASK access, ULONG disposition,
                           file_error_code failure) {
    // Both writing masks contain FILE_WRITE_DATA and so get share 0: a second open of the same
    // file fails until the first handle is closed.
    ULONG share = (access & FILE_WRITE_DATA) ? 0 : FILE_SHARE_READ;
    HANDLE handle;
    if (!nt_success(open_handle(path, access, share, disposition, file_options, handle))) {
        error = failure;
        return nullptr;
    }
    nt_file* file = new (std::nothrow) nt_file(handle);
    if (!file) {
        // No nt_file exists to own the handle yet, so it has to be closed here or it would leak.
        ZwClose(handle);
        error = fe_memory;
        return nullptr;
    }
    error = fe_ok;
    return file;
}

si_file* file_system::open_file(const char16_t* path) { return open(path, read_access, FILE_OPEN, fe_open); }

ro_file* file_system::open_write(const char16_t* path) {
    return open(path, write_access, FILE_OPEN, fe_open);
}

rio_file* file_system::open_rw(const char16_t* path) {
    return open(path, read_write_access, FILE_OPEN, fe_open);
}

o_file* file_system::create(const char16_t* path) {
    // FILE_SUPERSEDE makes the file if it is missing and replaces it otherwise. The mask includes
    // reading, so the new file can be read back through the same object.
    return open(path, read_write_access, FILE_SUPERSEDE, fe_create);
}

void file_system::remove(const char16_t* path) {
    nt_string name = object_name(path);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, name.unicode(), OBJ_CASE_INSENSITIVE);
    error = nt_success(ZwDeleteFile(&attributes)) ? fe_ok : fe_remove;
}

// A failed rename stores 8 like a failed delete: callers of this layer know
// only that one code for both.
void file_system::rename(const char16_t* old_path, const char16_t* new_path) {
    HANDLE handle;
    // FILE_NON_DIRECTORY_FILE is left out here, so unlike the other opens this one does not refuse
    // a directory.
    if (!nt_success(
            open_handle(old_path, rename_access, 0, FILE_OPEN, FILE_SYNCHRONOUS_IO_NONALERT, handle))) {
        error = fe_remove;
        return;
    }
    // The name starts at this offset, which can be less than sizeof because the structure already
    // counts one name unit and padding.
    constexpr ULONG fixed = offsetof(FILE_RENAME_INFORMATION, FileName);
    // For "C:\a.txt" this is 4 + 8 = 12 units, so FileNameLength is 24 and the block is fixed + 24
    // bytes. No terminator is counted or written.
    ULONG name_units = dos_prefix_length + length_of(new_path);
    ULONG size = fixed + name_units * 2;
    unsigned char* info = new (std::nothrow) unsigned char[size];
    // Stands if either allocation fails, so that running out of memory also ends as fe_remove.
    NTSTATUS status = STATUS_NO_MEMORY;
    if (info) {
        // Replace-if-exists 0 as one byte and three zero bytes, no root
        // directory, then the name's length in bytes and the name.
        FILE_RENAME_INFORMATION header;
        std::memset(&header, 0, sizeof header);
        header.FileNameLength = name_units * 2;
        std::memcpy(info, &header, fixed);
        WCHAR* name = new (std::nothrow) WCHAR[name_units];
        if (name) {
            write_object_name(new_path, name);
            std::memcpy(info + fixed, name, name_units * 2);
            delete[] name;
            IO_STATUS_BLOCK io{};
            // With replace-if-exists 0 the call fails when the new name is already taken.
            status = ZwSetInformationFile(handle, &io, info, size, FileRenameInformation);
        }
        delete[] info;
    }
    ZwClose(handle);
    error = nt_success(status) ? fe_ok : fe_remove;
}

si_file* file_system::open_file(iterator*) {
    unsupported();
    return nullptr;
}

rio_dir* file_system::open_dir(const char16_t*) {
    unsupported();
    return nullptr;
}

i_dir* file_system::open_dir(iterator*) {
    unsupported();
    return nullptr;
}

rio_dir* file_system::open_parent(const char16_t*&) {
    unsupported();
    return nullptr;
}

i_dir::iterator* file_system::entries() {
    unsupported();
    return nullptr;
}

i_dir::iterator* file_system::find(const char16_t*) {
    unsupported();
    return nullptr;
}

i_dir::iterator* file_system::find(const identifier*) {
    unsupported();
    return nullptr;
}

i_dir::iterator* file_system::self_entry() {
    unsupported();
    return nullptr;
}

std::uint32_t file_system::relation(i_dir*) {
    unsupported();
    return 2;
}

// The 0 comes with fe_unsupported and says nothing about the two identifiers; the error word has
// to be checked first.
std::int32_t file_system::compare(const identifier*, const identifier*) {
    unsupported();
    return 0;
}

void file_system::make_dir(const char16_t*) { unsupported(); }

void file_system::remove_dir(const char16_t*) { unsupported(); }

ro_file* file_system::open_write(iterator*) {
    unsupported();
    return nullptr;
}

rio_file* file_system::open_rw(iterator*) {
    unsupported();
    return nullptr;
}
