/*
 * Reads the machine's ini file line by line into a machine_config. A section header selects the
 * kind and number of the target, and each key=value line then goes to the matching key function,
 * which converts and stores it. Those functions answer false for an unknown key and a bad value
 * alike, and the reader turns that into a message with the line number. Disks are gathered in a
 * map and handed over only at the end, so after a failure the caller's config may be partly
 * filled.
 */
#include "platform/kortvel/machine_config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kortvel {

namespace {

// The carriage return is stripped too, so files with CRLF line ends read the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Base 0 lets the prefix choose: 0x10 is 16, 010 is octal 8, and 10 is ten. The whole text has to
// be used up, so "12k" fails.
bool number(const std::string& text, ULONGLONG& out) {
    std::string t = trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtoull(t.c_str(), &end, 0);
    return *end == 0;
}

bool number32(const std::string& text, ULONG& out) {
    ULONGLONG v = 0;
    if (!number(text, v) || v > 0xFFFFFFFFull) return false;
    out = static_cast<ULONG>(v);
    return true;
}

// Goes through the unsigned form, so a code such as 0xC000007F can be written as it is usually
// shown.
bool status_value(const std::string& text, NTSTATUS& out) {
    ULONG v = 0;
    if (!number32(text, v)) return false;
    out = nt_status(v);
    return true;
}

// Parts are trimmed and blank ones dropped: "a, ,b" gives "a" and "b".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!trim(part).empty()) parts.push_back(trim(part));
    return parts;
}

// Takes single numbers and inclusive ranges: "5,8-10" adds 5, 8, 9 and 10. The order of the ends
// is tested before the subtraction, which would wrap for unsigned values, and the span limit keeps
// a mistyped range from filling the set without end.
bool sector_list(const std::string& text, std::set<ULONGLONG>& out) {
    for (const std::string& part : split(text, ',')) {
        size_t dash = part.find('-');
        ULONGLONG first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!number(part, first)) return false;
            last = first;
        } else if (!number(part.substr(0, dash), first) || !number(part.substr(dash + 1), last) ||
                   last < first || last - first > 1000000) {
            return false;
        }
        for (ULONGLONG s = first; s <= last; ++s) out.insert(s);
    }
    return true;
}

// Expects three words: when, pattern, and first-last. "3 0xAA 100-107" sets at_request to 3, while
// "0x25#2 0xAA 100-107" sets function to 0x25 and nth to 2. Both counts start at 1, so zero is
// refused.
bool parse_foreign_write(const std::string& text, foreign_write& w) {
    std::istringstream in(text);
    std::string when, pattern, range;
    if (!(in >> when >> pattern >> range)) return false;
    size_t hash = when.find('#');
    if (hash == std::string::npos) {
        if (!number32(when, w.at_request) || w.at_request == 0) return false;
    } else if (!number32(when.substr(0, hash), w.function) || !number32(when.substr(hash + 1), w.nth) ||
               w.nth == 0) {
        return false;
    }
    ULONG p = 0;
    if (!number32(pattern, p) || p > 0xFF) return false;
    w.pattern = static_cast<UCHAR>(p);
    // The dash is required, so a single sector is written as "7-7", with no spaces because words
    // end at them.
    size_t dash = range.find('-');
    if (dash == std::string::npos) return false;
    return number(range.substr(0, dash), w.first) && number(range.substr(dash + 1), w.last) &&
           w.first <= w.last;
}

// "disk3" with prefix "disk" gives 3. Numbers run from 1 to 64, and the bare prefix fails because
// no digits follow.
bool section_number(const std::string& name, const std::string& prefix, int& n) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    ULONG v = 0;
    if (!number32(name.substr(prefix.size()), v) || v == 0 || v > 64) return false;
    n = static_cast<int>(v);
    return true;
}

bool system_key(machine_config& m, const std::string& key, const std::string& value, int line) {
    ULONG v = 0;
    if (key == "major") return number32(value, m.major);
    if (key == "minor") return number32(value, m.minor);
    if (key == "build") return number32(value, m.build);
    if (key == "driver_word") return number32(value, m.driver_word);
    if (key == "platform") {
        // Recorded before the value is parsed, so the line is known whatever the value.
        m.platform_line = line;
        if (!number32(value, v)) return false;
        m.platform = v;
        return true;
    }
    if (key == "driver" || key == "pending") {
        // Switches take 0 or 1 and nothing else; a 2 is an error rather than "on".
        if (!number32(value, v) || v > 1) return false;
        (key == "driver" ? m.driver : m.pending) = v != 0;
        return true;
    }
    return false;
}

