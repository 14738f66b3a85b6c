#pragma once
// The layout check (toolkit/FXLayoutCheck.h) over what a program shows:
// every page record of its wizard, shown in turn whatever the road to it,
// and the dialogs a test puts up. Findings are kept with the page or
// dialog they were found on; the counts make one row of the check's table.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "framework/FXQDaApp.h"
#include "framework/FXQMessageBox.h"
#include "framework/FXQPendingDialog.h"
#include "framework/FXQWizardDialog.h"
#include "framework/about_box.h"
#include "framework/tests/modal_script.h"
#include "toolkit/FXDialogBox.h"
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

    // A dialog shown, laid out, checked and pictured, then hidden and
    // destroyed; its owner deletes it.
    void shownDialog(FXTopWindow* window, const std::string& what, const std::function<void()>& settle,
                     const std::function<void(const std::string&)>& shot) {
        window->create();
        window->show(PLACEMENT_SCREEN);
        settle();
        dialog(window, what);
        shot(what);
        window->hide();
        window->destroy();
    }

    // A dialog the test made, not modal: as shownDialog, then deleted.
    void ownDialog(FXTopWindow* window, const std::string& what, const std::function<void()>& settle,
                   const std::function<void(const std::string&)>& shot) {
        shownDialog(window, what, settle, shot);
        delete window;
        settle();
    }

    // The modal dialog a program's own call puts up, with its texts,
    // walked while its loop runs and then cancelled.
    void modalDialog(FXApp* app, const std::string& what, const std::function<void()>& call,
                     const std::function<void()>& settle, const std::function<void(const std::string&)>& shot) {
        bool seen = false;
        ModalScript script(app, [&](FXWindow* box) {
            seen = true;
            settle();
            dialog(box, what);
            shot(what);
            box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        script.arm();
        call();
        if (script.timer) script.disarm();
        EXPECT_TRUE(seen) << what << " showed no modal dialog";
        EXPECT_FALSE(script.missed) << what;
        settle();
    }

    // The about box a program's own call makes, with its texts, flags and
    // icon, walked in place of its modal run.
    void aboutBox(const std::function<void()>& showAbout, const std::function<void()>& settle,
                  const std::function<void(const std::string&)>& shot) {
        static layout_walk* walk;
        static const std::function<void()>* settling;
        static const std::function<void(const std::string&)>* picture;
        walk = this;
        settling = &settle;
        picture = &shot;
        const FXQAboutBoxRun before = aboutBoxRun;
        aboutBoxRun = [](FXQMessageBox* box, FXuint) -> FXuint {
            walk->shownDialog(box, "about", *settling, *picture);
            return 0;
        };
        showAbout();
        aboutBoxRun = before;
        settle();
    }

    // The pending-operations dialog as a run shows it (made, described,
    // shown and modal), taken down as the run's end takes it.
    void pendingDialog(FXQDaApp* app, const std::function<void()>& settle,
                       const std::function<void(const std::string&)>& shot) {
        struct access : FXQDaApp {
            static FXQPendingDialog* FXQDaApp::*member() { return &access::pendingDialog; }
        };
        FXQPendingDialog* pending = app->showPendingDialog(FALSE);
        ASSERT_NE(pending, nullptr);
        settle();
        dialog(pending, "pending");
        shot("pending");
        if (app->getModalWindow() == pending) app->endModal(pending);
        if (!(pending->getOptions() & FXQPendingDialog::CANCELLABLE)) app->endWaitCursor();
        pending->destroy();
        delete pending;
        app->*access::member() = nullptr;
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
