// A full GUI-update walk over 2,000 windows (the root, 20 shells of 4
// composites of up to 24 windows, all windowless so each is sent its update
// without a screen),
// and the input latency while a walk runs: the loop visits one window per
// pass and polls input only when the walk has ended, so an event that
// arrives at the start of a walk waits for all of it.
#include "bench/support/median.h"
#include "graphics/events/gr_event.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int SHELLS = 20;
constexpr int BOXES = 4;
constexpr int LEAVES = 24;
constexpr int RUNS = 9;
constexpr int WINDOWS = 2000;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool inputWaiting = false;

// The poll answers one key event when a test put one in.
bool poll(GrEvent& ev, timeval*) {
    if (!inputWaiting) return false;
    inputWaiting = false;
    ev = GrEvent{};
    return true;
}

}  // namespace

int main() {
    fxLoopWait = poll;
    FXApp app(u"bench");
    int windows = 1;  // the root
    for (int s = 0; s < SHELLS; ++s) {
        auto* shell = new FXShell(&app, 0, 0, 0, 200, 200);
        shell->setWindowless();
        ++windows;
        for (int b = 0; b < BOXES; ++b) {
            auto* box = new FXComposite(shell, LAYOUT_EXPLICIT, 0, b * 40, 200, 40);
            box->setWindowless();
            ++windows;
            for (int l = 0; l < LEAVES && windows < WINDOWS; ++l) {
                auto* leaf = new FXWindow(box, LAYOUT_EXPLICIT, l * 8, 0, 8, 8);
                leaf->setWindowless();
                ++windows;
            }
        }
    }
    std::vector<double> walkRuns, latencyRuns;
    long passes = 0;
    GrEvent ev;
    for (int r = 0; r < RUNS; ++r) {
        app.refresh();
        passes = 0;
        auto t0 = std::chrono::steady_clock::now();
        while (app.runGUIUpdateStep()) ++passes;
        walkRuns.push_back(secondsSince(t0));

        // An event arrives as a walk starts: count the time until the loop
        // hands it over.
        app.refresh();
        inputWaiting = true;
        t0 = std::chrono::steady_clock::now();
        while (!app.getNextEvent(ev, FALSE)) {
        }
        latencyRuns.push_back(secondsSince(t0));
    }
    const double walk = bench::median(walkRuns);
    const double latency = bench::median(latencyRuns);
    std::printf(
        "tk_walk: %d windows: full GUI-update walk %ld passes in %.3f ms (%.1f ns/window); "
        "input latency while a walk runs %.3f ms\n",
        windows, passes, walk * 1e3, walk * 1e9 / windows, latency * 1e3);
    return 0;
}
