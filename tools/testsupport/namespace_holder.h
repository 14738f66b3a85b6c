#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

namespace testsupport {

// A child process that enters a namespace of its own (what `enter` does in
// it) and then stays there, keeping that namespace alive, until end() or
// until the object goes away: how another program holding copies of the
// test's mounts looks from the test.
class namespace_holder {
public:
    // `enter` runs in the child and answers empty on success, else why not.
    explicit namespace_holder(const std::function<std::string()>& enter);
    ~namespace_holder() { end(); }
    namespace_holder(const namespace_holder&) = delete;
    namespace_holder& operator=(const namespace_holder&) = delete;

    // What `enter` answered, or why the child did not start.
    const std::string& error() const { return error_; }
    // Lets the child go and waits for it to exit.
    void end();

private:
    pid_t pid_ = -1;
    int hold_ = -1;  // the child stays while this end of a pipe is open
    std::string error_;
};

}  // namespace testsupport
