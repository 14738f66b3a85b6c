/*
 * Each call is noted first, so failed calls are listed too. Then one scripted errno is taken from
 * the queue, and only a zero lets the call reach the inner operations, whose result and errno come
 * back unchanged.
 */
#include "platform/mount/mount_recorder.h"

#include <cerrno>
#include <cstdio>

namespace {
std::string text(const void* p) { return p ? static_cast<const char*>(p) : "(null)"; }
}  // namespace

int mount_recorder::next_outcome() {
    // An exhausted script means success: after script({0, EBUSY}) the first call goes through, the
    // second fails with EBUSY and the third goes through.
    if (outcomes_.empty()) return 0;
    int e = outcomes_.front();
    outcomes_.pop_front();
    return e;
}

int mount_recorder::mount(const char* source, const char* target, const char* type, unsigned long flags,
                          const void* data) {
    calls.push_back({"mount", text(source), text(target), text(type), flags, text(data)});
    if (int e = next_outcome()) {
        errno = e;
        return -1;
    }
    return inner_ ? inner_->mount(source, target, type, flags, data) : 0;
}

int mount_recorder::umount(const char* target) {
    calls.push_back({"umount", "", text(target), "", 0, ""});
    if (int e = next_outcome()) {
        errno = e;
        return -1;
    }
    return inner_ ? inner_->umount(target) : 0;
}

int mount_recorder::umount2(const char* target, int flags) {
    calls.push_back({"umount2", "", text(target), "", static_cast<unsigned long>(flags), ""});
    if (int e = next_outcome()) {
        errno = e;
        return -1;
    }
    return inner_ ? inner_->umount2(target, flags) : 0;
}

std::string describe(const mount_recorder::call& c) {
    char flags[32];
    // Mount flags print as unpadded upper-case hex, so 4097 gives 0x1001; umount2 flags print in
    // decimal.
    std::snprintf(flags, sizeof flags, "0x%lX", c.flags);
    if (c.op == "mount")
        return "mount(" + c.source + ", " + c.target + ", " + c.type + ", " + flags + ", " + c.data + ")";
    if (c.op == "umount") return "umount(" + c.target + ")";
    return "umount2(" + c.target + ", " + std::to_string(c.flags) + ")";
}
