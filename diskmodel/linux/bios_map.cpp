/*
 * Matches BIOS disk numbers to the local computer's disks by the CRC of sector 0. Reading takes
 * the expected CRCs from the kernel command line and the table from physical memory, and keeps
 * them in one shared state only if the table's own checksum holds. Assigning then goes through the
 * entries in order and gives each the first unclaimed plain disk with its CRC. Reading has to come
 * first, since assigning does nothing while the table is empty.
 */
#include "diskmodel/linux/bios_map.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "base/little_endian.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/tables/mbr_sector.h"

namespace {

struct expected_crc {
    uint32_t crc = 0;
    bool read = false;  // the command line gave a value for this entry
    bool matched = false;
};

struct bios_map_state {
    std::vector<uint8_t> table;  // empty: none
    std::vector<expected_crc> expected;
};

bios_map_state& state() {
    static bios_map_state s;
    return s;
}

uint32_t entry_count(const std::vector<uint8_t>& table) { return table[4]; }

// The index must be below the table's count. Entries lie packed behind the 9-byte header, so entry
// 2 starts at byte 9 + 2 * 53 = 115.
bios_table_entry entry_at(const std::vector<uint8_t>& table, uint32_t i) {
    bios_table_entry e;
    std::memcpy(&e, table.data() + sizeof(bios_table_header) + size_t(i) * sizeof e, sizeof e);
    return e;
}

// Leaves the file positioned right behind "MBRCRCS=" (any case) and answers
// true, or false when the key is not there.
bool find_key(FILE* f) {
    int c = std::fgetc(f);
    for (;;) {
        while (c == ' ' || c == '\t') c = std::fgetc(f);
        if (c == EOF) return false;
        std::string word;
        while (c != EOF && c != ' ' && c != '\t' && c != '=') {
            // The cap bounds memory on a long word; the key has only 7 characters, so a word cut
            // at 80 cannot match it.
            if (word.size() < 80) word.push_back(char(std::toupper(static_cast<unsigned char>(c))));
            c = std::fgetc(f);
        }
        if (c == '=') {
            // The value of another key is skipped up to the next blank, so that "root=MBRCRCS=1"
            // is not taken for the key.
            if (word == "MBRCRCS") return true;
            while (c != EOF && c != ' ' && c != '\t') c = std::fgetc(f);
        }
    }
}

bool read_table(const std::string& memory_path, std::vector<uint8_t>& table) {
    int fd = open(memory_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bios_table_header h{};
    bool ok = pread(fd, &h, sizeof h, bios_table_offset) == ssize_t(sizeof h) &&
              std::memcmp(h.magic, "BIOS", 4) == 0;
    if (ok) {
        // The header is read alone first because its count gives the full size, 115 bytes for 2
        // entries; the second read takes it again, since the checksum covers it too.
        table.assign(sizeof h + size_t(h.count) * sizeof(bios_table_entry), 0);
        ok = pread(fd, table.data(), table.size(), bios_table_offset) == ssize_t(table.size());
    }
    close(fd);
    if (!ok) return false;
    uint32_t stored = le32(table.data() + 5);
    put_le32(table.data() + 5, 0);
    uint32_t crc = uint32_t(crc32(0L, table.data(), uInt(table.size())));
    put_le32(table.data() + 5, stored);
    return crc == stored;
}

bool parse_hex8(const char* text, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 8; ++i) {
        int d = std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0'
                : std::isxdigit(static_cast<unsigned char>(text[i]))
                    ? std::tolower(static_cast<unsigned char>(text[i])) - 'a' + 10
                    : -1;
        if (d < 0) return false;
        value = value << 4 | uint32_t(d);
    }
    return true;
}

// Values are read eight characters at a time, so a shorter value throws
// every later one out of step; the first one that is not eight hexadecimal
// digits ends the list instead of being read as a wrong CRC.
void read_values(FILE* f, std::vector<expected_crc>& expected) {
    for (expected_crc& e : expected) {
        char text[8];
        if (std::fread(text, 1, 8, f) != 8 || !parse_hex8(text, e.crc)) return;
        // The value counts as soon as its eight digits parse; the last one in the list has no
        // comma behind it.
        e.read = true;
        if (std::fgetc(f) != ',') return;
    }
}

}  // namespace

