// Mounting on demand and releasing. A drive moves from not mounted to
// read-only or read-write on a mount, from read-only to read-write on the
// first write, to "medium changed" when a media check says so, and back to
// not mounted on a release. Every device passes the device fence before it
// is mounted.
#include "files/mounter/drive_mounter.h"
#include "files/mounter/drive_operations.h"
#include "files/mounter/network_shares.h"

#include "diskio/device_fence.h"
#include "platform/mount/mount_operations.h"

#include <cerrno>
#include <cstdio>
#include <linux/cdrom.h>
#include <string_view>
#include <vector>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr unsigned long magic = 0xC0ED0000;       // MS_MGC_VAL
constexpr std::size_t network_prefix_length = 9;  // "/mnt/net/"
constexpr int cd_auto_close_and_lock = CDO_AUTO_CLOSE | CDO_LOCK;

// Unmounting what is not mounted (any more) is no failure.
bool released(int result) { return result == 0 || errno == ENOENT || errno == EINVAL; }

struct mount_choice {
    const char* type = nullptr;
    std::string options;
};

// Turns the record's fs_kind into the type and option text of the mount call. On false,
// mount_letter answers 7 before it touches the device.
bool choose_type(const drive_record& r, mount_choice& c) {
    switch (r.fs_kind) {
    case 4: c = {"ntfs", "nls=utf8"}; return true;
    case 5:
    case 6: {
        c.type = "vfat";
        // The longest text is 14 characters, ten digits and the end mark, 25 in all, so it fits. A
        // code page of 0 leaves the option out.
        char text[32];
        if (uint32_t cp = mounter_code_page())
            std::snprintf(text, sizeof text, "utf8,codepage=%u", cp);
        else
            std::snprintf(text, sizeof text, "utf8");
        c.options = text;
        return true;
    }
    case fs_cdrom: c = {"udf", "utf8"}; return true;
    default: return false;
    }
}

bool removable(const drive_record& r) {
    return r.drive_kind == drive_floppy || r.drive_kind == drive_removable || r.drive_kind == drive_cdrom;
}

// Opens the media-check handle and notes a changed medium.
uint32_t check_medium(drive_record& r) {
    drive_operations& drive = drive_calls();
    if (r.handle < 0) {
        r.handle = drive.open_device(r.device.c_str());
        if (r.handle < 0) return 11;
        // With these two options cleared, opening the drive does not pull in its tray, and holding
        // the handle does not lock the door.
        if (r.drive_kind == drive_cdrom) drive.clear_cd_options(r.handle, cd_auto_close_and_lock);
    }
    // An unmounted drive has nothing to go stale. A CD query that fails returns a negative value
    // and counts as unchanged.
    if (r.mount_state == mounted_read_only || r.mount_state == mounted_read_write) {
        bool changed = r.drive_kind == drive_floppy ? drive.floppy_changed(r.handle)
                                                    : drive.cd_media_changed(r.handle) > 0;
        if (changed) r.mount_state = medium_changed;
    }
    return 0;
}

// Answers 0 when the letter is usable as asked, else a file-layer code: 7 for a drive that cannot
// be mounted at all, 12 for a refused write, 11 for a device that does not open or mount, 16 for
// an old mount that stays busy.
uint32_t mount_letter(uint8_t letter, bool write) {
    auto& table = drive_table();
    auto it = table.find(letter);
    if (it == table.end() || it->second.device.empty()) return 7;
    drive_record& r = it->second;
    mount_choice choice;
    if (!choose_type(r, choice)) return 7;
    // NTFS and CD-ROM drives are read-only here, so a write ends before the device is opened.
    if (write && (r.fs_kind == 4 || r.fs_kind == fs_cdrom)) return 12;
    // The check must precede the switch: a swapped medium has to show as medium_changed before the
    // mounted states return 0.
    if (removable(r))
        if (uint32_t e = check_medium(r)) return e;

    std::string point = mount_point_of(letter);
    mount_operations& calls = mount_calls();
    switch (r.mount_state) {
    case mounted_read_write: return 0;
    case mounted_read_only:
        if (!write) return 0;
        if (calls.mount(nullptr, point.c_str(), nullptr, magic | MS_REMOUNT, nullptr) != 0) return 12;
        r.mount_state = mounted_read_write;
        return 0;
    case medium_changed:
        // On failure the state stays medium_changed, and the next access tries the unmount again.
        if (!released(calls.umount(point.c_str()))) return 16;
        r.mount_state = not_mounted;
        break;
    default: break;
    }

    if (!device_fence_allows_path(r.device.c_str())) return 11;
    unsigned long flags = write ? magic : magic | MS_RDONLY;
    if (calls.mount(r.device.c_str(), point.c_str(), choice.type, flags, choice.options.c_str()) != 0) {
        // A disc that does not mount as UDF gets a second attempt as ISO 9660 with the same flags
        // and options; other kinds fail at once.
        if (write || r.fs_kind != fs_cdrom ||
            calls.mount(r.device.c_str(), point.c_str(), "iso9660", flags, choice.options.c_str()) != 0)
            return 11;
    }
    r.mount_state = write ? mounted_read_write : mounted_read_only;
    // check_medium has opened the handle for this kind of drive, so it is valid here.
    if (r.drive_kind == drive_removable) drive_calls().unlock_door(r.handle);
    return 0;
}

