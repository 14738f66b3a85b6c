// Stand-in for the rescue system's DHCP client and share program, built as
// "pump" and "qsamba". No network: each run looks up its command line in
// the scenario file named by FAKE_NETWORK_SCENARIO and prints the lines
// given there, exits with the status given there and, for a share mount
// marked so, mounts a tmpfs on the mount point (only below "/mnt/net/",
// and only in a mount namespace that is not the machine's).
//
// Scenario:   > PROGRAM ARGUMENTS...     (the program's base name, blanks between)
//             output line
//             ...
//             = STATUS [mount]
// The n-th run of one command line takes the n-th entry for it (the last
// one again when there are fewer); a command line without an entry exits
// 1. Each run appends "run: COMMAND LINE", "fds: ..." (its open
// descriptors) and "stdin: ..." (what it read) to FAKE_NETWORK_LOG.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

struct entry {
    std::vector<std::string> lines;
    int status = 1;
    bool mount = false;
};

std::string open_descriptors() {
    std::string out;
    DIR* d = opendir("/proc/self/fd");
    if (!d) return "?";
    std::vector<int> fds;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        int fd = std::atoi(e->d_name);
        if (fd != dirfd(d)) fds.push_back(fd);
    }
    closedir(d);
    std::sort(fds.begin(), fds.end());
    for (int fd : fds) {
        if (!out.empty()) out += ' ';
        out += std::to_string(fd);
    }
    return out;
}

std::string read_input() {
    std::string in;
    char buffer[256];
    ssize_t n;
    while ((n = read(0, buffer, sizeof buffer)) > 0) in.append(buffer, std::size_t(n));
    return in;
}

std::string link_text(const char* path) {
    char b[256];
    ssize_t n = readlink(path, b, sizeof b - 1);
    return n > 0 ? std::string(b, std::size_t(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string fds = open_descriptors();
    std::string input = read_input();
    const char* base = std::strrchr(argv[0], '/');
    std::string key = base ? base + 1 : argv[0];
    for (int i = 1; i < argc; ++i) key += std::string(" ") + argv[i];

    const char* log_path = std::getenv("FAKE_NETWORK_LOG");
    std::size_t earlier = 0;
    if (log_path) {
        std::ifstream log(log_path);
        for (std::string line; std::getline(log, line);) earlier += line == "run: " + key;
        std::ofstream(log_path, std::ios::app)
            << "run: " << key << "\nfds: " << fds << "\nstdin: " << input << "\n";
    }

    std::vector<entry> entries;
    if (const char* scenario = std::getenv("FAKE_NETWORK_SCENARIO")) {
        std::ifstream in(scenario);
        bool mine = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("> ", 0) == 0) {
                mine = line.substr(2) == key;
                if (mine) entries.emplace_back();
            } else if (mine && line.rfind("= ", 0) == 0) {
                std::istringstream s(line.substr(2));
                std::string word;
                s >> entries.back().status >> word;
                entries.back().mount = word == "mount";
                mine = false;
            } else if (mine) {
                entries.back().lines.push_back(line);
            }
        }
    }
    if (entries.empty()) return 1;
    const entry& e = entries[std::min(earlier, entries.size() - 1)];
    for (const std::string& line : e.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (e.mount && e.status == 0) {
        if (argc < 6 || std::strncmp(argv[5], "/mnt/net/", 9) != 0 ||
            link_text("/proc/self/ns/mnt") == link_text("/proc/1/ns/mnt"))
            return 2;
        if (mount("fake-share", argv[5], "tmpfs", 0, "mode=0755") != 0) return 2;
    }
    return e.status;
}
