#pragma once
// For tests of device clients: a named device whose answers the test
// scripts. Every device control request is recorded; the script answers it
// at once, or pending and completed by a worker thread after a pause.

#include "platform/ntnative/ntnative.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ntnative {

struct test_answer {
    NTSTATUS status = STATUS_SUCCESS;         // the answer at once, or STATUS_PENDING
    unsigned delay_ms = 0;                    // pending: the pause before completing
    NTSTATUS final_status = STATUS_SUCCESS;   // pending: the status completed with
    std::function<void()> before_completion;  // pending: runs on the worker first
};

struct test_request {
    ULONG code;
    std::vector<unsigned char> in;  // the input as it was sent
};

class test_device {
public:
    // The script sees the input as sent and may change it (outputs of
    // requests whose block the device writes).
    using script = std::function<test_answer(ULONG code, void* in, ULONG in_length)>;

    // Registers `name` with the running stand-in.
    test_device(const std::u16string& name, script answer);
    // Joins the workers of pending requests.
    ~test_device();
    test_device(const test_device&) = delete;
    test_device& operator=(const test_device&) = delete;

    std::vector<test_request> requests() const;
    // Waits until every pending request was completed.
    void join();

    struct core;

private:
    std::shared_ptr<core> core_;
};

}  // namespace ntnative
