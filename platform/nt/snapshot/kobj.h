#pragma once
// The base of every object of the snapshot client, and the handles that
// name objects outside the library.
//
// A handle is not the object's address: it is a slot index and a
// generation in a process-wide table, and only the table decides whether a
// handle names a live object. A destroyed object's slot gets a new
// generation, so its stale handle, and any made-up value, is refused
// without reading memory that may have been freed or reused. The "KOBJ" tag
// stays in the object and is cleared on destruction as well.

#include "platform/nt/nt_api.h"

namespace snapshot {

constexpr ULONG kobj_tag = 0x4A424F4B;  // "KOBJ" as a little-endian word

// Kinds of objects.
constexpr ULONG kind_client = 2;
constexpr ULONG kind_snapshot = 0x10001;
constexpr ULONG kind_disk = 0x10002;
constexpr ULONG kind_volume = 0x10003;

using khandle = ULONG;

class kobj_list;

class kobj {
public:
    explicit kobj(ULONG kind);
    // Leaves the owner list, clears the tag and retires the handle.
    virtual ~kobj();
    kobj(const kobj&) = delete;
    kobj& operator=(const kobj&) = delete;

    ULONG kind() const { return kind_; }
    // 0 when the handle table was full.
    khandle handle() const { return handle_; }
    kobj_list* owner() const { return owner_; }

private:
    friend class kobj_list;
    friend NTSTATUS kobj_find(khandle h, ULONG kind, kobj*& out);
    kobj* next_ = nullptr;
    kobj* previous_ = nullptr;
    kobj_list* owner_ = nullptr;
    ULONG tag_ = kobj_tag;
    ULONG kind_;
    khandle handle_;
};

// The live object of kind `kind` (0: of any kind) that `h` names;
// STATUS_INVALID_HANDLE for none.
NTSTATUS kobj_find(khandle h, ULONG kind, kobj*& out);

template <class T>
NTSTATUS kobj_find_as(khandle h, ULONG kind, T*& out) {
    kobj* o = nullptr;
    NTSTATUS status = kobj_find(h, kind, o);
    out = static_cast<T*>(o);
    return status;
}

}  // namespace snapshot
