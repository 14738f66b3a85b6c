/*
 * Keeps one disk object per image for the run, keyed by the device and inode numbers stat gives,
 * so two spellings of a path reach the same object. open_sized makes or lengthens the image file
 * first and then goes through open, where disks enter the map; sync and counters walk that map
 * later. Both ways in ask the device fence before they touch the path.
 */
#include "tools/fsctl/disks.h"

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "diskio/device_fence.h"

namespace {

std::pair<uint64_t, uint64_t> identity(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot find " + path);
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

}  // namespace

image_disk& disk_set::open(const std::string& path, uint32_t sector_size, bool read_only) {
    if (!device_fence_allows_path(path.c_str()))
        throw std::runtime_error("refused by the device fence: " + path);
    auto key = identity(path);
    auto it = disks_.find(key);
    if (it != disks_.end()) {
        if (it->second.sector_size != sector_size)
            throw std::runtime_error(path + " is already open with another sector size");
        // A disk opened for writing also serves a later read-only request, but not the other way
        // round.
        if (it->second.read_only && !read_only) throw std::runtime_error(path + " is already open read-only");
        return *it->second.disk;
    }
    auto disk = image_disk::open(path, sector_size, read_only);
    // The entry is made after the open, so that an open that throws leaves no entry without a disk
    // behind.
    auto& e = disks_[key];
    e = entry{std::move(disk), sector_size, read_only};
    return *e.disk;
}

image_disk& disk_set::open_sized(const std::string& path, uint32_t sector_size, uint64_t sectors,
                                              bool* created) {
    if (!device_fence_allows_path(path.c_str()))
        throw std::runtime_error("refused by the device fence: " + path);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        image_disk::create(path, sectors, sector_size);
        if (created) *created = true;
    } else if (S_ISREG(st.st_mode) && uint64_t(st.st_size) < sectors * sector_size) {
        // An image already in the map must not change its length under the disk object handed out
        // for it.
        if (disks_.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}))
            throw std::runtime_error(path + " is open and cannot grow");
        if (truncate(path.c_str(), off_t(sectors * sector_size)) != 0)
            throw std::runtime_error("cannot grow " + path);
    }
    return open(path, sector_size, false);
}

std::string disk_set::sync() {
    std::string failed;
    int failed_errno = 0;
    // The loop goes on after a failure, so the remaining disks are still synced; errno is saved
    // because a later transfer may overwrite it.
    for (auto& [key, e] : disks_) {
        uint32_t done = 0;
        if (e.disk->unsynced && !e.disk->transfer(disk_sync, 0, nullptr, 1, done) && failed.empty()) {
            failed = e.disk->path();
            failed_errno = errno;
        }
    }
    // The caller names the first failure's cause.
    if (!failed.empty()) errno = failed_errno;
    return failed;
}

std::string disk_set::counters() const {
    std::string out;
    for (const auto& [key, e] : disks_)
        out += "disk " + e.disk->path() + " read=" + std::to_string(e.disk->read_counter) +
               " written=" + std::to_string(e.disk->write_counter) + "\n";
    return out;
}
