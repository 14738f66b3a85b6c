#pragma once
// An application class of its own name for the tests, the loop's clock and
// wait replaced by recording stand-ins, and a home without settings files.
#include "graphics/events/gr_event.h"
#include "toolkit/FXApp.h"
#include "tools/testsupport/temp_dir.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/time.h>

class TestApp : public FXApp {
    FXDECLARE(TestApp)
protected:
    TestApp() {}

public:
    explicit TestApp(const FXWString& name) : FXApp(name) {}
    using FXApp::activeWindow;
    using FXApp::hiliteColor;
};

namespace apptest {

// HOME and FOXDIR point into a temporary directory while this lives, so the
// registry reads only what a test writes there.
struct private_home {
    testsupport::temp_dir dir;
    private_home() {
        setenv("HOME", dir.path().c_str(), 1);
        setenv("FOXDIR", dir.file("system").c_str(), 1);
    }
    // The user's own settings of an application without a vendor.
    void write_settings(const std::string& app, const std::string& text) const;
};

// The loop's clock reads `now`; the wait records each time-out it is given
// (-1 for none) and answers from a script of events, else false.
struct loop_seams {
    static loop_seams* current;
    FXlong now = 1000000;
    std::vector<FXlong> waits;  // microseconds; -1: no time-out
    std::vector<GrEvent> events;
    loop_seams() {
        current = this;
        fxLoopClock = [] { return current->now; };
        fxLoopWait = [](GrEvent& ev, timeval* timeout) -> bool {
            current->waits.push_back(timeout ? FXlong(timeout->tv_sec) * 1000000 + timeout->tv_usec : -1);
            if (current->events.empty()) return false;
            ev = current->events.front();
            current->events.erase(current->events.begin());
            return true;
        };
    }
    ~loop_seams() {
        fxLoopClock = fxMonotonicMicroseconds;
        fxLoopWait = saved_wait;
        current = nullptr;
    }
    // The blocking waits only: polls have a zero time-out.
    std::vector<FXlong> blocking_waits() const {
        std::vector<FXlong> out;
        for (FXlong w : waits)
            if (w != 0) out.push_back(w);
        return out;
    }
    FXLoopWait saved_wait = fxLoopWait;
};

}  // namespace apptest
