// dactl's disks: image files and block devices given one by one, or the
// disks of a devfs-style tree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "tools/dactl/machine_disks.h"

namespace machine_disks {

const char* const program = "dactl";
const char* const usage_synopsis = "[--disk FILE[:SECTOR_SIZE]]... [--devroot DIR]";
const char* const usage_options =
    "  --disk FILE[:N]  an image file or block device, sector size N (512)\n"
    "  --devroot DIR    the disks of a devfs-style tree instead\n";

namespace {

struct disk_argument {
    std::string path;
    uint32_t sector_size = 512;
};

std::vector<disk_argument> g_disks;
std::string g_devroot;

bool parse_disk(const std::string& text, disk_argument& out) {
    out.path = text;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return !text.empty();
    std::string size = text.substr(colon + 1);
    if (size.find_first_not_of("0123456789") != std::string::npos)
        return true;  // a colon that is part of the name
    unsigned long v = std::strtoul(size.c_str(), nullptr, 10);
    if (v < 512 || v > 32768 || (v & (v - 1)) != 0) return false;
    out.path = text.substr(0, colon);
    out.sector_size = uint32_t(v);
    return !out.path.empty();
}

// An image file becomes an image disk of the local computer; a block device
// is opened as the machine's devices are (behind the device fence).
stddisk* open_disk(const std::string& entry) {
    for (const disk_argument& a : g_disks) {
        if (a.path != entry) continue;
        std::string why;
        stddisk* d = open_given_disk(a.path, a.sector_size, why);
        if (!why.empty()) std::fprintf(stderr, "dactl: %s\n", why.c_str());
        if (!d) std::fprintf(stderr, "dactl: cannot open %s\n", a.path.c_str());
        return d;
    }
    return nullptr;
}

}  // namespace

int take_argument(int argc, char** argv, int& i) {
    const std::string a = argv[i];
    if (a == "--disk" && i + 1 < argc) {
        disk_argument d;
        if (!parse_disk(argv[++i], d)) {
            std::fprintf(stderr, "dactl: bad disk argument: %s\n", argv[i]);
            return -1;
        }
        g_disks.push_back(d);
        return 1;
    }
    if (a == "--devroot" && i + 1 < argc) {
        g_devroot = argv[++i];
        return 1;
    }
    return 0;
}

bool arguments_agree() {
    if (!g_disks.empty() && !g_devroot.empty()) {
        std::fprintf(stderr, "dactl: --disk and --devroot exclude each other\n");
        return false;
    }
    return true;
}

bool prepare() {
    if (!g_disks.empty()) {
        device_discovery s;
        for (const disk_argument& d : g_disks) s.disks.push_back(d.path);
        s.open_disk = open_disk;
        set_device_discovery(s);
    } else if (!g_devroot.empty()) {
        device_discovery s;
        s.devfs_roots = {g_devroot};
        s.proc_root = g_devroot + "/proc";
        s.bios_memory = g_devroot + "/mem";
        set_device_discovery(s);
    } else if (!device_discovery_setting()) {
        std::fprintf(stderr,
                     "dactl: this build reaches only the disks it is given: use --disk or --devroot\n");
        return false;
    }
    return true;
}

uint32_t unit_bytes() {
    // Amounts are in sectors of the disks given (all of one size, as a
    // rule); 512 when they differ.
    uint32_t unit = g_disks.empty() ? 512 : g_disks.front().sector_size;
    for (const disk_argument& d : g_disks)
        if (d.sector_size != unit) unit = 512;
    return unit;
}

void start_model(uint32_t options) { da_start(options); }

uint32_t expected_disks() { return static_cast<uint32_t>(g_disks.size()); }

void finish() {}

}  // namespace machine_disks
