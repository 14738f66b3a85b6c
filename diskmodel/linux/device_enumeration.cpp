/*
 * Finds the local computer's disks, either from the setting's explicit list or by walking the
 * links under a devfs root. Each link yields the device directory and, if its text has the known
 * form, the IDE or SCSI position; the disk object made from it adds itself to the computer's list.
 * BIOS numbers come last because matching them walks the finished list.
 */
#include "diskmodel/linux/device_enumeration.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/linux/disk_u.h"

namespace {

constexpr size_t max_link_length = 79;
constexpr size_t max_media_length = 80;

// "disc" followed by one or more decimal digits, nothing else.
bool is_disc_entry(const char* name) {
    if (std::strncmp(name, "disc", 4) != 0 || name[4] == '\0') return false;
    for (const char* p = name + 4; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    return true;
}

// The IDE media file says what sits at that position; no file counts as a
// disk.
bool ide_media_is_disk(const std::string& proc_root, char letter) {
    std::string path = proc_root + "/ide/hd" + letter + "/media";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char text[max_media_length];
    ssize_t n = read(fd, text, sizeof text);
    close(fd);
    // More than 4 means that all five compared bytes were read. An empty file or a failed read
    // counts as no disk, unlike a missing file.
    return n > 4 && std::memcmp(text, "disk\n", 5) == 0;
}

struct disc_entry {
    std::string device_dir;
    uint32_t kind = stddisk::iface_unknown;
    unsigned host = 0, bus = 0, target = 0, lun = 0;
    bool skip = false;
};

disc_entry read_disc_entry(const std::string& root, const std::string& proc_root,
                           const std::string& entry_path) {
    disc_entry e;
    e.device_dir = entry_path;
    // One byte more than readlink may fill, because it writes no terminator.
    char link[max_link_length + 1];
    ssize_t n = readlink(entry_path.c_str(), link, max_link_length);
    // An entry that is no link makes readlink answer -1; it is then used as the device directory
    // itself, with its interface unknown.
    if (n < 4 || std::strncmp(link, "../", 3) != 0) return e;
    link[n] = '\0';
    // The link is relative to root/discs: its "../" stands for the root.
    e.device_dir = root + (link + 2);
    unsigned h, b, t, l;
    if (std::sscanf(link, "../ide/host%u/bus%u/target%u/lun%u", &h, &b, &t, &l) == 4 && l == 0) {
        // Letters run over two buses per host and two targets per bus: host 1, bus 0, target 1
        // gives (1 * 2 + 0) * 2 + 1 = 5, which is hdf.
        uint32_t index = (uint64_t(h) * 2 + b) * 2 + t;
        if (index < 26 && !ide_media_is_disk(proc_root, char('a' + index))) {
            e.skip = true;  // a CD-ROM drive or a tape
            return e;
        }
        e.kind = stddisk::iface_ide;
    } else if (std::sscanf(link, "../scsi/host%u/bus%u/target%u/lun%u", &h, &b, &t, &l) == 4 && l == 0) {
        e.kind = stddisk::iface_scsi;
    } else {
        // A link of another form, or a lun other than 0, still names a directory to open; only the
        // interface stays unknown.
        return e;
    }
    e.host = h;
    e.bus = b;
    e.target = t;
    return e;
}

}  // namespace

stddisk* create_linux_disk(const std::string& path) {
    bool ok = false;
    auto* disk = new disk_u(path.c_str(), ok);
    // The constructor joins the computer's list as its last step, just before it sets ok, so a
    // failed disk can be deleted without leaving a stale entry there.
    if (!ok) {
        delete disk;
        return nullptr;
    }
    return disk;
}

bool enumerate_discs(const std::string& root, const std::string& proc_root) {
    std::string discs = root + "/discs";
    DIR* dir = opendir(discs.c_str());
    if (!dir) return false;
    bool found = false;
    // Disks join the list in the order readdir gives, which need not follow the numbers in their
    // names.
    while (dirent* d = readdir(dir)) {
        if (!is_disc_entry(d->d_name)) continue;
        disc_entry e = read_disc_entry(root, proc_root, discs + "/" + d->d_name);
        if (e.skip) continue;
        stddisk* disk = create_linux_disk(e.device_dir + "/disc");
        if (!disk) continue;
        if (e.kind != stddisk::iface_unknown) disk->set_interface(e.kind, e.host, e.bus, e.target);
        found = true;
    }
    closedir(dir);
    return found;
}

bool enumerate_local_disks(const device_discovery& setting) {
    if (!setting.disks.empty()) {
        for (const std::string& entry : setting.disks)
            setting.open_disk ? setting.open_disk(entry) : create_linux_disk(entry);
    } else {
        for (const std::string& root : setting.devfs_roots)
            if (enumerate_discs(root, setting.proc_root)) break;
    }
    // Without a kernel file system there is no command line to match with.
    if (!setting.proc_root.empty()) {
        read_bios_map(setting.proc_root + "/cmdline", setting.bios_memory);
        assign_bios_numbers();
    }
    // Answers true even when no disk was found or opened.
    return true;
}
