#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "diskmodel/api/hooks.h"

namespace testsupport {

// Installs every model hook while it exists, records each call and answers
// from a script; the hooks installed before are put back in its destructor.
// One recorder at a time.
class hook_recorder {
public:
    hook_recorder();
    ~hook_recorder();
    hook_recorder(const hook_recorder&) = delete;
    hook_recorder& operator=(const hook_recorder&) = delete;

    struct call {
        std::string hook;            // the invoke function's name, e.g. "io_error_hook"
        std::vector<uint32_t> args;  // word and byte arguments in order
        std::string text;            // a text argument, if any
    };

    // The next answers of a hook that answers (error_report, io_error_hook,
    // lock_query, user_property_apply as 0/1, user_property_record's extra
    // output). Once the script is used up the hook gives its default.
    void script(const std::string& hook, const std::vector<uint32_t>& answers);

    const std::vector<call>& calls() const { return calls_; }
    std::vector<call> calls_of(const std::string& hook) const;
    void clear() { calls_.clear(); }

    // The recorder that is installed, or null.
    static hook_recorder* current();
    // Records a call and answers from the script or with the default.
    uint32_t record(const char* hook, std::vector<uint32_t> args, const char* text, uint32_t fallback);

private:
    model_hooks saved_;  // the hooks installed before
    std::vector<call> calls_;
    std::map<std::string, std::deque<uint32_t>> answers_;
};

}  // namespace testsupport
