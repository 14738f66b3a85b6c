#include "files/random_bytes.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

const char* const kernel_random_device = "/dev/urandom";

struct random_source {
    bool opened = false;
    int fd = -1;
    std::string device = kernel_random_device;
};

random_source& source() {
    static random_source s;
    return s;
}

void open_once(random_source& s) {
    if (s.opened) return;
    s.fd = ::open(s.device.c_str(), O_RDONLY | O_CLOEXEC);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    s.opened = true;
}

}  // namespace

void random_bytes(void* buffer, std::size_t count) {
    if (count == 0) return;
    random_source& s = source();
    open_once(s);
    auto* out = static_cast<unsigned char*>(buffer);
    if (s.fd >= 0) {
        ssize_t got = ::read(s.fd, out, count);
        if (got >= 0 && static_cast<std::size_t>(got) == count) return;
    }
    // A short read leaves part of the buffer from the device; the fallback
    // overwrites all of it so the caller never sees a half-random mix.
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(std::rand() & 0xFF);
}

namespace random_bytes_testing {

void reset(const char* device_path) {
    random_source& s = source();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.opened = false;
    s.device = device_path ? device_path : kernel_random_device;
}

}  // namespace random_bytes_testing
