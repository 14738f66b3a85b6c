/*
 * Attaches an image with losetup and uses the backing file named in sysfs to tell whether the
 * device is still its own, both right after attaching and before detaching. The free functions at
 * the end answer a separate question, whether anything still holds a block device exclusively, by
 * trying to open it that way.
 */
#include "tools/testsupport/loop_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/testsupport/command.h"
#include "tools/testsupport/event_wait.h"

namespace testsupport {

namespace {

// For "/dev/loop3" and "loop/backing_file" this reads the first line of
// /sys/block/loop3/loop/backing_file; a file that cannot be opened gives an empty string.
std::string sys_attribute(const std::string& device, const std::string& name) {
    std::string base = device.substr(device.find_last_of('/') + 1);
    std::ifstream in("/sys/block/" + base + "/" + name);
    std::string value;
    std::getline(in, value);
    return value;
}

}  // namespace

std::string loop_device::unavailable_reason() {
    if (geteuid() != 0) return "loop devices need root";
    if (access("/dev/loop-control", R_OK | W_OK) != 0) return "no /dev/loop-control";
    return "";
}

// The image must exist, since canonical throws otherwise. Its resolved path is what
// backed_by_image later compares with the kernel's, so a relative path or a symbolic link would
// not match.
loop_device::loop_device(const std::string& image, uint32_t sector_size, bool read_only, bool partitions)
    : image_(std::filesystem::canonical(image).string()) {
    std::vector<std::string> argv{"losetup", "--find", "--show", "--sector-size",
                                  std::to_string(sector_size)};
    if (read_only) argv.push_back("--read-only");
    if (partitions) argv.push_back("--partscan");
    argv.push_back("--");
    argv.push_back(image_);
    command_result r = run_command(argv);
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ' ')) r.out.pop_back();
    if (r.status != 0 || r.out.rfind("/dev/loop", 0) != 0)
        throw std::runtime_error("loop_device: losetup failed for " + image_);
    path_ = r.out;
    if (!backed_by_image()) {
        // Never detach what is not ours.
        std::string p = path_;
        path_.clear();
        throw std::runtime_error("loop_device: " + p + " is not backed by " + image_);
    }
    // The scan at attach time may find nothing yet; ask again for this
    // device alone.
    std::string base = path_.substr(path_.find_last_of('/') + 1);
    // The node of partition 1 stands for the whole scan. The status of partx is not looked at, so
    // the constructor succeeds even when no partition appears.
    if (partitions && !std::filesystem::exists("/sys/block/" + base + "/" + base + "p1"))
        run_command({"partx", "--add", "--", path_});
}

loop_device::~loop_device() {
    // The check is repeated because the device may have been detached meanwhile and its number
    // given to another image, which must stay attached.
    if (!path_.empty() && backed_by_image()) run_command({"losetup", "-d", path_});
}

bool loop_device::backed_by_image() const {
    if (path_.empty()) return false;
    // The kernel marks a backing file that was removed while attached.
    std::string backing = sys_attribute(path_, "loop/backing_file");
    return !backing.empty() && (backing == image_ || backing == image_ + " (deleted)");
}

bool device_released(const std::string& device) {
    // A mounted file system holds its device exclusively, in whichever
    // namespace its mount still is; an exclusive open fails while it does.
    const int fd = open(device.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    // Only EBUSY means held; another error, such as a missing node, counts as released.
    return errno != EBUSY;
}

std::string wait_device_released(const std::string& device) {
    // Each try closes the device again at once, so the polling does not itself keep it held.
    if (wait_until([&] { return device_released(device); })) return "";
    return missed_event("the file system on " + device +
                        " to end (still held after its unmount: a copy of the mount in another "
                        "process's mount namespace keeps it)");
}

}  // namespace testsupport
