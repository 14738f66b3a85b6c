#pragma once
// A fresh temporary directory (under $TMPDIR, else /tmp) holding "big/" with
// `count` empty files "entry-<n>", for the benchmarks of directory views.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

// Answers the top directory, or "" when it could not be made.
inline std::string make_big_dir(const char* prefix, int count) {
    const char* base = std::getenv("TMPDIR");
    std::string top = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(top.data())) {
        std::perror("mkdtemp");
        return "";
    }
    const std::string dir = top + "/big";
    ::mkdir(dir.c_str(), 0755);
    for (int i = 0; i < count; ++i) {
        int fd = ::open((dir + "/entry-" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    return top;
}

}  // namespace bench
