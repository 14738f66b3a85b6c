// Lists a directory of 100,000 entries through the file layer (name, size,
// kind, time, mode) and the same with find(1). Every attribute query costs
// one lstat by design, so a few times find's figure is expected.
#include "files/posix/posix_dir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Times two ways of listing one temporary directory and prints their ratio. main fills the
// directory with empty files, walks it through the iterator under a steady clock, then restarts
// the same clock for the find command. The directory is removed only after both have run.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's in this buffer, so
    // dir holds the real path afterwards.
    std::string dir = std::string(base && *base ? base : "/tmp") + "/listdirXXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        std::string name = dir + "/entry-" + std::to_string(i);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // A file that cannot be created is skipped here; the shortfall makes listed differ from
        // count, and the exit status becomes 1.
        if (fd >= 0) ::close(fd);
    }

    auto start = std::chrono::steady_clock::now();
    posix_dir d(dir);
    std::unique_ptr<i_dir::iterator> it(d.entries());
    long listed = 0;
    std::uint64_t sink = 0;
    for (; it && it->error == 0; it->next()) {
        const char16_t* n = it->name();
        // Summing every attribute into the printed checksum keeps the queries' results in use.
        sink += (n ? n[0] : 0) + it->size() + it->kind() + it->modified() + it->mode();
        ++listed;
    }
    // Destroying the iterator belongs to the timed span.
    it.reset();
    double ours = seconds_since(start);

    start = std::chrono::steady_clock::now();
    std::string cmd = "find '" + dir + "' -mindepth 1 -maxdepth 1 -printf '%f %s %y %T@ %m\\n' >/dev/null";
    int rc = std::system(cmd.c_str());
    double find_time = seconds_since(start);

    std::printf("list-dir: %ld entries: file layer %.3f s, find %.3f s, ratio %.2f (checksum %llu)\n", listed,
                ours, find_time, find_time > 0 ? ours / find_time : 0.0,
                static_cast<unsigned long long>(sink % 1000));
    std::system(("rm -rf '" + dir + "'").c_str());
    return listed == count && rc == 0 ? 0 : 1;
}
