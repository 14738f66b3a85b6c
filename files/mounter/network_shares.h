#pragma once
// The network neighbourhood below "/mnt/net": workgroups, their hosts and
// the hosts' shares, learned by running the DHCP client and the share
// program and kept as directories "/mnt/net/WORKGROUP/HOST/SHARE". A share
// is mounted on its own directory when a file in it is opened.
//
// Names come from the network: a workgroup, host or share name that is
// empty, "." or "..", longer than 255 bytes, or holds '/', '\' or a NUL is
// refused with its whole line, and directories are made one component at a
// time without following symbolic links, so nothing a host announces can
// place a directory or a mount outside "/mnt/net".
#include "files/layer/credentials_hook.h"

#include <cstdint>
#include <list>
#include <string>

struct share_record {
    std::string name;
    std::u16string comment;
    bool mounted = false;
};

struct host_record {
    std::string address;  // empty until known
    std::string name;
    std::string workgroup;
    std::u16string comment;
    std::string user;  // credentials, empty until given
    std::string password;
    uint32_t master_state = 0;  // 0 no master browser, 1 hosts not asked yet, 2 asked
    bool shares_listed = false;
    std::list<share_record> shares;
    host_record* master = nullptr;  // the master browser that reported it
};

// In order of discovery; a host is (workgroup, name), byte for byte.
std::list<host_record>& host_list();

// Brings the network up once; the recorded success.
bool start_network();
// The master browsers of all workgroups, once per process. Always 0.
uint32_t list_workgroups();
// Error codes of the file layer: 0 done, 7 not found, 11 failed, 15 the
// user declined to give credentials.
uint32_t list_hosts(const char16_t* workgroup);
uint32_t list_shares(const char16_t* workgroup, const char16_t* host);
uint32_t mount_share(const char16_t* workgroup, const char16_t* host, const char16_t* share);
// The share program's resolve query: through server for host, or by
// broadcast with server null.
void resolve_host(const std::string& server, const std::string* host);
// The share program's status query of a name: its record or null.
host_record* host_status(const std::string& name);

host_record* find_host(const std::string& workgroup, const std::string& name);
host_record* find_host_wide(const char16_t* workgroup, const char16_t* name);
share_record* find_share(host_record* host, const char16_t* name);

// The name lookup of '\\HOST\' paths: a host name to its record or null,
// remembered once asked.
bool host_cache_lookup(const std::string& name, host_record*& record);
void host_cache_enter(const std::string& name, host_record* record);
const std::list<std::string>& wins_servers();

// Asks through the hook for the directory "/mnt/net/..." (bytes).
bool ask_credentials(const std::string& directory, const std::string& user);

// Fields of the programs' output lines: "\xHH" becomes the byte.
std::string unescape_field(const std::string& field);
// A workgroup, host or share name that may become a directory.
bool acceptable_name(const std::string& name);

// The line callbacks; context as the command table gives it.
void parse_master_line(const char* line, void* result_slot);
void parse_host_line(const char* line, void* master);
void parse_share_line(const char* line, void* host);
void parse_pump_line(const char* line, void* unused);

// "/mnt/net" made (or found) as a real directory; false when it cannot be.
bool make_network_root();
// Unmounts the shares, removes the network's directories and forgets every
// host; stored passwords are wiped first.
void release_network();

namespace network_testing {
void reset();
}
