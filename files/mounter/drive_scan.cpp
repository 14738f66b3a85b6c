// The one scan that gives the machine's storage its letters. Partitions are
// matched to the model's holders by the start sector their device reports,
// so a letter always names the partition the model's views show under it;
// whatever the kernel lists that the model does not know becomes a floppy,
// removable disk or CD-ROM drive on the letters left over.
#include "files/mounter/drive_mounter.h"
#include "files/mounter/drive_operations.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/mounter_state.h"
#include "files/mounter/network_shares.h"

#include "diskmodel/diskmodel.h"
#include "diskmodel/letters/path_resolver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ends_with(const std::string& text, const std::string& tail) {
    return tail.size() <= text.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct kernel_names {
    std::list<std::string> partitions;
    std::list<std::string> whole_disks;
};

// The names of the partition list in file order, the first (title) line
// skipped; a name ending in a digit is a partition.
kernel_names read_partition_list(const std::string& path) {
    kernel_names names;
    if (path.empty()) return names;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return names;
    char line[256];
    bool first = true;
    while (std::fgets(line, sizeof line, f)) {
        if (first) {
            first = false;
            continue;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t' || is_digit(*p)) ++p;
        std::size_t n = std::strcspn(p, " \t\n");
        if (n == 0) continue;
        std::string name(p, n);
        (is_digit(name.back()) ? names.partitions : names.whole_disks).push_back(name);
    }
    std::fclose(f);
    return names;
}

// The model's texts of 32-bit characters, of which the low bytes make the path.
std::string low_bytes(uint64_t pointer) {
    std::string s;
    for (auto* c = reinterpret_cast<const uint32_t*>(uintptr_t(pointer)); c && *c; ++c)
        s.push_back(char(*c & 0xFF));
    return s;
}

drive_record partition_record(std::string device) {
    drive_record r;
    r.device = std::move(device);
    r.holder_id = uint32_t(model_get(api_id));
    r.fs_kind = uint32_t(model_get(api_fs));
    if (auto* label = reinterpret_cast<const uint8_t*>(uintptr_t(model_get(api_label))))
        std::memcpy(r.label, label, sizeof r.label);
    r.drive_kind = drive_partition;
    return r;
}

drive_record other_drive(std::string device, uint32_t fs_kind, uint32_t kind) {
    drive_record r;
    r.device = std::move(device);
    r.fs_kind = fs_kind;
    r.drive_kind = kind;
    return r;
}

bool readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// The same name below the device root, else below the devfs root; empty
// when neither is readable.
std::string readable_below_roots(const std::string& name) {
    const mounter_places& places = mounter_places_setting();
    for (const std::string* root : {&places.dev, &places.devfs})
        if (!root->empty() && readable(*root + "/" + name)) return *root + "/" + name;
    return {};
}

void match_partitions(const kernel_names& names, const std::string& disk_dir) {
    for (const std::string& p : names.partitions) {
        std::size_t slash = p.rfind('/');
        if (slash == std::string::npos) continue;
        std::string t = "/";
        t.append(p, 0, slash + 1);
        if (!(t.size() < disk_dir.size() && ends_with(disk_dir, t))) continue;
        std::string device = disk_dir + p.substr(slash + 1);
        drive_operations& drive = drive_calls();
        int fd = drive.open_device(device.c_str());
        if (fd < 0) continue;
        uint64_t start = 0;
        bool known = drive.start_sector(fd, start);
        drive.close_device(fd);
        if (!known) continue;
        model_set(api_find_interior, start);
        uint8_t letter = uint8_t(model_get(api_letter));
        if (!is_drive_letter(letter) || model_get(api_begin) != start) continue;
        drive_table()[letter] = partition_record(device);
    }
}

// Steps through the model's disks; the current disk is selected in each call.
template <typename Visit>
void each_disk(Visit visit) {
    model_set(api_cur_disk, 0);
    for (;;) {
        model_set(api_disk_next, 0);
        if (model_get(api_cur_disk) == 0) return;
        visit();
    }
}

uint32_t path_holder_adapter(const wchar_t* path) {
    if (!path) return 0;
    // Only the first two units decide; characters beyond 16 bits are no letters.
    char16_t head[3] = {};
    for (int i = 0; i < 2 && path[i]; ++i) head[i] = path[i] > 0xFFFF ? u'?' : char16_t(path[i]);
    return holder_of_path(head);
}

void add_floppies() {
    const mounter_places& places = mounter_places_setting();
    if (places.floppy.empty()) return;
    auto& table = drive_table();
    for (uint8_t letter : {uint8_t('A'), uint8_t('B')}) {
        if (table.count(letter)) continue;
        std::string device = readable_below_roots(places.floppy + char('0' + (letter - 'A')));
        if (!device.empty()) table[letter] = other_drive(device, 5, drive_floppy);
    }
}

// The cursor is where the CD-ROM drives go on from.
uint8_t add_removable_disks(const std::list<std::string>& whole_disks) {
    auto& table = drive_table();
    uint8_t cursor = 'A';
    for (const std::string& name : whole_disks) {
        while (cursor <= 'Z' && table.count(cursor)) ++cursor;
        if (cursor > 'Z') break;
        std::string device = readable_below_roots(name);
        if (!device.empty()) table[cursor] = other_drive(device, 5, drive_removable);
    }
    return cursor;
}

void add_cdroms(uint8_t cursor) {
    const mounter_places& places = mounter_places_setting();
    if (places.cdroms.empty()) return;
    DIR* dir = nullptr;
    std::string dir_path;
    for (const std::string* root : {&places.dev, &places.devfs}) {
        if (root->empty()) continue;
        dir_path = *root + "/" + places.cdroms;
        if ((dir = opendir(dir_path.c_str()))) break;
    }
    if (!dir) return;
    auto& table = drive_table();
    if (cursor < 'C') cursor = 'C';
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        while (cursor <= 'Z' && table.count(cursor)) ++cursor;
        if (cursor > 'Z') break;
        table[cursor] = other_drive(dir_path + "/" + e->d_name, fs_cdrom, drive_cdrom);
        ++cursor;
    }
    closedir(dir);
}

}  // namespace

