/*
 * Boots a raw disk image in an emulator without a display and watches its text screen until one of
 * the wanted texts appears. The emulator runs as a child process and is steered over a Unix
 * socket: after the greeting and the capabilities command, it is asked again and again to save the
 * screen's memory to a file, which is read back and searched. Commands and their answers share one
 * end time. On every return the socket is closed first and then the child is killed and reaped, as
 * the locals are destroyed in reverse order.
 */
#include "tools/testsupport/qemu_screen.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/testsupport/command.h"

namespace testsupport {

namespace {

using clock_type = std::chrono::steady_clock;

// The colour text screen: 80 x 25 cells of character and attribute.
constexpr unsigned long text_screen_address = 0xb8000;
constexpr unsigned text_screen_bytes = 80 * 25 * 2;

// The emulator process, killed and reaped however the watch ends.
class emulator {
public:
    emulator(const std::string& image, const std::string& socket, const std::string& log) {
        std::string drive = "file=";
        // An image named "a,b.img" becomes "file=a,,b.img,format=raw"; a single comma would end
        // the file name there.
        for (char c : image)
            drive += c == ',' ? std::string(",,") : std::string(1, c);  // the option syntax doubles commas
        drive += ",format=raw";
        // The emulator listens on the socket and boots without waiting for a client, so the guest
        // may already be running when the connection is made.
        const std::string qmp = "unix:" + socket + ",server=on,wait=off";
        const char* argv[] = {"qemu-system-i386", "-drive", drive.c_str(), "-display", "none", "-qmp",
                              qmp.c_str(),        nullptr};
        pid_ = fork();
        if (pid_ == 0) {
            int null = open("/dev/null", O_RDONLY);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (null >= 0) dup2(null, 0);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            execvp(argv[0], const_cast<char* const*>(argv));
            // Reached only when the program could not be run; 127 is the shell's status for that
            // and later appears in the message. _exit keeps the child from running the test's exit
            // handlers or flushing its copied buffers.
            _exit(127);
        }
    }
    ~emulator() {
        // Once exited has reaped the child, its process number may belong to another process, so
        // it must not be signalled again.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    emulator(const emulator&) = delete;
    emulator& operator=(const emulator&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether the process has ended; its exit status then in `status`.
    bool exited() {
        if (!exited_ && pid_ > 0) {
            int s = 0;
            // WNOHANG makes this a poll that can be repeated while waiting. The status can be
            // collected only once and is therefore kept; an end by signal gives -1.
            if (waitpid(pid_, &s, WNOHANG) == pid_) {
                exited_ = true;
                status_ = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
            }
        }
        return exited_;
    }
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
};

// The emulator's machine protocol: one JSON object a line; the answer to a
// command is the next line that starts with "return" or "error", events may
// come before it.
class control_socket {
public:
    ~control_socket() {
        if (fd_ >= 0) close(fd_);
    }

    bool connect_to(const std::string& path) {
        // The socket is kept between failed tries, so this can be called repeatedly until the
        // emulator listens.
        if (fd_ < 0) fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // The path must leave room for its terminating zero, which the copy below includes.
        if (fd_ < 0 || path.size() >= sizeof addr.sun_path) return false;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        return connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }

    // The next line, or false when the emulator closed the socket or `end`
    // passed first.
    bool read_line(std::string& line, clock_type::time_point end) {
        for (;;) {
            // Bytes after the newline stay in buffer_ for the next call, since one read may bring
            // several lines. A line already buffered is returned even when the end time has
            // passed.
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            // Worked out anew on each pass, so data that trickles in without a newline cannot
            // stretch the wait. Less than a whole millisecond left counts as none.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            char chunk[4096];
            ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }

    // Sends a command; true when its answer is "return".
    bool call(const std::string& command, clock_type::time_point end) {
        const std::string out = command + "\n";
        // MSG_NOSIGNAL turns a closed connection into a failed send; otherwise SIGPIPE would end
        // the test process. A partial send counts as failure too.
        if (send(fd_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return false;
        std::string line;
        // Lines with another start, such as events, are dropped. Commands go out one at a time, so
        // the first answer found belongs to this one.
        while (read_line(line, end)) {
            if (line.rfind("{\"return\"", 0) == 0) return true;
            if (line.rfind("{\"error\"", 0) == 0) return false;
        }
        return false;
    }

private:
    int fd_ = -1;
    std::string buffer_;
};

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // The name a"b comes out as "a\"b". Other characters pass unchanged, so s must hold no
        // control characters.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One character a cell; control characters show as blanks.
std::string screen_text(const std::string& dump) {
    // The step of two skips the attribute bytes, leaving 2000 characters for a full dump. Rows
    // follow each other without a separator, so a text that wraps at column 80 is still found. The
    // unsigned cast keeps characters from 0x80 up from comparing as negative and turning blank.
    std::string text;
    for (size_t i = 0; i < dump.size(); i += 2)
        text += static_cast<unsigned char>(dump[i]) < 0x20 ? ' ' : dump[i];
    return text;
}

// A file that cannot be opened gives an empty string, which a search of the screen treats as no
// match yet.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool can_boot_images() { return run_command({"bash", "-c", "command -v qemu-system-i386"}).status == 0; }

screen_watch boot_until_screen_shows(const std::string& image, const std::string& work_dir,
                                     const std::vector<std::string>& any_of,
                                     std::chrono::milliseconds deadline) {
    screen_watch w;
    const auto end = clock_type::now() + deadline;
    const std::string socket = work_dir + "/qmp.sock", dump = work_dir + "/screen.bin",
                      log = work_dir + "/qemu.log";
    // A socket file left in the directory by an earlier run must not be taken for this emulator's.
    unlink(socket.c_str());
    emulator machine(image, socket, log);
    if (!machine.started()) {
        w.missed = "the emulator could not be started";
        return w;
    }
    // Call this only after machine.exited() has returned true, as the status is -1 until then.
    auto gone = [&](const std::string& what) {
        return what + ": the emulator exited with status " + std::to_string(machine.status()) + "; " +
               read_file(log);
    };

    control_socket control;
    std::string line;
    // An early exit ends the wait too, so a failed start is reported at once with its log and not
    // after the full deadline.
    if (!wait_until([&] { return machine.exited() || control.connect_to(socket); }, deadline) ||
        machine.exited()) {
        w.missed = machine.exited() ? gone("no control socket")
                                    : missed_event("the emulator's control socket", deadline);
        return w;
    }
    // The greeting line comes first, and the protocol accepts no other command until
    // qmp_capabilities has been answered.
    if (!control.read_line(line, end) || !control.call("{\"execute\": \"qmp_capabilities\"}", end)) {
        // A socket that closes under us mostly means the emulator is ending: wait for its exit
        // before naming what was missed.
        wait_until([&] { return machine.exited(); }, std::chrono::seconds(30));
        w.missed = machine.exited() ? gone("no answer on the control socket")
                                    : missed_event("the emulator's control socket to answer", deadline);
        return w;
    }

    // JSON has no hexadecimal numbers, so the address goes out in decimal, 0xb8000 as 753664.
    const std::string save =
        "{\"execute\": \"pmemsave\", \"arguments\": {\"val\": " + std::to_string(text_screen_address) +
        ", \"size\": " + std::to_string(text_screen_bytes) + ", \"filename\": " + json_string(dump) + "}}";
    bool failed = false;
    w.seen = wait_until(
        [&] {
            // With the old dump gone, an earlier screen cannot be read as the new one.
            unlink(dump.c_str());
            if (!control.call(save, end)) {
                // Returning true only stops the waiting; failed then overrides the result below.
                failed = true;
                return true;
            }
            // Kept on every pass, so after a miss the caller still has the last screen that was
            // read.
            w.screen = screen_text(read_file(dump));
            for (const std::string& text : any_of)
                if (w.screen.find(text) != std::string::npos) return true;
            return false;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()));
    if (failed) {
        w.seen = false;
        w.missed = machine.exited() ? gone("the screen could not be read")
                                    : missed_event("the emulator to save its screen", deadline);
    } else if (!w.seen) {
        std::string texts;
        // For the texts A and B this builds "A" or "B", each in quotes.
        for (const std::string& text : any_of) texts += (texts.empty() ? "\"" : " or \"") + text + "\"";
        w.missed = missed_event(texts + " on the screen", deadline);
    }
    // The answer does not matter: the emulator's destructor kills the process if it is still
    // there.
    control.call("{\"execute\": \"quit\"}", end);
    return w;
}

}  // namespace testsupport
