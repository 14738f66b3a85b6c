// The network neighbourhood, filled by the DHCP client and the share
// program. Runs are never timed out; a run that fails leaves the records as
// they were, and the lookup after it answers 7 or 11. Credentials go to
// the share program in its argument slots (the program's interface); every
// copy made for a run is wiped after it, and the stored ones when the list
// is emptied. Nothing here writes them anywhere.
#include "files/mounter/network_shares.h"
#include "files/mounter/mounter_dir.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/network_tree.h"
#include "files/mounter/run_program.h"

#include "files/posix/posix_dir.h"
#include "files/text/name_conversion.h"
#include "platform/mount/mount_operations.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char network_root[] = "/mnt/net";

namespace {

constexpr int needs_credentials = 5;
constexpr int master_queries = 8;

struct network_flags {
    bool dhcp_tried = false;
    bool dhcp_succeeded = false;
    bool masters_listed = false;
};

network_flags& flags() {
    static network_flags f;
    return f;
}

std::map<std::string, host_record*>& host_cache() {
    static std::map<std::string, host_record*> cache;
    return cache;
}

// One run of a program of the places setting; the argument texts are wiped
// after it, since they may hold a password.
int run(const std::string& program, std::vector<std::string> arguments, program_line_fn callback = nullptr,
        void* context = nullptr) {
    // argv points into the strings of arguments, which must stay unchanged until run_program
    // returns. An empty program starts nothing and gives -1, like a failed run.
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int status = program.empty() ? -1 : run_program(argv.data(), callback, context);
    for (std::string& a : arguments) wipe(a);
    return status;
}

int share_program(std::vector<std::string> arguments, program_line_fn callback = nullptr,
                  void* context = nullptr) {
    return run(mounter_places_setting().qsamba, std::move(arguments), callback, context);
}

bool convertible(const char16_t* text, std::string& bytes) {
    auto b = text ? name_to_bytes(text) : nullptr;
    if (!b) return false;
    bytes = b.get();
    return true;
}

// The share program's runs for a host that may ask for credentials: the
// first without them; on "credentials needed" with the stored ones, asking
// the user (for the directory) as long as the program asks.
int run_with_credentials(host_record& h, std::vector<std::string> arguments, const std::string& directory,
                         program_line_fn callback, void* context, bool& declined) {
    declined = false;
    int status = share_program(arguments, callback, context);
    if (status != needs_credentials) return status;
    // Each pass reads h.user and h.password afresh, so the next run gets what the record holds
    // after the prompt. With both empty the user is asked at once. Any status but 5 ends the loop;
    // declined lets callers answer 15 for a refusal instead of 11.
    for (;;) {
        if (!h.user.empty() || !h.password.empty()) {
            // Built anew from the bare arguments, so a rejected pair does not stay in front of the
            // next one; moving it lets run wipe these very strings.
            std::vector<std::string> with = arguments;
            with.push_back(h.user);
            with.push_back(h.password);
            status = share_program(std::move(with), callback, context);
            if (status != needs_credentials) return status;
        }
        if (!ask_credentials(directory, h.user)) {
            declined = true;
            return status;
        }
    }
}

}  // namespace

std::list<host_record>& host_list() {
    static std::list<host_record> hosts;
    return hosts;
}

std::list<std::string>& wins_servers_list() {
    static std::list<std::string> servers;
    return servers;
}

const std::list<std::string>& wins_servers() { return wins_servers_list(); }