void scan_drives() {
    mounter_state& state = mounter_globals();
    if (state.scanned) return;
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_computer);
    model_set(api_computer_local, 0);
    auto restore = [] { model_set(api_pop, api_stack_mark); };
    if (model_get(api_computer) == 0) {
        restore();
        return;
    }
    state.scanned = true;
    if (mkdir("/mnt", 0755) != 0 && errno != EEXIST) {
        restore();
        return;
    }
    if (const char* cp = std::getenv("CODEPAGE")) std::sscanf(cp, "%u", &state.code_page);

    kernel_names names = read_partition_list(mounter_places_setting().partitions);

    // Partitions whose device node the kernel lists beside the disk's node.
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_holder);
    each_disk([&] {
        std::string system_name = low_bytes(model_get(api_disk_sysname));
        if (system_name.empty()) return;
        for (auto it = names.whole_disks.begin(); it != names.whole_disks.end(); ++it) {
            std::string d = "/" + *it;
            if (d.size() < system_name.size() && ends_with(system_name, d)) {
                names.whole_disks.erase(it);
                break;
            }
        }
        std::size_t slash = system_name.rfind('/');
        if (slash == std::string::npos) return;
        match_partitions(names, system_name.substr(0, slash + 1));
    });

    auto& table = drive_table();
    if (!table.empty()) {
        set_drive_letter_path_resolver(path_holder_adapter);
        unmount_hook_set(release_drives);
    }

    // Lettered partitions without a node: listed, never mounted.
    each_disk([&] {
        model_set(api_holder, 0);
        for (;;) {
            model_set(api_next_disk, 0);
            if (model_get(api_holder) == 0) break;
            uint8_t letter = uint8_t(model_get(api_letter));
            if (is_drive_letter(letter) && !table.count(letter)) table[letter] = partition_record("");
        }
    });

    add_floppies();
    add_cdroms(add_removable_disks(names.whole_disks));

    for (auto& [letter, record] : table) mkdir(mount_point_of(letter).c_str(), 0755);

    // The network needs both programs and its own directory.
    const mounter_places& places = mounter_places_setting();
    if (!places.pump.empty() && !places.qsamba.empty() && access(places.pump.c_str(), X_OK) == 0 &&
        access(places.qsamba.c_str(), X_OK) == 0 && make_network_root())
        state.network_available = true;

    restore();
}
