/*
 * Owns the single running state that the calls work on, and the defaults for requests an object
 * kind does not answer. start builds a new state aside and puts it in running_state only when the
 * root, registry and screen are all usable; stop takes it down again. Calls pass through enter
 * first, which counts them and tells whether a state exists. Most other functions here use
 * running_state without a test, so they need a successful start before them.
 */
#include "platform/ntnative/state.h"

#include "platform/ntnative/keyboard_device.h"
#include "platform/ntnative/process_block.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace ntnative {

namespace {
std::unique_ptr<state> running_state;

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

state::~state() {
    // Descriptors 0 to 2 belong to the process and stay open; a failed open left -1, which is
    // passed over too.
    if (screen_fd > 2) ::close(screen_fd);
}

// Must not be called before start or after stop, as there is then no state to refer to.
state& current() { return *running_state; }

bool enter(const char* call) {
    if (!running_state) return false;
    // Guards the counts alone, not the rest of the state.
    std::lock_guard<std::mutex> hold(running_state->call_counts_lock);
    ++running_state->call_counts[call];
    return true;
}

bool start(const options& o) {
    // The old state goes first, so a start that fails leaves nothing running.
    stop();
    if (o.root.empty() || !is_directory(o.root)) {
        std::fprintf(stderr, "ntnative: root \"%s\" is not a directory\n", o.root.c_str());
        return false;
    }
    auto s = std::make_unique<state>();
    s->opts = o;
    // Sizes in bytes: 204800 at least and 1413120 at most.
    s->quota.MinimumWorkingSetSize = 200 * 1024;
    s->quota.MaximumWorkingSetSize = 1380 * 1024;
    s->quota.PagedPoolLimit = s->quota.NonPagedPoolLimit = s->quota.PagefileLimit = SIZE_T(-1);

    // A missing registry file is no error and gives an empty registry; a malformed one stops the
    // start.
    std::ifstream registry(o.root + "/registry.txt", std::ios::binary);
    if (registry) {
        std::stringstream text;
        text << registry.rdbuf();
        int line = 0;
        if (!s->registry.parse(text.str(), &line)) {
            std::fprintf(stderr, "ntnative: %s/registry.txt: malformed line %d\n", o.root.c_str(), line);
            return false;
        }
    }
    if (!o.screen.empty()) {
        // Earlier contents are dropped once here, and each later write then goes to the end of the
        // file.
        s->screen_fd = ::open(o.screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (s->screen_fd < 0) {
            std::fprintf(stderr, "ntnative: cannot write the screen file %s\n", o.screen.c_str());
            return false;
        }
    }
    s->keyboard = std::make_unique<keyboard_source>(o.keyboard, o.keyboard_raw);
    s->process = std::make_unique<process_block>(o.image, o.command_line);
    NlsMbCodePageTag = o.multibyte_code_page ? 1 : 0;
    // Set before the keyboard device is registered, because register_device adds to the running
    // state.
    running_state = std::move(s);
    register_keyboard_device();
    return true;
}

// Does no harm when nothing runs.
void stop() {
    if (running_state) running_state->handles.clear();  // objects still see the state while they go
    running_state.reset();
    NlsMbCodePageTag = 0;
}

bool running() { return running_state != nullptr; }

const options& current_options() { return running_state->opts; }

// Gives 0 for a call that was never made, and also when nothing runs.
unsigned long calls(const std::string& name) {
    if (!running_state) return 0;
    std::lock_guard<std::mutex> hold(running_state->call_counts_lock);
    auto it = running_state->call_counts.find(name);
    return it == running_state->call_counts.end() ? 0 : it->second;
}

void add_symbolic_link(const std::u16string& name, const std::u16string& target) {
    running_state->links.emplace_back(name, target);
}

void remove_symbolic_link(const std::u16string& name) {
    auto& links = running_state->links;
    // Removes each link of that name, not just the first, and keeps the order of the others.
    links.erase(
        std::remove_if(links.begin(), links.end(), [&](const auto& l) { return same_name(l.first, name); }),
        links.end());
}

void set_control_handler(control_handler handler) { running_state->control = std::move(handler); }

std::string events_path() { return running_state->opts.root + "/events.log"; }

std::string registry_path() { return running_state->opts.root + "/registry.txt"; }

// Opens and closes the file for each line, so no descriptor has to be kept. An event that cannot
// be written is dropped without a word to the caller.
void log_event(const std::string& line) {
    int fd = ::open(events_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // The line feed is joined on first so that line and ending go out in one write.
    std::string text = line + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
}

void register_device(const std::u16string& name, device_open open) {
    running_state->devices.emplace_back(name, std::move(open));
}

HANDLE insert_handle(std::shared_ptr<object> o, ACCESS_MASK access) {
    return running_state->handles.insert(std::move(o), access);
}

std::shared_ptr<object> find_handle(HANDLE h, ACCESS_MASK* access) {
    return running_state ? running_state->handles.find(h, access) : nullptr;
}

void end_process(int code) {
    // _exit does not flush the standard streams, so their buffered text would be lost without
    // this. It runs no destructors either.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

// Defaults of the object kinds: requests an object does not answer.
NTSTATUS object::read(void*, ULONG, const LARGE_INTEGER*, ULONG& done) {
    done = 0;
    return STATUS_INVALID_DEVICE_REQUEST;
}
NTSTATUS object::write(const void*, ULONG, const LARGE_INTEGER*, ULONG& done) {
    done = 0;
    return STATUS_INVALID_DEVICE_REQUEST;
}
NTSTATUS object::flush() { return STATUS_INVALID_DEVICE_REQUEST; }
NTSTATUS object::query_information(ULONG, void*, ULONG, ULONG& done) {
    done = 0;
    return STATUS_INVALID_INFO_CLASS;
}
NTSTATUS object::set_information(ULONG, const void*, ULONG) { return STATUS_INVALID_INFO_CLASS; }
NTSTATUS object::control(bool, ULONG, void*, ULONG, void*, ULONG, ULONG& done) {
    done = 0;
    return STATUS_INVALID_DEVICE_REQUEST;
}
NTSTATUS object::device_control(ULONG code, void* in, ULONG in_length, void* out, ULONG out_length,
                                ULONG& done, const completion&) {
    // By default a device request is a plain control request that is finished on return, so the
    // completion is not used.
    return control(false, code, in, in_length, out, out_length, done);
}

}  // namespace ntnative

// The system's data export: whether the ANSI code page is multi-byte.
extern "C" {
BOOLEAN NlsMbCodePageTag = 0;
}
