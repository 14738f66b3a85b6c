// dactl: opens the disks of a computer and prints the partition model.
//   --disk FILE[:SECTOR_SIZE]  an image file (sector size 512 unless given)
//                              or a block device; may be repeated
//   --devroot DIR              finds the disks in the devfs tree DIR, with
//                              the kernel files DIR/proc and DIR/mem
//   --dump                     prints a "disk" line per disk and a "free"
//                              or "part" line per holder
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "diskmodel/device_discovery.h"
#include "diskmodel/device_enumeration.h"
#include "diskmodel/holder.h"
#include "diskmodel/local_computer.h"
#include "tools/testsupport/image_disk.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: dactl [--disk FILE[:SECTOR_SIZE]]... [--devroot DIR] [--dump]\n");
    return 2;
}

struct disk_argument {
    std::string path;
    uint32_t sector_size = 512;
};

bool parse_disk(const std::string& text, disk_argument& out) {
    out.path = text;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return !text.empty();
    std::string size = text.substr(colon + 1);
    if (size.find_first_not_of("0123456789") != std::string::npos)
        return true;  // a colon that is part of the name
    unsigned long v = std::strtoul(size.c_str(), nullptr, 10);
    if (v < 512 || v > 32768 || (v & (v - 1)) != 0)
        return false;
    out.path = text.substr(0, colon);
    out.sector_size = uint32_t(v);
    return !out.path.empty();
}

// An image file becomes an image disk of the local computer; a block device
// is opened as the machine's devices are (behind the device fence).
stddisk* open_disk(const std::vector<disk_argument>& disks, const std::string& entry) {
    for (const disk_argument& a : disks) {
        if (a.path != entry)
            continue;
        struct stat st{};
        if (stat(a.path.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
            stddisk* d = create_linux_disk(a.path);
            if (!d)
                std::fprintf(stderr, "dactl: cannot open %s\n", a.path.c_str());
            return d;
        }
        std::unique_ptr<testsupport::image_disk> image;
        try {
            image = testsupport::image_disk::open(a.path, a.sector_size);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dactl: %s\n", e.what());
        }
        if (!image) {
            std::fprintf(stderr, "dactl: cannot open %s\n", a.path.c_str());
            return nullptr;
        }
        stddisk* d = image.release();
        d->present = true;
        disk_list_push_back(*local_computer::instance(), d);
        return d;
    }
    return nullptr;
}

char letter_or_dash(uint8_t l) { return is_drive_letter(l) ? char(l) : '-'; }

void dump(const da_computer& c) {
    for (stddisk* d = c.first_disk; d; d = d->next) {
        uint32_t n = disk_position(c, d);
        std::printf("disk %u sectors=%llu sector_size=%u heads=%u spt=%u\n", n,
                    static_cast<unsigned long long>(d->last_sector) + 1, d->sector_size, head_count(d->geometry),
                    d->geometry.sector);
        for (const holder* h = d->first_holder; h; h = h->next) {
            if (h->is_free()) {
                std::printf("free disk=%u begin=%u size=%u\n", n, h->start, h->size);
            } else if (h->is_partition()) {
                std::printf("part disk=%u id=%u begin=%u size=%u type=0x%02x fs=- active=%d hidden=%u number=", n,
                            h->holder_id(), h->start, h->size, h->partition_type(), h->is_active() ? 1 : 0,
                            h->hidden_state());
                uint32_t number = h->partition_number(0);
                if (number == no_number)
                    std::printf("-");
                else
                    std::printf("%u", number);
                std::printf(" letter=%c\n", letter_or_dash(h->drive_letter(c.os_letter_mode)));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<disk_argument> disks;
    std::string devroot;
    bool want_dump = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--disk" && i + 1 < argc) {
            disk_argument d;
            if (!parse_disk(argv[++i], d)) {
                std::fprintf(stderr, "dactl: bad disk argument: %s\n", argv[i]);
                return 2;
            }
            disks.push_back(d);
        } else if (a == "--devroot" && i + 1 < argc) {
            devroot = argv[++i];
        } else if (a == "--dump") {
            want_dump = true;
        } else {
            return usage();
        }
    }
    if (!disks.empty() && !devroot.empty()) {
        std::fprintf(stderr, "dactl: --disk and --devroot exclude each other\n");
        return 2;
    }

    if (!disks.empty()) {
        device_discovery s;
        for (const disk_argument& d : disks)
            s.disks.push_back(d.path);
        s.open_disk = [&disks](const std::string& entry) { return open_disk(disks, entry); };
        set_device_discovery(s);
    } else if (!devroot.empty()) {
        device_discovery s;
        s.devfs_roots = {devroot};
        s.proc_root = devroot + "/proc";
        s.bios_memory = devroot + "/mem";
        set_device_discovery(s);
    } else if (!device_discovery_setting()) {
        std::fprintf(stderr, "dactl: this build reaches only the disks it is given: use --disk or --devroot\n");
        return 2;
    }

    local_computer* c = local_computer::get_or_create(0);
    if (!c || !c->first_disk) {
        std::fprintf(stderr, "dactl: no disk found\n");
        return 1;
    }
    if (!disks.empty() && disk_list_count(*c) != disks.size())
        return 1;  // each disk that failed has been reported
    if (want_dump)
        dump(*c);
    destroy_local_computer();
    return 0;
}
