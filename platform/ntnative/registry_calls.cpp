// Registry keys and values over the registry file; every change is written
// back at once.

#include "platform/ntnative/state.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

using namespace ntnative;

namespace {

// A key behind a handle: its name, looked up again on every use.
class key_object : public object {
public:
    explicit key_object(std::u16string name) : name(std::move(name)) {}
    std::u16string name;
};

// Names are compared whole, so "\Registry\Machine\" has to become "\Registry\Machine" before it is
// looked up or stored. A lone separator is left as it is.
std::u16string without_trailing_separator(std::u16string name) {
    while (name.size() > 1 && name.back() == u'\\') name.pop_back();
    return name;
}

constexpr NTSTATUS STATUS_REGISTRY_IO_FAILED = nt_status(0xC000014D);

// Writes the registry file whole; the change stays in memory when it fails.
NTSTATUS save() {
    std::string text = current().registry.text();
    std::string path = registry_path();
    // The text goes to a file beside the old one and takes its place by rename, so a write that
    // fails part way leaves the previous registry file as it was.
    std::string temporary = path + ".new";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return STATUS_REGISTRY_IO_FAILED;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first in the expression so that the file is closed even after a short write;
    // it can also report an error met while flushing buffered bytes.
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    return ok ? STATUS_SUCCESS : STATUS_REGISTRY_IO_FAILED;
}

// The key of a handle; null for a key that exists only as the parent of
// others, unless it is to be made real.
// The key name of an object-attributes record, without a final separator.
NTSTATUS key_name(const OBJECT_ATTRIBUTES* attributes, HANDLE* key, std::u16string& name) {
    NTSTATUS status = object_name(attributes, name);
    if (!nt_success(status)) return status;
    if (!key) return STATUS_INVALID_PARAMETER;
    name = without_trailing_separator(name);
    return STATUS_SUCCESS;
}

// Checks the handle, the object's type and its rights in that order, then looks up the stored
// name. With make_real false, a key that has no section of its own gives success with key null, so
// the caller must test it; with make_real true, success means key is set.
NTSTATUS key_of(HANDLE h, ACCESS_MASK needed, bool make_real, registry_key*& key) {
    ACCESS_MASK access = 0;
    auto o = current().handles.find(h, &access);
    if (!o) return STATUS_INVALID_HANDLE;
    auto* k = dynamic_cast<key_object*>(o.get());
    if (!k) return STATUS_OBJECT_TYPE_MISMATCH;
    // Every needed right must have been granted, unless the handle has GENERIC_ALL. A needed mask
    // of 0 accepts a key handle with whatever access it was opened.
    if ((access & needed) != needed && !(access & GENERIC_ALL)) return STATUS_ACCESS_DENIED;
    key = current().registry.find(k->name);
    // create gives null for \Registry itself or when the parent does not exist, which ends as
    // STATUS_OBJECT_NAME_NOT_FOUND below.
    if (!key && make_real) key = current().registry.create(k->name);
    return key || !make_real ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND;
}

}  // namespace

