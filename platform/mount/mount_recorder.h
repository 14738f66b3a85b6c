#pragma once
#include "platform/mount/mount_operations.h"

#include <deque>
#include <string>
#include <vector>

// Records every call with its arguments and answers each with the next
// scripted errno (0: success). Successful calls go on to the inner
// operations when there are any, else nothing is mounted.
class mount_recorder : public mount_operations {
public:
    struct call {
        std::string op;      // "mount", "umount" or "umount2"
        std::string source;  // "(null)" for a null pointer, as for type and data
        std::string target;
        std::string type;
        unsigned long flags = 0;  // umount2's flags for umount2
        std::string data;
    };

    explicit mount_recorder(mount_operations* inner = nullptr) : inner_(inner) {}

    int mount(const char* source, const char* target, const char* type, unsigned long flags,
              const void* data) override;
    int umount(const char* target) override;
    int umount2(const char* target, int flags) override;

    // The errnos of the next calls, in order.
    void script(std::initializer_list<int> errnos) { outcomes_.insert(outcomes_.end(), errnos); }
    std::vector<call> calls;

private:
    int next_outcome();

    mount_operations* inner_;
    std::deque<int> outcomes_;
};

// One line per call, for comparing with an expected list:
// mount(SOURCE, TARGET, TYPE, 0xFLAGS, DATA), umount(TARGET), umount2(TARGET, FLAGS).
std::string describe(const mount_recorder::call& c);
