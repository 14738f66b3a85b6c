#pragma once
// The layout check (toolkit/FXLayoutCheck.h) over what a program shows:
// every page record of its wizard, shown in turn whatever the road to it,
// and the dialogs a test puts up. Findings are kept with the page or
// dialog they were found on; the counts make one row of the check's table.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "framework/FXQWizardDialog.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/FXLayoutCheck.h"

namespace fwtest {

struct layout_walk {
    std::string screen;  // "640x480", the row's name
    int pages = 0;
    int dialogs = 0;
    FXLayoutCounts counts;

    // Checks a window that is shown and laid out.
    void check(const FXWindow* window, const std::string& what) {
        const std::size_t before = counts.findings.size();
        fxCheckLayout(window, counts);
        for (std::size_t i = before; i < counts.findings.size(); ++i)
            counts.findings[i] = screen + " " + what + ": " + counts.findings[i];
    }

    void dialog(const FXWindow* window, const std::string& what) {
        ++dialogs;
        check(window, what);
    }

    // A dialog the test made, not modal: created, shown, laid out, checked
    // and pictured, then hidden, destroyed and deleted.
    void ownDialog(FXTopWindow* window, const std::string& what, const std::function<void()>& settle,
                   const std::function<void(const std::string&)>& shot) {
        window->create();
        window->show(PLACEMENT_SCREEN);
        settle();
        dialog(window, what);
        shot(what);
        window->hide();
        window->destroy();
        delete window;
        settle();
    }

    // Shows every page of the wizard (oldest record first), lets `settle`
    // lay it out and paint it, checks the wizard and hands the page's name
    // to `shot` for its picture; `before`, when given, prepares the
    // wizard's data for a page as the road to it would.
    void wizardPages(FXQWizardDialog* wizard, const std::function<void()>& settle,
                     const std::function<void(const std::string&)>& shot,
                     const std::function<void(FXint)>& before = {}) {
        const auto records = wizard->getPages();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            const FXint key = (*it)->key;
            if (before) before(key);
            wizard->showPage(key);
            settle();
            ++pages;
            const std::string name = "page" + std::to_string(key);
            check(wizard, name);
            shot(name);
        }
    }

    // The row of the table, and every finding, on stdout.
    void report() const {
        std::printf("LAYOUT %s: %d pages, %d dialogs, %d windows, %zu findings\n", screen.c_str(), pages, dialogs,
                    counts.windows, counts.findings.size());
        for (const std::string& f : counts.findings) std::printf("  %s\n", f.c_str());
        std::fflush(stdout);
    }
};

// The screen sizes every layout is checked at.
struct screen_size {
    FXint width, height;
};
inline const screen_size layout_sizes[] = {{640, 480}, {800, 600}, {1280, 800}};

inline std::string size_name(const screen_size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace fwtest
