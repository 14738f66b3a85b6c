/*
 * Sets up a listening socket and a FIFO in the given directory, then turns script commands into
 * stream packets written to that FIFO. Button state, the split flag and the held tail carry over
 * from one command to the next, so the order of commands decides the bytes. A flood runs on its
 * own thread over the same FIFO and is ended through a pipe. Setup errors are kept as text, and
 * the destructor releases whatever was opened by then.
 */
#include "platform/gpm/fake_gpmd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

fake_gpmd::fake_gpmd(const std::string& dir) : dir_(dir) {
    sockaddr_un address{};
    std::string control = control_path();
    // The path must leave room for its terminating zero, which comes from the zeroed address
    // because copy() adds none.
    if (control.size() >= sizeof address.sun_path) {
        error_ = "control socket path too long: " + control;
        return;
    }
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    control.copy(address.sun_path, control.size());
    ::unlink(control.c_str());
    if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 128) != 0) {
        error_ = "control socket " + control + ": " + std::strerror(errno);
        return;
    }
    std::string data = data_path();
    ::unlink(data.c_str());
    // Read and write: the FIFO then always has a writer (and a reader, so
    // writes never raise SIGPIPE) while the stand-in lives.
    if (mkfifo(data.c_str(), 0600) != 0 || (fifo_ = ::open(data.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
        error_ = "stream " + data + ": " + std::strerror(errno);
        return;
    }
    if (pipe2(flood_stop_, O_CLOEXEC) != 0) error_ = std::string("pipe: ") + std::strerror(errno);
}

// The flood thread uses the FIFO and the stop pipe, so it is joined before they are closed.
fake_gpmd::~fake_gpmd() {
    stop_flood();
    for (int fd : {listener_, fifo_, flood_stop_[0], flood_stop_[1]})
        if (fd >= 0) ::close(fd);
    ::unlink(control_path().c_str());
    ::unlink(data_path().c_str());
}

// Goes on after short writes and interrupted calls; any other failure drops the remaining bytes
// without a report.
void fake_gpmd::write_bytes(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fifo_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Each half takes what fits a signed byte and leaves the rest for the next. A dx of 200 goes out
// as 127 and 73, a dy of -130 as -128 and -2; what exceeds both halves is dropped.
void fake_gpmd::packet(int32_t dx, int32_t dy) {
    auto half = [](int32_t& d) {
        int32_t h = std::clamp(d, -128, 127);
        d -= h;
        return uint8_t(int8_t(h));
    };
    uint8_t x1 = half(dx), y1 = half(dy), x2 = half(dx), y2 = half(dy);
    std::vector<uint8_t> p{uint8_t(0x80 | buttons_), x1, y1, x2, y2};
    if (split_next_) {
        split_next_ = false;
        write_bytes({p.begin(), p.begin() + 3});
        held_.assign(p.begin() + 3, p.end());
        return;
    }
    // The held tail and this packet leave in one write, so a reader can see the end of one packet
    // joined to the next.
    std::vector<uint8_t> out = held_;
    held_.clear();
    out.insert(out.end(), p.begin(), p.end());
    write_bytes(out);
}

bool fake_gpmd::command(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "move") {
        int32_t dx = 0, dy = 0;
        if (!(in >> dx >> dy)) {
            error = "move needs DX DY: " + line;
            return false;
        }
        packet(dx, dy);
        return true;
    }
    if (word == "press" || word == "release") {
        std::string name;
        in >> name;
        uint8_t bit = name == "left" ? 4 : name == "middle" ? 2 : name == "right" ? 1 : 0;
        if (!bit) {
            error = "no such button: " + line;
            return false;
        }
        // A pressed button clears its bit: from 7, pressing left gives 3, and byte 0 becomes 0x83.
        buttons_ = word == "press" ? uint8_t(buttons_ & ~bit) : uint8_t(buttons_ | bit);
        packet(0, 0);
        return true;
    }
    if (word == "raw") {
        std::vector<uint8_t> bytes;
        std::string hex;
        while (in >> hex) {
            char* end = nullptr;
            unsigned long v = std::strtoul(hex.c_str(), &end, 16);
            if (*end || v > 0xFF) {
                error = "not a hex byte: " + hex;
                return false;
            }
            bytes.push_back(uint8_t(v));
        }
        // Written only after every value has parsed, so a bad byte sends nothing.
        write_bytes(bytes);
        return true;
    }
    if (word == "split") {
        split_next_ = true;
        return true;
    }
    if (word == "flood") {
        start_flood();
        return true;
    }
    error = "unknown command: " + line;
    return false;
}

bool fake_gpmd::script(const std::vector<std::string>& lines, std::string& error) {
    for (const std::string& line : lines)
        if (!command(line, error)) return false;
    return true;
}

void fake_gpmd::start_flood() {
    if (flooding_.exchange(true)) return;
    flood_ = std::thread([this] {
        // Right and back again, so the pointer stays where it was.
        const uint8_t packets[2][5] = {{0x87, 2, 0, 0, 0}, {0x87, 0xFE, 0, 0, 0}};
        for (unsigned i = 0; flooding_.load(); ++i) {
            // Waiting on the stop pipe as well lets stop_flood end the thread even while the FIFO
            // stays full.
            pollfd fds[2] = {{fifo_, POLLOUT, 0}, {flood_stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents) return;
            if (fds[0].revents & POLLOUT) {
                // A full FIFO: poll again rather than block in the write.
                int flags = fcntl(fifo_, F_GETFL);
                // Five bytes are within the pipe's atomic size, so the write places a whole packet
                // or fails with EAGAIN.
                fcntl(fifo_, F_SETFL, flags | O_NONBLOCK);
                ssize_t n = ::write(fifo_, packets[i & 1], 5);
                fcntl(fifo_, F_SETFL, flags);
                if (n < 0 && errno != EAGAIN && errno != EINTR) return;
            }
        }
    });
}

void fake_gpmd::stop_flood() {
    if (!flooding_.exchange(false)) return;
    uint8_t one = 1;
    if (::write(flood_stop_[1], &one, 1) < 0) {
    }
    flood_.join();
    uint8_t byte;
    // The thread leaves the stop byte unread; taking it out here keeps a later flood from ending
    // at once.
    while (::read(flood_stop_[0], &byte, 1) < 0 && errno == EINTR) {
    }
}
