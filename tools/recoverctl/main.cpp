// recoverctl: searches the unallocated areas of the disks for lost
// partitions, without a screen, and restores the finds when asked.
//   --disk IMG                an image file or block device; may be repeated
//   --devroot DIR             finds the disks in the devfs tree DIR
//   --geometry H/S            the heads and sectors per track that block
//                             devices report (loop devices report none)
//   --mode fast|complete      fast: track starts of three geometries;
//                             complete: every sector
//   --stop-after N            stops the search after N steps
//   --restore none|auto       auto: restores every find that fits beside
//                             the earlier ones and marks the others
//   --commit                  writes the restored partitions to the disks
// Prints one line per find:
//   find disk=N start=LBA size=SECTORS fs=KIND primary=0|1 can_primary=0|1
//        can_logical=0|1 state=0 found|1 restored|2 conflicting
// Exit codes: 0 done, 1 the model failed (no disk, a failed commit),
// 2 usage.
#include <linux/hdreg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/linux/disk_u.h"
#include "recovery/scan_areas.h"
#include "recovery/step_queue.h"
#include "recovery/undelete_class.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: recoverctl [--disk IMG]... | --devroot DIR [--geometry H/S] --mode fast|complete "
                 "[--stop-after N] [--restore none|auto] [--commit]\n");
    return 2;
}

// The search with what a find's line needs besides the record: the kind,
// read while the trial still stands at the find.
class headless_search : public undelete_class, public step_target {
public:
    static constexpr uint32_t message = 20070;
    explicit headless_search(step_scheduler& s) : undelete_class(s) {}
    void onStep(uint32_t id) override { searchStep(this, id); }

    std::vector<uint32_t> kinds;

protected:
    void onPartitionFound(const found_partition&) override { kinds.push_back(uint32_t(da_get(api_fs))); }
};

bool parse_number(const char* text, unsigned long& out) {
    char* end = nullptr;
    out = std::strtoul(text, &end, 10);
    return *text && !*end;
}

bool parse_geometry(const std::string& text, unsigned& heads, unsigned& sectors) {
    size_t slash = text.find('/');
    unsigned long h, s;
    if (slash == std::string::npos || !parse_number(text.substr(0, slash).c_str(), h) ||
        !parse_number(text.substr(slash + 1).c_str(), s))
        return false;
    if (h < 1 || h > 256 || s < 1 || s > 63) return false;
    heads = unsigned(h);
    sectors = unsigned(s);
    return true;
}

// The given paths stand as the local computer's disks.
void use_given_disks(const std::vector<std::string>& paths) {
    device_discovery s;
    s.disks = paths;
    s.open_disk = [](const std::string& path) -> stddisk* {
        std::string why;
        stddisk* d = open_given_disk(path, 512, why);
        if (!why.empty()) std::fprintf(stderr, "recoverctl: %s\n", why.c_str());
        if (!d) std::fprintf(stderr, "recoverctl: cannot open %s\n", path.c_str());
        return d;
    };
    set_device_discovery(s);
}

void print_finds(const headless_search& search) {
    for (size_t i = 0; i < search.found.size(); ++i) {
        const found_partition& f = search.found[i];
        std::printf("find disk=%u start=%u size=%u fs=%u primary=%d can_primary=%d can_logical=%d state=%u\n",
                    f.disk, f.start, f.size, search.kinds[i], f.primary, f.can_primary, f.can_logical,
                    f.state);
    }
}

uint32_t print_error(uint32_t disk, uint32_t id, uint32_t code, uint8_t message, const char* text,
                     uint8_t flag) {
    std::fprintf(stderr, "engine: %s (message %u, holder %u, code %u)\n", text ? text : "", message, id,
                 code);
    return flag;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> disks;
    std::string devroot, mode, restore = "none";
    unsigned heads = 0, sectors = 0;
    unsigned long stop_after = 0;
    bool commit = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--disk" && has_value) {
            disks.push_back(argv[++i]);
        } else if (a == "--devroot" && has_value) {
            devroot = argv[++i];
        } else if (a == "--geometry" && has_value) {
            if (!parse_geometry(argv[++i], heads, sectors)) {
                std::fprintf(stderr, "recoverctl: bad geometry: %s (HEADS/SECTORS)\n", argv[i]);
                return 2;
            }
        } else if (a == "--mode" && has_value) {
            mode = argv[++i];
        } else if (a == "--stop-after" && has_value) {
            if (!parse_number(argv[++i], stop_after) || stop_after == 0) {
                std::fprintf(stderr, "recoverctl: bad step count: %s\n", argv[i]);
                return 2;
            }
        } else if (a == "--restore" && has_value) {
            restore = argv[++i];
        } else if (a == "--commit") {
            commit = true;
        } else {
            return usage();
        }
    }
    if ((mode != "fast" && mode != "complete") || (restore != "none" && restore != "auto") ||
        disks.empty() == devroot.empty())
        return usage();
    if (commit && restore == "none") {
        std::fprintf(stderr, "recoverctl: --commit needs --restore auto\n");
        return 2;
    }

    if (heads) {
        block_device_calls_in_use().geometry = [heads, sectors](int, hd_geometry& g) {
            g.heads = uint8_t(heads);  // 256 heads read as 0, as the kernel's byte holds them
            g.sectors = uint8_t(sectors);
            g.cylinders = 0;
            g.start = 0;
            return true;
        };
    }
    if (!disks.empty()) {
        use_given_disks(disks);
    } else {
        device_discovery s;
        s.devfs_roots = {devroot};
        s.proc_root = devroot + "/proc";
        s.bios_memory = devroot + "/mem";
        set_device_discovery(s);
    }

    error_report_hook_set(print_error);
    da_init();
    da_start(0);
    int status = 0;
    if (da_get(api_disks) == 0) {
        std::fprintf(stderr, "recoverctl: no disk found\n");
        da_stop();
        return 1;
    }

    step_queue scheduler;
    {
        headless_search search(scheduler);
        search.mode = mode == "fast" ? undelete_class::fast : undelete_class::complete;
        search.areas = collectScanAreas();
        search.restartSearch(&search, headless_search::message);
        unsigned long steps = 0;
        while (scheduler.run(1) == 1)
            if (++steps == stop_after) search.stopSearch();

        if (restore == "auto" && !search.found.empty() && !search.checkFoundConflicts())
            std::fprintf(stderr, "recoverctl: some finds conflict with earlier ones\n");
        print_finds(search);
    }
    if (commit) {
        da_commit();
        if (uint32_t error = uint32_t(da_get(api_error))) {
            std::fprintf(stderr, "recoverctl: the commit failed with error %u\n", error);
            status = 1;
        }
    }
    da_stop();
    return status;
}