// Below "/mnt/net/": by the number of components ended by '/', the
// workgroups, a workgroup's hosts, a host's shares, or a share itself.
uint32_t mount_network_path(std::u16string_view p) {
    if (!mounter_network_available()) return 7;
    std::vector<std::u16string> parts;
    std::size_t at = network_prefix_length;
    // "/mnt/net/WG/HOST/" gives two parts and lists the host's shares. A last component without
    // its '/' is not counted, so "/mnt/net/WG/HOST" lists the hosts of WG.
    for (std::size_t slash; at < p.size() && (slash = p.find(u'/', at)) != std::u16string_view::npos;
         at = slash + 1)
        parts.emplace_back(p.substr(at, slash - at));
    switch (parts.size()) {
    case 0: return list_workgroups();
    case 1: return list_hosts(parts[0].c_str());
    case 2: return list_shares(parts[0].c_str(), parts[1].c_str());
    default: return mount_share(parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    }
}

}  // namespace

uint32_t mount_drive(const char16_t* posix_path, bool write) {
    scan_drives();
    std::u16string_view p(posix_path ? posix_path : u"");
    // Index 5 is the first unit after "/mnt/". The top and a bare "/mnt/C:" need no mount and
    // succeed; "/mnt/C:/x" has its '/' at 7 and goes on.
    if (p.size() <= 5 || p.find(u'/', 5) == std::u16string_view::npos) return 0;
    if (p[5] == u'n') return mount_network_path(p);
    return mount_letter(uint8_t(p[5] & 0xFF), write);
}

bool unmount_drive(uint8_t letter) {
    auto& table = drive_table();
    auto it = table.find(letter);
    if (it == table.end()) return false;
    drive_record& r = it->second;
    if (r.mount_state != mounted_read_only && r.mount_state != mounted_read_write) return true;
    std::string point = mount_point_of(letter);
    mount_operations& calls = mount_calls();
    if (released(calls.umount(point.c_str()))) {
        r.mount_state = not_mounted;
        return true;
    }
    // A busy drive that was writable is at least turned read-only, and the next write then passes
    // through the remount in mount_letter again. The answer stays false, as the mount is still
    // there.
    if (r.mount_state == mounted_read_write &&
        calls.mount(nullptr, point.c_str(), nullptr, magic | MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        r.mount_state = mounted_read_only;
    return false;
}

void release_drives(uint32_t keep_holder_id) {
    auto& table = drive_table();
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
        auto it = table.find(letter);
        // Drives outside the model have holder 0 and are passed over, as is the partition to keep.
        if (it == table.end() || it->second.holder_id == 0 || it->second.holder_id == keep_holder_id)
            continue;
        if (unmount_drive(letter)) continue;
        // The commit is about to rewrite this partition: a mount that stays
        // would serve the old layout. Detached, it takes nothing new, and the
        // next access mounts the partition afresh.
        if (released(mount_calls().umount2(mount_point_of(letter).c_str(), MNT_DETACH)))
            it->second.mount_state = not_mounted;
    }
}

uint32_t holder_of_path(const char16_t* path) {
    if (!path || !path[0]) return 0;
    // Clearing bit 0x20 folds lower case to upper: 'c' (0x63) becomes 'C' (0x43).
    char16_t first = char16_t(path[0] & ~0x20);
    if (first < u'A' || first > u'Z' || path[1] != u':') return 0;
    auto& table = drive_table();
    auto it = table.find(uint8_t(first));
    return it == table.end() ? 0 : it->second.holder_id;
}

void release_all_mounts() {
    auto& table = drive_table();
    for (uint8_t letter = 'A'; letter <= 'Z'; ++letter) {
        auto it = table.find(letter);
        if (it == table.end() || !unmount_drive(letter)) continue;
        drive_calls().close_device(it->second.handle);
        // The directory goes after the unmount, since rmdir fails on a mount point. The record
        // goes last because its handle is still needed above.
        rmdir(mount_point_of(letter).c_str());
        table.erase(it);
    }
    if (mounter_network_available()) release_network();
}
