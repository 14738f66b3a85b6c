// Lists a directory of 20,000 files in the file list and runs the event
// loop until the last row is refreshed, one row per pass; beside it find(1)
// prints the kind and name of every entry of the same directory, a lower
// bound for reading it. The rebuild (every row shown at once) and the whole
// refresh are timed apart. The list is shown on a stand-in 16-bit screen,
// so each refreshed row's repaint is part of the time.
#include "bench/support/big_dir.h"
#include "bench/support/median.h"
#include "bench/support/tk_screen.h"
#include "files/posix/posix_dir.h"
#include "graphics/events/gr_event.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXShell.h"
#include "views/FXQFileList.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RUNS = 5;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::string top = bench::make_big_dir("filelist", count);
    if (top.empty()) return 1;
    const std::string dir = top + "/big";

    std::unique_ptr<fbdev_standin> screen;
    if (!bench::open_standin_screen("16", 640, 480, screen)) return 1;
    FXApp app(u"bench");
    if (!app.openDisplay()) return 1;
    bench::load_ascii_face();
    app.create();
    posix_dir root(dir);
    FXQFileBrowser browser(&root, &app);
    FXShell shell(&app, 0, 0, 0, 640, 480);
    shell.create();
    shell.show();
    GrEvent ev;
    auto pass = [&] {
        if (app.getNextEvent(ev, FALSE)) app.dispatchEvent(ev);
    };
    std::vector<double> rebuildRuns, refreshRuns;
    long passes = 0;
    int shown = 0;
    for (int r = 0; r < RUNS; ++r) {
        auto* list = new FXQFileList(&shell, &browser, LAYOUT_EXPLICIT, 0, 0, 640, 480);
        list->create();
        list->show();
        auto t0 = std::chrono::steady_clock::now();
        list->propagateChanges(FXQFileBrowser::CHANGED_ALL);
        rebuildRuns.push_back(secondsSince(t0));
        shown = list->getNumItems();
        passes = 0;
        t0 = std::chrono::steady_clock::now();
        while (list->getQueueLength() > 0) {
            pass();
            ++passes;
        }
        refreshRuns.push_back(secondsSince(t0));
        list->destroy();
        delete list;
    }

    std::vector<double> findRuns;
    for (int r = 0; r < RUNS; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        std::string cmd = "find '" + dir + "' -maxdepth 1 -printf '%y %f\\n' >/dev/null";
        if (std::system(cmd.c_str()) != 0) return 1;
        findRuns.push_back(secondsSince(t0));
    }
    const double rebuild = bench::median(rebuildRuns), refresh = bench::median(refreshRuns),
                 find = bench::median(findRuns);
    std::printf("file-list: %d rows: rebuild %.3f s, refresh %.3f s in %ld passes (%.1f us per row), find %.3f s, "
                "(rebuild+refresh)/find %.2f\n",
                shown, rebuild, refresh, passes, shown ? refresh * 1e6 / shown : 0.0, find,
                find > 0 ? (rebuild + refresh) / find : 0.0);
    std::system(("rm -rf '" + top + "'").c_str());
    return shown == count ? 0 : 1;
}
