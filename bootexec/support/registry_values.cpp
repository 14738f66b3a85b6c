/*
 * Reads, writes or deletes one registry value per call, after joining root and path into one key
 * name. Reading and writing open their own key handle and close it before returning; deleting
 * leaves that to RtlDeleteRegistryValue. Null name parts count as empty strings.
 */
#include "bootexec/support/registry_values.h"

#include "platform/nt/nt_string.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr ACCESS_MASK read_access = KEY_READ;
constexpr ACCESS_MASK write_access = KEY_ALL_ACCESS;

nt_string key_name(const char* root, const char* path) {
    nt_string name(root ? root : "");
    const char* tail = path ? path : "";
    std::size_t have = std::strlen(root ? root : "");
    // Adds a backslash only when neither side brings one: "A" and "B" give "A\B", and so do "A\"
    // and "B". An empty root or path adds none.
    if (have && root[have - 1] != '\\' && *tail && *tail != '\\') name.append("\\");
    name.append(tail);
    return name;
}

}  // namespace

NTSTATUS registry_read_value(const char* root, const char* path, const char* name, ULONG type, void* out,
                             ULONG length) {
    nt_string key = key_name(root, path);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, key.unicode(), OBJ_CASE_INSENSITIVE);
    HANDLE h = nullptr;
    NTSTATUS status = ZwOpenKey(&h, read_access, &attributes);
    if (!nt_success(status)) return status;
    constexpr ULONG fixed = offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data);
    // sizeof is 16 and fixed is 12, so the buffer has room for length + 4 data bytes. For a length
    // of 4, a value of 8 bytes still arrives and fails the length test below, while one of 9 bytes
    // makes the query itself fail.
    ULONG size = length + sizeof(KEY_VALUE_PARTIAL_INFORMATION);
    unsigned char* buffer = new (std::nothrow) unsigned char[size];
    if (!buffer) {
        ZwClose(h);
        return STATUS_NO_MEMORY;
    }
    nt_string value(name ? name : "");
    ULONG returned = 0;
    status = ZwQueryValueKey(h, value.unicode(), KeyValuePartialInformation, buffer, size, &returned);
    if (nt_success(status)) {
        // The buffer is raw bytes, so the fixed fields are copied into a real structure; its Data
        // member stays unset and unread.
        KEY_VALUE_PARTIAL_INFORMATION header;
        std::memcpy(&header, buffer, fixed);
        if (header.Type != type)
            status = STATUS_OBJECT_TYPE_MISMATCH;
        else if (header.DataLength != length)
            status = STATUS_INFO_LENGTH_MISMATCH;
        else
            std::memcpy(out, buffer + fixed, length);
    }
    delete[] buffer;
    ZwClose(h);
    return status;
}

NTSTATUS registry_write_value(const char* root, const char* path, const char* name, ULONG type,
                              const void* data, ULONG length) {
    nt_string key = key_name(root, path);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, key.unicode(), OBJ_CASE_INSENSITIVE);
    HANDLE h = nullptr;
    ULONG disposition = 0;
    NTSTATUS status = ZwCreateKey(&h, write_access, &attributes, 0, nullptr, 0, &disposition);
    if (!nt_success(status)) return status;
    nt_string value(name ? name : "");
    status = ZwSetValueKey(h, value.unicode(), 0, type, data, length);
    ZwClose(h);
    return status;
}

NTSTATUS registry_delete_value(const char* root, const char* path, const char* name) {
    nt_string key = key_name(root, path);
    nt_string value(name ? name : "");
    // This routine takes zero-terminated wide strings and no handle, unlike the Zw calls above.
    return RtlDeleteRegistryValue(RTL_REGISTRY_ABSOLUTE, key.wide(), value.wide());
}