bool disk_key(disk_config& d, const std::string& key, const std::string& value, int line) {
    ULONG v = 0;
    ULONGLONG v64 = 0;
    if (key == "image") {
        d.image = value;
        // check_disk_line names this line when it refuses the image.
        d.line = line;
        return !value.empty();
    }
    // A power of two shares no bit with the number below it: 512 and 4096 pass, while 520 & 519
    // leaves 512 and fails.
    if (key == "sector")
        return number32(value, d.sector) && d.sector >= 512 && (d.sector & (d.sector - 1)) == 0;
    if (key == "heads") return number32(value, d.heads);
    if (key == "sectors") return number32(value, d.sectors);
    if (key == "bios") return number32(value, d.bios);
    if (key == "model") {
        d.model = value;
        return true;
    }
    if (key == "identification") {
        d.identification = value;
        // 32 characters still pass; a longer text fails the whole file.
        return value.size() <= 32;
    }
    if (key == "allow_loop" || key == "valid") {
        if (!number32(value, v) || v > 1) return false;
        (key == "allow_loop" ? d.allow_loop : d.valid) = v != 0;
        return true;
    }
    if (key == "bios_geometry") {
        auto parts = split(value, ',');
        ULONG c = 0, h = 0;
        // The limits match the narrower types below, so the casts lose nothing.
        if (parts.size() != 2 || !number32(parts[0], c) || !number32(parts[1], h) || c > 0xFFFF || h > 0xFF)
            return false;
        d.bios_geometry = std::make_pair(static_cast<USHORT>(c), static_cast<UCHAR>(h));
        return true;
    }
    // The sets grow, so several bad_read or bad_write lines add up.
    if (key == "bad_read") return sector_list(value, d.bad_read);
    if (key == "bad_write") return sector_list(value, d.bad_write);
    if (key == "zero_done") {
        if (!number(value, v64)) return false;
        d.zero_done = v64;
        return true;
    }
    if (key == "layout_answer") {
        NTSTATUS s = 0;
        if (!status_value(value, s)) return false;
        d.layout_answer = s;
        return true;
    }
    return false;
}

bool volume_key(volume_knobs& k, const std::string& key, const std::string& value, int line) {
    ULONG v = 0;
    if (key == "busy") {
        if (!number32(value, v) || v > 1) return false;
        k.busy = v != 0;
        return true;
    }
    if (key == "state") return number32(value, k.state);
    if (key == "value") {
        if (!number32(value, v)) return false;
        k.value = v;
        return true;
    }
    // At least one extent and no more than eight.
    if (key == "extents") return number32(value, k.extents) && k.extents >= 1 && k.extents <= 8;
    if (key == "extent_start") {
        ULONGLONG start = 0;
        if (!number(value, start)) return false;
        k.extent_start = start;
        return true;
    }
    if (key == "processes") {
        // A second processes line replaces the first, unlike read_answers and foreign_write, which
        // append.
        k.processes = split(value, ',');
        return true;
    }
    if (key == "snapshot_fail") return status_value(value, k.snapshot_fail);
    if (key == "snapshot_flags") return number32(value, k.snapshot_flags);
    if (key == "read_answers") {
        for (const std::string& part : split(value, ',')) {
            NTSTATUS s = 0;
            if (!status_value(part, s)) return false;
            // Order and duplicates are kept, so the same status can be listed several times.
            k.read_answers.push_back(s);
        }
        return true;
    }
    if (key == "foreign_write") {
        foreign_write w;
        w.line = line;
        if (!parse_foreign_write(value, w)) return false;
        k.writes.push_back(w);
        return true;
    }
    return false;
}

}  // namespace

bool read_machine_config(const std::string& path, machine_config& m, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Keyed by disk number, so a repeated [disk1] header continues the same entry instead of
    // adding another.
    std::map<int, disk_config> disks;
    std::string section;
    int disk_number = 0, volume_number = 0;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string text = raw;
        // The first ';' or '#' starts a comment. When a digit stands directly before that '#', as
        // in "0x25#2", only a ';' can start one on this line.
        size_t comment = text.find_first_of(";#");
        // A '#' inside a foreign write's WHEN is no comment.
        if (comment != std::string::npos && text[comment] == '#' && comment > 0 &&
            std::isdigit(static_cast<unsigned char>(text[comment - 1])))
            comment = text.find(';');
        if (comment != std::string::npos) text.erase(comment);
        text = trim(text);
        if (text.empty()) continue;
        // Quotes the raw line, comment included, so the message matches what stands in the file.
        auto bad = [&](const std::string& why) {
            error = "machine.ini line " + std::to_string(line) + ": " + why + ": " + trim(raw);
            return false;
        };
        if (text.front() == '[') {
            if (text.back() != ']') return bad("malformed section");
            section = trim(text.substr(1, text.size() - 2));
            // Section names ignore case, so [Disk1] works; keys are compared as written.
            std::transform(section.begin(), section.end(), section.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (section == "system") continue;
            if (section_number(section, "disk", disk_number)) {
                // Indexing creates the entry, so a disk section without keys is still caught by
                // the image check at the end.
                disks[disk_number].number = disk_number;
                section = "disk";
                continue;
            }
            if (section_number(section, "volume", volume_number)) {
                // The bare index creates the volume with its defaults even if no key follows.
                m.volumes[volume_number];
                // From here on section holds only the kind; the number stays in volume_number for
                // the key lines.
                section = "volume";
                continue;
            }
            return bad("unknown section");
        }
        // Splits at the first '=', so a value may contain further ones.
        size_t equals = text.find('=');
        if (equals == std::string::npos) return bad("expected key=value");
        std::string key = trim(text.substr(0, equals));
        std::string value = trim(text.substr(equals + 1));
        bool ok = false;
        if (section == "system")
            ok = system_key(m, key, value, line);
        else if (section == "disk")
            ok = disk_key(disks[disk_number], key, value, line);
        else if (section == "volume")
            ok = volume_key(m.volumes[volume_number], key, value, line);
        else
            return bad("key outside a section");
        if (!ok) return bad("bad key or value");
    }
    // The map yields ascending numbers whatever the order in the file: [disk3] before [disk1]
    // still puts disk 1 first. Gaps close up, so a position in m.disks is not the disk's number.
    for (auto& [n, d] : disks) {
        if (d.image.empty()) {
            error = "machine.ini [disk" + std::to_string(n) + "]: no image";
            return false;
        }
        m.disks.push_back(d);
    }
    return true;
}

}  // namespace kortvel
