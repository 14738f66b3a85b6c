#pragma once
// The directories and process-wide lists behind network_shares.h.
#include <initializer_list>
#include <list>
#include <string>

// "/mnt/net"
extern const char network_root[];

// Makes "/mnt/net/a/b/..." one component at a time from an open
// "/mnt/net", never through a symbolic link; true when every component is
// then a real directory.
bool make_network_dirs(std::initializer_list<std::string> components);
// "/mnt/net/a/b/..." as text.
std::string network_path(std::initializer_list<std::string> components);

std::list<std::string>& wins_servers_list();
// Overwrites a secret before its memory is let go.
void wipe(std::string& secret);
