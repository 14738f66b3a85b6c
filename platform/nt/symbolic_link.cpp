/*
 * Opens a symbolic-link object and reads its target, keeping the text so that later calls ask the
 * system nothing. query_target opens the link itself and closes it again whether the query worked
 * or not, so a failed query can simply be repeated.
 */
#include "platform/nt/symbolic_link.h"

#include <new>

symbolic_link::symbolic_link(const nt_string& name) : name_(name) {}

symbolic_link::~symbolic_link() {
    if (handle_) ZwClose(handle_);
}

NTSTATUS symbolic_link::open() {
    if (handle_) return STATUS_SUCCESS;
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, name_.unicode(), OBJ_CASE_INSENSITIVE);
    HANDLE h = nullptr;
    NTSTATUS status = ZwOpenSymbolicLinkObject(&h, GENERIC_READ, &attributes);
    if (nt_success(status)) handle_ = h;
    return status;
}

NTSTATUS symbolic_link::query_target(nt_string& out) {
    if (!cached_) {
        NTSTATUS status = open();
        if (!nt_success(status)) return status;
        UNICODE_STRING target{0, 0, nullptr};
        ULONG needed = 0;
        WCHAR* buffer = nullptr;
        status = ZwQuerySymbolicLinkObject(handle_, &target, &needed);
        if (status == STATUS_BUFFER_TOO_SMALL) {
            // The needed length counts bytes and must fit the 16-bit lengths of UNICODE_STRING. A
            // target of 46 bytes gets a buffer of 46 / 2 + 1 = 24 characters.
            if (needed > 0xFFFF) {
                status = STATUS_NO_MEMORY;
            } else if (!(buffer = new (std::nothrow) WCHAR[needed / 2 + 1])) {
                status = STATUS_NO_MEMORY;
            } else {
                target = UNICODE_STRING{0, static_cast<USHORT>(needed), buffer};
                status = ZwQuerySymbolicLinkObject(handle_, &target, &needed);
            }
        }
        if (nt_success(status)) {
            target_ = nt_string(target);
            cached_ = true;
        }
        // target points into this buffer, so target_ is taken before it is freed.
        delete[] buffer;
        ZwClose(handle_);
        handle_ = nullptr;
        if (!nt_success(status)) return status;
    }
    out = target_;
    return STATUS_SUCCESS;
}
