// Symbolic-link objects, defined by the stand-in's users.

#include "platform/ntnative/state.h"

#include <cstring>

using namespace ntnative;

namespace {
// Holds its own copy of the target, taken when the link is opened, so a handle keeps answering
// with that text even if the link is later removed from the table.
class link_object : public object {
public:
    explicit link_object(std::u16string target) : target(std::move(target)) {}
    std::u16string target;
};
}  // namespace

extern "C" {

NTSTATUS NTAPI ZwOpenSymbolicLinkObject(HANDLE* link, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes) {
    if (!enter("ZwOpenSymbolicLinkObject")) return STATUS_UNSUCCESSFUL;
    std::u16string name;
    NTSTATUS status = object_name(attributes, name);
    if (!nt_success(status)) return status;
    if (!link) return STATUS_INVALID_PARAMETER;
    // The table is scanned because same_name folds case, which an exact key lookup would not do.
    // The first match wins.
    for (const auto& l : current().links)
        if (same_name(l.first, name)) {
            *link = insert_handle(std::make_shared<link_object>(l.second), access);
            return STATUS_SUCCESS;
        }
    return STATUS_OBJECT_NAME_NOT_FOUND;
}

// A target that does not fit reports the buffer size it needs, terminator
// included.
NTSTATUS NTAPI ZwQuerySymbolicLinkObject(HANDLE link, UNICODE_STRING* target, ULONG* returned_length) {
    if (!enter("ZwQuerySymbolicLinkObject")) return STATUS_UNSUCCESSFUL;
    ACCESS_MASK access = 0;
    auto o = current().handles.find(link, &access);
    if (!o) return STATUS_INVALID_HANDLE;
    auto* l = dynamic_cast<link_object*>(o.get());
    if (!l) return STATUS_OBJECT_TYPE_MISMATCH;
    // Any one of the three bits is enough; the type check comes first, so a handle of another kind
    // reports a mismatch whatever its access.
    if (!(access & (SYMBOLIC_LINK_QUERY | GENERIC_READ | GENERIC_ALL))) return STATUS_ACCESS_DENIED;
    if (!target) return STATUS_INVALID_PARAMETER;
    ULONG bytes = static_cast<ULONG>(l->target.size() * 2);
    if (target->MaximumLength < bytes || (!target->Buffer && bytes)) {
        if (returned_length) *returned_length = bytes + 2;
        return STATUS_BUFFER_TOO_SMALL;
    }
    if (bytes) std::memcpy(target->Buffer, l->target.data(), bytes);
    target->Length = static_cast<USHORT>(bytes);
    // The terminator is optional. A target of 23 units is 46 bytes: MaximumLength 46 succeeds
    // without it and reports 46, 48 adds it and reports 48, and 44 fails above and reports 48.
    bool terminated = target->MaximumLength >= bytes + 2;
    if (terminated) target->Buffer[bytes / 2] = 0;
    if (returned_length) *returned_length = bytes + (terminated ? 2 : 0);
    return STATUS_SUCCESS;
}

}  // extern "C"
