/*
 * Simulates a keyboard device fed from a file or standard input. Reads on the device reach
 * keyboard_source::next, which hands out queued records and has refill read more input when the
 * queue is empty. Raw input holds one record per line as numbers; other input is text, each
 * typable character becoming a key press and a release. The source sits in the shared state, so
 * all opens of the device draw on one stream.
 */
#include "platform/ntnative/keyboard_device.h"

#include "platform/nt/keyboard_scan_table.h"
#include "platform/ntnative/state.h"

#include <cerrno>
#include <cstdlib>

namespace ntnative {

namespace {

KEYBOARD_INPUT_DATA record_of(unsigned make, unsigned flags) {
    KEYBOARD_INPUT_DATA r{};
    r.MakeCode = static_cast<USHORT>(make);
    r.Flags = static_cast<USHORT>(flags);
    return r;
}

// The key that types c, or 0.
unsigned make_code_of(int c) {
    // Starts at 1 because 0 means "no key"; if several keys type c, the lowest code wins.
    for (unsigned code = 1; code < keyboard_scan_codes; ++code)
        if (keyboard_scan_table[code] == static_cast<char>(c)) return code;
    return 0;
}

class keyboard_object : public object {
public:
    // Delivers one record per call, however large the buffer, and ignores the offset.
    NTSTATUS read(void* buffer, ULONG length, const LARGE_INTEGER*, ULONG& done) override {
        done = 0;
        if (length < sizeof(KEYBOARD_INPUT_DATA)) return STATUS_BUFFER_TOO_SMALL;
        KEYBOARD_INPUT_DATA record;
        NTSTATUS status = current().keyboard->next(record);
        if (!nt_success(status)) return status;
        *static_cast<KEYBOARD_INPUT_DATA*>(buffer) = record;
        done = sizeof record;
        return STATUS_SUCCESS;
    }
};

}  // namespace

keyboard_source::keyboard_source(std::string path, bool raw) : path_(std::move(path)), raw_(raw) {}

keyboard_source::~keyboard_source() {
    // Standard input belongs to the process and is left open.
    if (file_ && file_ != stdin) std::fclose(file_);
}

// Opens the input on first use and tries only once. A failure sticks: after the end of input or an
// error, later calls return it without reading again.
bool keyboard_source::refill() {
    if (!opened_) {
        opened_ = true;
        if (path_.empty())
            failure_ = STATUS_NO_SUCH_DEVICE;
        else if (path_ == "-")
            file_ = stdin;
        else if (!(file_ = std::fopen(path_.c_str(), "rb")))
            failure_ = STATUS_NO_SUCH_DEVICE;
    }
    while (pending_.empty() && failure_ == STATUS_SUCCESS) {
        if (raw_) {
            char line[128];
            if (!std::fgets(line, sizeof line, file_)) {
                failure_ = std::ferror(file_) ? STATUS_DEVICE_NOT_READY : STATUS_END_OF_FILE;
                break;
            }
            char* end = nullptr;
            // Base 0 accepts hexadecimal and decimal: "0x1E 1" gives make code 0x1E with flags 1.
            // Missing flags read as 0.
            unsigned long make = std::strtoul(line, &end, 0);
            if (end == line) continue;  // blank or comment line
            unsigned long flags = std::strtoul(end, nullptr, 0);
            pending_.push_back(record_of(static_cast<unsigned>(make), static_cast<unsigned>(flags)));
        } else {
            int c = std::fgetc(file_);
            if (c == EOF) {
                failure_ = std::ferror(file_) ? STATUS_DEVICE_NOT_READY : STATUS_END_OF_FILE;
                break;
            }
            // A character that no key types is skipped and the loop reads on.
            if (unsigned make = make_code_of(c)) {
                pending_.push_back(record_of(make, 0));
                pending_.push_back(record_of(make, KEY_BREAK));
            }
        }
    }
    return !pending_.empty();
}

NTSTATUS keyboard_source::next(KEYBOARD_INPUT_DATA& record) {
    // refill returns true while records are queued, so the last key's release is delivered before
    // the failure shows.
    if (!refill()) return failure_;
    record = pending_.front();
    pending_.pop_front();
    return STATUS_SUCCESS;
}

void register_keyboard_device() {
    register_device(u"\\Device\\KeyboardClass0", [](const open_request&, std::shared_ptr<object>& out) {
        out = std::make_shared<keyboard_object>();
        return STATUS_SUCCESS;
    });
}

}  // namespace ntnative