void wipe(std::string& secret) {
    // Zeroing comes before clear, which sets the size to 0 and would leave nothing to overwrite;
    // explicit_bzero is not optimised away as a plain memset may be.
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

std::string network_path(std::initializer_list<std::string> components) {
    std::string path = network_root;
    for (const std::string& c : components) path += "/" + c;
    return path;
}

// Goes down one component at a time from an open descriptor of the level above, so O_NOFOLLOW
// applies to each level. The root must already exist; levels made before a failure stay.
bool make_network_dirs(std::initializer_list<std::string> components) {
    int fd = open(network_root, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    for (const std::string& c : components) {
        int next = -1;
        // A rejected name skips both calls and leaves next at -1. EEXIST is no failure here:
        // openat then decides whether the existing entry is a real directory.
        if (acceptable_name(c) && (mkdirat(fd, c.c_str(), 0755) == 0 || errno == EEXIST))
            next = openat(fd, c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        if (next < 0) return false;
        fd = next;
    }
    close(fd);
    return true;
}

bool make_network_root() {
    if (mkdir(network_root, 0755) != 0 && errno != EEXIST) return false;
    int fd = open(network_root, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Compares bytes exactly, so case matters. List nodes do not move, so the pointer holds until that
// record is erased.
host_record* find_host(const std::string& workgroup, const std::string& name) {
    for (host_record& h : host_list())
        if (h.workgroup == workgroup && h.name == name) return &h;
    return nullptr;
}

host_record* find_host_wide(const char16_t* workgroup, const char16_t* name) {
    std::string w, n;
    if (!convertible(workgroup, w) || !convertible(name, n)) return nullptr;
    return find_host(w, n);
}

share_record* find_share(host_record* host, const char16_t* name) {
    std::string n;
    if (!host || !convertible(name, n)) return nullptr;
    for (share_record& s : host->shares)
        if (s.name == n) return &s;
    return nullptr;
}

bool host_cache_lookup(const std::string& name, host_record*& record) {
    auto it = host_cache().find(name);
    if (it == host_cache().end()) return false;
    record = it->second;
    return true;
}

void host_cache_enter(const std::string& name, host_record* record) { host_cache()[name] = record; }

// Without a hook this counts as a refusal. The temporary directory object owns the posix_dir and
// lives only for the hook's call.
bool ask_credentials(const std::string& directory, const std::string& user) {
    credentials_fn hook = get_credentials_hook();
    if (!hook) return false;
    mounter_dir dir(new posix_dir(directory));
    auto name = name_from_bytes(user.c_str());
    return hook(&dir, name ? name.get() : u"");
}

bool start_network() {
    network_flags& f = flags();
    if (!f.dhcp_tried) {
        // Set before the run, so a failure is remembered and later calls do not try again. The
        // "-s" run only feeds parse_pump_line; its status does not change the answer.
        f.dhcp_tried = true;
        const std::string& pump = mounter_places_setting().pump;
        if (run(pump, {}) == 0) {
            f.dhcp_succeeded = true;
            run(pump, {"-s"}, parse_pump_line);
        }
    }
    return f.dhcp_succeeded;
}

uint32_t list_workgroups() {
    network_flags& f = flags();
    if (f.masters_listed) return 0;
    // Set first, so a failed network start is not repeated by later calls. One slot serves all
    // eight runs, carrying over whatever parse_master_line keeps there.
    f.masters_listed = true;
    if (start_network()) {
        host_record* slot = nullptr;
        for (int i = 0; i < master_queries; ++i) share_program({"masters"}, parse_master_line, &slot);
    }
    return 0;
}

namespace {

// The first master browser of the workgroup decides; false when none is
// known.
bool ask_master(const std::string& workgroup) {
    for (host_record& h : host_list()) {
        if (h.workgroup != workgroup || h.master_state == 0) continue;
        if (h.master_state == 1) {
            // State 1 means not yet asked. It becomes 2 before the run, so later calls do not
            // repeat the run even if it failed; true means a master is known, not that the fetch
            // worked.
            h.master_state = 2;
            share_program({"hosts", h.address, h.name}, parse_host_line, &h);
        }
        return true;
    }
    return false;
}

}  // namespace

uint32_t list_hosts(const char16_t* workgroup) {
    std::string w;
    if (!convertible(workgroup, w)) return 7;
    if (ask_master(w)) return 0;
    // The query may add a master, so ask_master gets a second try. Failing that, one host already
    // recorded for the workgroup is enough for 0.
    host_record* slot = nullptr;
    share_program({"master", w}, parse_master_line, &slot);
    if (ask_master(w)) return 0;
    for (const host_record& h : host_list())
        if (h.workgroup == w) return 0;
    return 7;
}

// With second, first is the server to ask and second the name sought; without it, first is the
// name itself.
void resolve_host(const std::string& first, const std::string* second) {
    host_record* slot = nullptr;
    if (second)
        share_program({"resolve", first, *second}, parse_master_line, &slot);
    else
        share_program({"resolve", first}, parse_master_line, &slot);
}

host_record* host_status(const std::string& name) {
    host_record* slot = nullptr;
    share_program({"status", name}, parse_master_line, &slot);
    return slot;
}

uint32_t list_shares(const char16_t* workgroup, const char16_t* host) {
    host_record* h = find_host_wide(workgroup, host);
    if (!h) return 7;
    if (h->shares_listed) return 0;
    // Tries the WINS servers in order, then the name alone, then the host's master. Each step is
    // judged by h->address, not by a status, and is skipped once an address is there.
    for (const std::string& server : wins_servers_list()) {
        if (!h->address.empty()) break;
        resolve_host(server, &h->name);
    }
    if (h->address.empty()) resolve_host(h->name, nullptr);
    if (h->address.empty() && h->master) resolve_host(h->master->address, &h->name);
    if (h->address.empty()) return 11;
    bool declined = false;
    int status = run_with_credentials(*h, {"shares", h->address, h->name},
                                      network_path({h->workgroup, h->name}), parse_share_line, h, declined);
    if (declined) return 15;
    if (status != 0) return 11;
    // Set only after success, so a refused or failed listing is tried again on the next call.
    h->shares_listed = true;
    return 0;
}

uint32_t mount_share(const char16_t* workgroup, const char16_t* host, const char16_t* share) {
    host_record* h = find_host_wide(workgroup, host);
    if (!h) return 7;
    if (!h->shares_listed)
        if (uint32_t e = list_shares(workgroup, host)) return e;
    share_record* s = find_share(h, share);
    if (!s) return 7;
    if (s->mounted) return 0;
    // Mounted only on a directory made below "/mnt/net" without links.
    if (!make_network_dirs({h->workgroup, h->name, s->name})) return 11;
    // Workgroup WG, host PC and share DATA give "/mnt/net/WG/PC/DATA", both the mount target and
    // the directory passed to the credentials prompt.
    std::string point = network_path({h->workgroup, h->name, s->name});
    bool declined = false;
    int status = run_with_credentials(*h, {"mount", h->address, h->name, s->name, point}, point, nullptr,
                                      nullptr, declined);
    if (declined) return 15;
    if (status != 0) return 11;
    s->mounted = true;
    return 0;
}

void release_network() {
    auto& hosts = host_list();
    for (host_record& h : hosts) {
        // Goes by shares_listed, not mounted, so directories left by a failed mount are tried too.
        // Removal runs bottom up with results ignored: rmdir refuses a directory that is not
        // empty, so a workgroup's can go only after its last host's.
        if (h.shares_listed)
            for (const share_record& s : h.shares) {
                std::string point = network_path({h.workgroup, h.name, s.name});
                mount_calls().umount(point.c_str());
                rmdir(point.c_str());
            }
        rmdir(network_path({h.workgroup, h.name}).c_str());
        rmdir(network_path({h.workgroup}).c_str());
        wipe(h.user);
        wipe(h.password);
    }
    // The credentials are wiped before this, as clear frees the strings without zeroing them. The
    // cache must be emptied too, since it points to these records.
    hosts.clear();
    host_cache().clear();
    rmdir(network_root);
}

// Leaves mounts and directories alone but, unlike release_network, clears the servers and flags,
// so the next start_network tries the DHCP client again.
void network_testing::reset() {
    for (host_record& h : host_list()) {
        wipe(h.user);
        wipe(h.password);
    }
    host_list().clear();
    host_cache().clear();
    wins_servers_list().clear();
    flags() = network_flags{};
}
