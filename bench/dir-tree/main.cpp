// Opens a directory of 20,000 files in the directory tree (files listed)
// and runs the event loop until the last item is refreshed, one item per
// pass; beside it find(1) lists the same directory. The opening itself
// (every entry shown at once), the whole refresh, and closing the directory
// again while every item still waits are timed apart. The
// tree is shown on a stand-in 16-bit screen, so each refreshed row's
// repaint is part of the time.
#include "bench/support/big_dir.h"
#include "bench/support/median.h"
#include "bench/support/tk_screen.h"
#include "files/posix/posix_dir.h"
#include "graphics/events/gr_event.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXShell.h"
#include "views/FXQDirTreeList.h"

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

class Tree : public FXQDirTreeList {
public:
    using FXQDirTreeList::FXQDirTreeList;
    bool refreshing() const { return !refreshQueue.empty(); }
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::string top = bench::make_big_dir("dirtree", count);
    if (top.empty()) return 1;
    const std::string dir = top + "/big";

    std::unique_ptr<fbdev_standin> screen;
    if (!bench::open_standin_screen("16", 640, 480, screen)) return 1;
    FXApp app(u"bench");
    if (!app.openDisplay()) return 1;
    bench::load_ascii_face();
    app.create();
    posix_dir root(top);
    FXQFileBrowser browser(&root, &app);
    FXShell shell(&app, 0, 0, 0, 640, 480);
    shell.create();
    shell.show();
    GrEvent ev;
    // One pass of the loop, handing over what it brings.
    auto pass = [&] {
        if (app.getNextEvent(ev, FALSE)) app.dispatchEvent(ev);
    };
    std::vector<double> openRuns, refreshRuns, closeRuns;
    long passes = 0;
    int shown = 0;
    for (int r = 0; r < RUNS; ++r) {
        auto* tree = new Tree(&shell, &browser, DIRTREE_SHOWFILES | TREELIST_BROWSESELECT | LAYOUT_EXPLICIT, 0, 0,
                              640, 480);
        tree->create();
        tree->show();
        tree->propagateChanges(FXQFileBrowser::CHANGED_ALL);
        while (tree->refreshing()) pass();
        FXTreeItem* big = tree->getRootItem() ? tree->getRootItem()->getFirst() : nullptr;
        if (!big) {
            std::fprintf(stderr, "dir-tree: the directory is not listed\n");
            return 1;
        }
        auto t0 = std::chrono::steady_clock::now();
        tree->expandTree(big, TRUE);
        openRuns.push_back(secondsSince(t0));
        shown = big->getNumChildren();
        passes = 0;
        t0 = std::chrono::steady_clock::now();
        while (tree->refreshing()) {
            pass();
            ++passes;
        }
        refreshRuns.push_back(secondsSince(t0));
        // Opened again and closed at once, while every item waits.
        tree->collapseTree(big, TRUE);
        tree->expandTree(big, TRUE);
        t0 = std::chrono::steady_clock::now();
        tree->collapseTree(big, TRUE);
        closeRuns.push_back(secondsSince(t0));
        if (tree->refreshing()) return 1;
        tree->destroy();
        delete tree;
    }

    std::vector<double> findRuns;
    for (int r = 0; r < RUNS; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        std::string cmd = "find '" + dir + "' -maxdepth 1 >/dev/null";
        if (std::system(cmd.c_str()) != 0) return 1;
        findRuns.push_back(secondsSince(t0));
    }
    const double open = bench::median(openRuns), refresh = bench::median(refreshRuns), find = bench::median(findRuns),
                 close = bench::median(closeRuns);
    std::printf("dir-tree: %d entries shown: opening %.3f s, refresh %.3f s in %ld passes (%.1f us per item), "
                "closing before the refresh %.3f s, find %.3f s, opening/find %.2f\n",
                shown, open, refresh, passes, shown ? refresh * 1e6 / shown : 0.0, close, find,
                find > 0 ? open / find : 0.0);
    std::system(("rm -rf '" + top + "'").c_str());
    return shown == count ? 0 : 1;
}
