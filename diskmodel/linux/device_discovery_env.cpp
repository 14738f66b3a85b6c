/*
 * Turns a comma-separated text from the environment into the device discovery setting. Parsing
 * only builds a result, and nothing is installed until the whole text has been accepted, so a
 * malformed one changes nothing. This happens only with the device fence on and no setting in
 * force. A given geometry replaces the geometry call that block devices share.
 */
#include "diskmodel/linux/device_discovery_env.h"

#include <linux/hdreg.h>

#include <cstdlib>

#include "diskio/device_fence.h"
#include "diskmodel/linux/disk_u.h"

namespace {

bool parse_count(const std::string& text, unsigned lowest, unsigned highest, unsigned& out) {
    // Three digits at most keep the conversion far from overflow, and signs or blanks are refused.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = unsigned(std::strtoul(text.c_str(), nullptr, 10));
    return out >= lowest && out <= highest;
}

}  // namespace

std::optional<environment_devices> parse_environment_devices(const std::string& text) {
    environment_devices found;
    std::string root;
    size_t start = 0;
    // Running up to and including the size makes a trailing comma yield one more, empty entry,
    // which is refused; so is an empty text.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        start = end + 1;
        const size_t equals = entry.find('=');
        if (equals == std::string::npos || equals + 1 == entry.size()) return std::nullopt;
        const std::string key = entry.substr(0, equals), value = entry.substr(equals + 1);
        // A second devroot fails this test and ends in the refusal below, while disk entries may
        // repeat.
        if (key == "devroot" && root.empty()) {
            root = value;
        } else if (key == "disk") {
            found.discovery.disks.push_back(value);
        } else if (key == "geometry") {
            const size_t slash = value.find('/');
            if (slash == std::string::npos || !parse_count(value.substr(0, slash), 1, 256, found.heads) ||
                !parse_count(value.substr(slash + 1), 1, 63, found.sectors))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (root.empty() == found.discovery.disks.empty()) return std::nullopt;
    if (!root.empty()) {
        found.discovery.devfs_roots = {root};
        found.discovery.proc_root = root + "/proc";
        found.discovery.bios_memory = root + "/mem";
    }
    return found;
}

bool take_device_discovery_from_environment() {
    if (!device_fence_on() || device_discovery_setting()) return true;
    const char* text = std::getenv("DA_DEVICES");
    if (!text) return true;
    std::optional<environment_devices> found = parse_environment_devices(text);
    if (!found) return false;
    if (found->heads) {
        // Copied into the lambda, which stays installed after this function has returned.
        const unsigned heads = found->heads, sectors = found->sectors;
        block_device_calls_in_use().geometry = [heads, sectors](int, hd_geometry& g) {
            // The disk takes the byte less 1 as its last head, so the 0 for 256 heads wraps round
            // to 255.
            g.heads = static_cast<unsigned char>(heads);  // 256 heads read as 0
            g.sectors = static_cast<unsigned char>(sectors);
            g.cylinders = 0;
            g.start = 0;
            return true;
        };
    }
    set_device_discovery(found->discovery);
    return true;
}