void read_bios_map(const std::string& cmdline_path, const std::string& memory_path) {
    bios_map_state& s = state();
    if (!s.table.empty()) return;
    FILE* f = std::fopen(cmdline_path.c_str(), "re");
    if (!f) return;
    std::vector<uint8_t> table;
    // The order matters: find_key leaves the file at the first value, and read_values goes on from
    // there.
    if (find_key(f) && read_table(memory_path, table)) {
        s.table = std::move(table);
        // One slot per table entry, all unread, so entries for which the command line has no value
        // are passed over when matching.
        s.expected.assign(entry_count(s.table), expected_crc{});
        read_values(f, s.expected);
    }
    std::fclose(f);
}

void assign_bios_numbers() {
    bios_map_state& s = state();
    local_computer* c = local_computer::instance();
    if (!c || s.table.empty()) return;
    // The data and mark fields serve as scratch space here: data holds the CRC, and mark 1 takes a
    // disk out of the matching. Whatever they held before is lost.
    for (stddisk* d = c->first_disk; d; d = d->next) {
        if (d->sector_size == 512) {
            d->data = mbr_crc32(*d);
            d->mark = 0;
        } else {
            d->mark = 1;
        }
    }
    for (expected_crc& e : s.expected) e.matched = false;
    // Disks with the same sector 0 are told apart only by order: the lower entry gets the disk
    // that comes earlier in the list.
    for (uint32_t i = 0; i < s.expected.size(); ++i) {
        expected_crc& e = s.expected[i];
        if (!e.read) continue;
        for (stddisk* d = c->first_disk; d; d = d->next) {
            auto* plain = dynamic_cast<plain_disk*>(d);
            if (plain && d->mark == 0 && d->data == e.crc) {
                apply_bios_entry(*plain, i);
                d->mark = 1;
                e.matched = true;
                break;
            }
        }
    }
    for (stddisk* d = c->first_disk; d; d = d->next) {
        d->data = 0;
        d->mark = 0;
    }
}

void apply_bios_entry(plain_disk& disk, uint32_t index) {
    const std::vector<uint8_t>& table = state().table;
    if (index >= entry_count(table)) return;
    const bios_table_entry e = entry_at(table, index);
    chs_address kept = disk.geometry;
    uint32_t kept_last = disk.last_sector;
    // The entry's geometry has to be in place before fit_size_to_geometry, which takes no
    // arguments and works on the disk's own fields. If it refuses, the old geometry comes back and
    // no number is given.
    disk.geometry = chs_unpack(e.geometry, true);
    if (e.flags & 0x04) {
        disk.bios_ext_data = std::make_unique<bios_ext_block>();
        std::memcpy(disk.bios_ext_data->data(), e.extended, sizeof e.extended);
    }
    if (e.flags & 0x08) {
        disk.bios_edd_data = std::make_unique<bios_edd_block>();
        std::memcpy(disk.bios_edd_data->data(), e.edd, sizeof e.edd);
    }
    if (disk.fit_size_to_geometry()) {
        disk.has_bios_number = true;
        disk.bios_number = uint8_t(0x80 + index);
    } else {
        disk.geometry = kept;
    }
    disk.last_sector = kept_last;
    // Heads and sectors may have changed while the size did not, so the last cylinder is worked
    // out anew from the restored last sector.
    disk.geometry.cylinder = last_cylinder_for(disk.last_sector, disk.geometry);
}

namespace bios_map_testing {
void reset() { state() = bios_map_state{}; }
}  // namespace bios_map_testing
