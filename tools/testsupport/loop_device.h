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

}  // namespace testsupport