extern "C" {

NTSTATUS NTAPI ZwOpenKey(HANDLE* key, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes) {
    if (!enter("ZwOpenKey")) return STATUS_UNSUCCESSFUL;
    std::u16string name;
    NTSTATUS status = key_name(attributes, key, name);
    if (!nt_success(status)) return status;
    // exists rather than find, so that a key known only as the parent of others can be opened too.
    if (!current().registry.exists(name)) return STATUS_OBJECT_NAME_NOT_FOUND;
    *key = insert_handle(std::make_shared<key_object>(name), access);
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwCreateKey(HANDLE* key, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes, ULONG,
                           UNICODE_STRING*, ULONG, ULONG* disposition) {
    if (!enter("ZwCreateKey")) return STATUS_UNSUCCESSFUL;
    std::u16string name;
    NTSTATUS status = key_name(attributes, key, name);
    if (!nt_success(status)) return status;
    // A key that is only implied by a key below it counts as existing here; it gets its own
    // section when a value is first set through the handle.
    bool existed = current().registry.exists(name);
    if (!existed) {
        if (!current().registry.create(name)) return STATUS_OBJECT_NAME_NOT_FOUND;
        // Saved before the handle is made, so a caller that gets a failure has no handle to close.
        NTSTATUS saved = save();
        if (!nt_success(saved)) return saved;
    }
    if (disposition) *disposition = existed ? 2 : 1;  // opened an existing key, created a new one
    *key = insert_handle(std::make_shared<key_object>(name), access);
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwQueryValueKey(HANDLE key, UNICODE_STRING* name, ULONG info_class, PVOID info, ULONG length,
                               ULONG* result_length) {
    if (!enter("ZwQueryValueKey")) return STATUS_UNSUCCESSFUL;
    registry_key* k = nullptr;
    NTSTATUS status = key_of(key, KEY_QUERY_VALUE, false, k);
    if (!nt_success(status)) return status;
    if (info_class != KeyValuePartialInformation) return STATUS_INVALID_PARAMETER;
    if (!result_length || (!info && length)) return STATUS_INVALID_PARAMETER;
    // A key without a section has no values, so it answers just as a missing value does.
    registry_value* v = k ? registry_store::find_value(*k, from_counted(name)) : nullptr;
    if (!v) return STATUS_OBJECT_NAME_NOT_FOUND;
    constexpr ULONG fixed = offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data);
    // With the fixed part at 12 bytes, a 4-byte value needs 16. A length of 16 returns it whole,
    // 14 returns the header and 2 bytes with STATUS_BUFFER_OVERFLOW, and 8 writes nothing to info;
    // the needed size is reported in each case.
    ULONG needed = fixed + static_cast<ULONG>(v->data.size());
    *result_length = needed;
    if (length < fixed) return STATUS_BUFFER_TOO_SMALL;
    KEY_VALUE_PARTIAL_INFORMATION header{};
    header.Type = v->type;
    header.DataLength = static_cast<ULONG>(v->data.size());
    // Copies just the bytes before Data, because the whole structure may be larger than the
    // caller's buffer.
    std::memcpy(info, &header, fixed);
    ULONG room = length - fixed;
    std::size_t copied = std::min<std::size_t>(room, v->data.size());
    if (copied) std::memcpy(static_cast<char*>(info) + fixed, v->data.data(), copied);
    return copied < v->data.size() ? STATUS_BUFFER_OVERFLOW : STATUS_SUCCESS;
}

NTSTATUS NTAPI ZwSetValueKey(HANDLE key, UNICODE_STRING* name, ULONG, ULONG type, const void* data,
                             ULONG length) {
    if (!enter("ZwSetValueKey")) return STATUS_UNSUCCESSFUL;
    registry_key* k = nullptr;
    // Asks for a real key, since set_value needs a section to put the value in.
    NTSTATUS status = key_of(key, KEY_SET_VALUE, true, k);
    if (!nt_success(status)) return status;
    if (!data && length) return STATUS_INVALID_PARAMETER;
    registry_store::set_value(*k, from_counted(name), type, static_cast<const std::uint8_t*>(data), length);
    return save();
}

NTSTATUS NTAPI ZwFlushKey(HANDLE key) {
    if (!enter("ZwFlushKey")) return STATUS_UNSUCCESSFUL;
    registry_key* k = nullptr;
    NTSTATUS status = key_of(key, 0, false, k);
    if (!nt_success(status)) return status;
    return save();
}

NTSTATUS NTAPI RtlDeleteRegistryValue(ULONG relative_to, const WCHAR* path, const WCHAR* name) {
    if (!enter("RtlDeleteRegistryValue")) return STATUS_UNSUCCESSFUL;
    if (relative_to != RTL_REGISTRY_ABSOLUTE || !path || !name) return STATUS_INVALID_PARAMETER;
    // Works by path without a handle, so no access rights are checked here.
    registry_key* k = current().registry.find(without_trailing_separator(path));
    if (!k || !registry_store::delete_value(*k, name)) return STATUS_OBJECT_NAME_NOT_FOUND;
    return save();
}

}  // extern "C"
