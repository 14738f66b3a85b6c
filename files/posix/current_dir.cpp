#include "files/posix/current_dir.h"
#include "files/posix/posix_dir.h"

#include <unistd.h>

rio_dir* current_dir() {
    static posix_dir* const dir = [] {
        char buffer[4096];
        const char* cwd = ::getcwd(buffer, sizeof buffer);
        // Not deleted: static destructors of other units may still use it.
        return new posix_dir(cwd && cwd[0] == '/' ? cwd : "/");
    }();
    return dir;
}

const char* program_path() {
    static char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    buffer[n > 0 ? n : 0] = 0;
    return buffer;
}
