#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

// A loop device attached to an image file of the test, detached by its own
// name when the object goes away (also when the test fails).
class loop_device {
public:
    // Why loop devices cannot be used here (not root, no loop-control), or
    // empty when they can. Tests skip with this reason.
    static std::string unavailable_reason();

    // With partitions, the kernel reads the image's partition table and
    // makes a node per partition (see partition).
    explicit loop_device(const std::string& image, uint32_t sector_size = 512, bool read_only = false,
                         bool partitions = false);
    ~loop_device();
    loop_device(const loop_device&) = delete;
    loop_device& operator=(const loop_device&) = delete;

    const std::string& path() const { return path_; }
    // "/dev/loopNpK" of partition K (1-based).
    std::string partition(unsigned k) const { return path_ + "p" + std::to_string(k); }
    // Whether this device is still backed by the image it was attached to.
    bool backed_by_image() const;

private:
    std::string image_;  // canonical path
    std::string path_;   // /dev/loopN
};

// Whether no file system (nor any other exclusive user) holds the block
// device. An unmount can return while the file system lives on: a process
// that entered a mount namespace of its own while it was mounted keeps a
// copy of the mount, and until that copy goes the file system's writes may
// not have reached the image. A test reads an image it filled through a
// mount only once the device is released.
bool device_released(const std::string& device);

// Waits for that with the tests' generous deadline: empty once released,
// else the missed event, naming the likely holder.
std::string wait_device_released(const std::string& device);

}  // namespace testsupport
