#pragma once
// Every mounter test runs in a mount namespace of its own whose "/mnt" is a
// fresh tmpfs: mount points, mounts and strays stay in the test's process
// and vanish with it. The machine's "/mnt" is never touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>

#include "files/mounter/drive_mounter.h"

namespace mounter_test {

// Empty when the namespace is in place, else why it is not.
inline std::string enter_private_mounts() {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private propagation: ") + std::strerror(errno);
    if (mount("mounter-test", "/mnt", "tmpfs", 0, "mode=0755") != 0)
        return std::string("tmpfs on /mnt: ") + std::strerror(errno);
    return "";
}

class private_mounts : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why = enter_private_mounts();
        if (!why.empty()) GTEST_SKIP() << why;
        drive_mounter_testing::reset();
    }
};

}  // namespace mounter_test
