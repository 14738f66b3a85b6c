/*
 * Registers a scripted device object under a name, records the control requests it gets and
 * answers them. The device object and the test_device share one core, which holds the script, the
 * recorded requests and the worker threads; its lock covers both lists. A request is recorded
 * first and then handed to the script, and a pending answer starts a thread that sleeps, runs the
 * hook and completes the request.
 */
#include "platform/ntnative/test_device.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace ntnative {

struct test_device::core {
    script answer;
    mutable std::mutex lock;
    std::vector<test_request> requests;
    std::vector<std::thread> workers;
};

namespace {

class test_device_object : public object {
public:
    explicit test_device_object(std::shared_ptr<test_device::core> c) : core_(std::move(c)) {}

    NTSTATUS device_control(ULONG code, void* in, ULONG in_length, void*, ULONG, ULONG& done,
                            const completion& c) override {
        done = 0;
        const auto* bytes = static_cast<const unsigned char*>(in);
        {
            // The input is copied before the script may change it. The lock ends with this block,
            // so the script can call requests() without a deadlock.
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->requests.push_back(
                {code, std::vector<unsigned char>(bytes, bytes + (in ? in_length : 0))});
        }
        test_answer a = core_->answer ? core_->answer(code, in, in_length) : test_answer{};
        if (a.status != STATUS_PENDING) return a.status;
        std::lock_guard<std::mutex> hold(core_->lock);
        // The answer and the completion are captured by value, because the worker outlives this
        // call.
        core_->workers.emplace_back([a, c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(a.delay_ms));
            if (a.before_completion) a.before_completion();
            complete(c, a.final_status, 0);
        });
        return STATUS_PENDING;
    }

private:
    std::shared_ptr<test_device::core> core_;
};

}  // namespace

test_device::test_device(const std::u16string& name, script answer) : core_(std::make_shared<core>()) {
    core_->answer = std::move(answer);
    std::shared_ptr<core> c = core_;
    register_device(name, [c](const open_request&, std::shared_ptr<object>& o) {
        o = std::make_shared<test_device_object>(c);
        return STATUS_SUCCESS;
    });
}

test_device::~test_device() { join(); }

std::vector<test_request> test_device::requests() const {
    std::lock_guard<std::mutex> hold(core_->lock);
    return core_->requests;
}

void test_device::join() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> hold(core_->lock);
        // The threads are moved out under the lock but joined without it, so a before_completion
        // hook that calls requests() cannot block this wait.
        workers.swap(core_->workers);
    }
    for (auto& w : workers) w.join();
}

}  // namespace ntnative
