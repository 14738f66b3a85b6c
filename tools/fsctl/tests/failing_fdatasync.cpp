// Preloaded into fsctl by its tests: every fdatasync fails as a medium
// that cannot take the data would make it fail.
#include <cerrno>

extern "C" int fdatasync(int) {
    errno = EIO;
    return -1;
}
