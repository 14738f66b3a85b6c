#pragma once
// Every mounter test runs in a mount namespace of its own whose "/mnt" is a
// fresh tmpfs: mount points, mounts and strays stay in the test's process
// and vanish with it. The machine's "/mnt" is never touched.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/mounter/drive_mounter.h"

namespace mounter_test {

// A mount point as /proc/self/mountinfo writes it, octal escapes undone.
inline std::string mountinfo_path(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out += char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Entering a namespace copies every mount there is, other processes' loop
// and FUSE mounts too. Such a copy keeps the file system alive after its
// owner unmounted it, its writes not yet on the image and its daemon
// running, for as long as this namespace lives. The copies are detached
// here, in this namespace only; the machine's own mounts stay. Empty when
// done, else what could not be detached.
inline std::string drop_copied_mounts() {
    std::ifstream in("/proc/self/mountinfo");
    std::vector<std::string> points;
    for (std::string line; std::getline(in, line);) {
        // id parent major:minor root point options [optional fields] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, point, word, type, source;
        fields >> id >> parent >> numbers >> root >> point;
        while (fields >> word && word != "-") {
        }
        fields >> type >> source;
        if (source.rfind("/dev/loop", 0) == 0 || type.rfind("fuse", 0) == 0)
            points.push_back(mountinfo_path(point));
    }
    std::string failed;
    // Innermost first; a point already gone with the one it was under is fine.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (umount2(it->c_str(), MNT_DETACH) != 0 && errno != EINVAL && errno != ENOENT)
            failed += " " + *it + ": " + std::strerror(errno);
    return failed.empty() ? "" : "detaching copied mounts:" + failed;
}

// Empty when the namespace is in place, else why it is not.
inline std::string enter_private_mounts() {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private propagation: ") + std::strerror(errno);
    if (auto why = drop_copied_mounts(); !why.empty()) return why;
    if (mount("mounter-test", "/mnt", "tmpfs", 0, "mode=0755") != 0)
        return std::string("tmpfs on /mnt: ") + std::strerror(errno);
    return "";
}

// Drive C:, a FAT32 partition on "/dev/part1", as a scan leaves it: in the
// table with its mount point made, mounted on its first access.
inline void add_partition_drive_c() {
    drive_record c;
    c.device = "/dev/part1";
    c.fs_kind = 6;
    c.drive_kind = drive_partition;
    drive_table()['C'] = c;
    mkdir(mount_point_of('C').c_str(), 0755);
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
