// The output lines of the DHCP client and the share program. Fields are
// separated by single blanks and may carry any byte as "\xHH"; the names
// they give become directory names, so a name that could step out of its
// directory refuses its whole line.
#include "files/mounter/network_shares.h"
#include "files/mounter/network_tree.h"

#include "files/text/name_conversion.h"

#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t longest_name = 255;

// A null from the conversion becomes an empty text. The bytes go in as a C string, so a decoded
// "\x00" ends the text there.
std::u16string wide(const std::string& bytes) {
    auto text = name_from_bytes(bytes.c_str());
    return text ? std::u16string(text.get()) : std::u16string();
}

// Positions of the first n blanks, or false when there are fewer.
bool blanks(const std::string& line, std::size_t n, std::size_t* at) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        at[i] = line.find(' ', from);
        if (at[i] == std::string::npos) return false;
        from = at[i] + 1;
    }
    return true;
}

std::string field(const std::string& line, std::size_t begin, std::size_t end) {
    return unescape_field(line.substr(begin, end - begin));
}

}  // namespace

std::string unescape_field(const std::string& f) {
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        // The bound lets an escape end the field: "\x41" has size 4, and 0 + 3 < 4 holds. "\x4" is
        // too short and stays as it is.
        if (f[i] == '\\' && i + 3 < f.size() && f[i + 1] == 'x' && std::isxdigit(uint8_t(f[i + 2])) &&
            std::isxdigit(uint8_t(f[i + 3]))) {
            char hex[3] = {f[i + 2], f[i + 3], 0};
            out.push_back(char(std::strtoul(hex, nullptr, 16)));
            i += 3;
            continue;
        }
        out.push_back(f[i]);
    }
    return out;
}

bool acceptable_name(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > longest_name) return false;
    // The explicit length 3 keeps the NUL in the set; without it the literal would end after the
    // backslash.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void parse_master_line(const char* text, void* result_slot) {
    std::string line(text);
    // For "ADDR PC WG M" the blanks lie at 4, 7 and 10 and the size is 12, so 10 + 2 fits. A
    // longer flag or a further field breaks the sum.
    std::size_t b[3];
    // Exactly address, host, workgroup and a one-character flag.
    if (!blanks(line, 3, b) || b[2] + 2 != line.size()) return;
    std::string address = field(line, 0, b[0]);
    std::string host = field(line, b[0] + 1, b[1]);
    std::string workgroup = field(line, b[1] + 1, b[2]);
    uint32_t state = line.back() == 'M' ? 1 : 0;
    // Checked after unescaping, so a slash written as "\x2F" is caught too.
    if (!acceptable_name(host) || !acceptable_name(workgroup)) return;
    host_record* r = find_host(workgroup, host);
    if (!r) {
        host_record fresh;
        fresh.address = address;
        fresh.name = host;
        fresh.workgroup = workgroup;
        fresh.master_state = state;
        host_list().push_back(std::move(fresh));
        // List elements stay put when others are added, so this pointer and those kept in master
        // stay good as the list grows.
        r = &host_list().back();
        make_network_dirs({workgroup, host});
    } else {
        r->address = address;
        // Only 0 is replaced, so a browser already marked 2 is not set back to 1.
        if (r->master_state == 0) r->master_state = state;
    }
    // Each accepted line overwrites the slot, so after several lines the last host remains.
    if (result_slot) *static_cast<host_record**>(result_slot) = r;
}

// Two blanks are required, but the comment runs to the end of the line, blanks included. A host
// already known keeps its master, and its comment too unless the line brings a new one.
void parse_host_line(const char* text, void* master) {
    std::string line(text);
    std::size_t b[2];
    if (!blanks(line, 2, b)) return;
    std::string host = field(line, 0, b[0]);
    std::string workgroup = field(line, b[0] + 1, b[1]);
    std::string comment = field(line, b[1] + 1, line.size());
    if (!acceptable_name(host) || !acceptable_name(workgroup)) return;
    if (host_record* r = find_host(workgroup, host)) {
        if (!comment.empty()) r->comment = wide(comment);
        return;
    }
    host_record fresh;
    fresh.name = host;
    fresh.workgroup = workgroup;
    fresh.comment = wide(comment);
    fresh.master = static_cast<host_record*>(master);
    host_list().push_back(std::move(fresh));
    make_network_dirs({workgroup, host});
}

void parse_share_line(const char* text, void* host) {
    std::string line(text);
    std::size_t b[1];
    if (!blanks(line, 1, b) || !host) return;
    std::string name = field(line, 0, b[0]);
    if (!acceptable_name(name)) return;
    auto* h = static_cast<host_record*>(host);
    h->shares.push_back({name, wide(field(line, b[0] + 1, line.size())), false});
    make_network_dirs({h->workgroup, h->name, name});
}

void parse_pump_line(const char* text, void*) {
    // The tag may stand anywhere in the line; lines without it are ignored. The list outlives the
    // call and collects over several lines, so a server already in it is skipped.
    const char* tag = std::strstr(text, "Winsservers:");
    if (!tag) return;
    const char* p = tag + std::strlen("Winsservers:");
    auto& servers = wins_servers_list();
    while (*p) {
        while (*p && std::isspace(uint8_t(*p))) ++p;
        const char* end = p;
        while (*end && !std::isspace(uint8_t(*end))) ++end;
        if (end > p) {
            std::string server(p, end);
            bool known = false;
            for (const std::string& s : servers) known = known || s == server;
            if (!known) servers.push_back(server);
        }
        p = end;
    }
}
