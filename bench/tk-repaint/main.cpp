// Repainting the demo screen, a dialog box with a text and two buttons on
// the desktop, 100 times on an 800 x 600 stand-in screen at 16 bits (the
// skinned look) and at 8 bits (the classic look). Prints the milliseconds
// per repaint; asserts nothing.
#include "bench/support/tk_screen.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXHorizontalFrame.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Builds the same dialog once per screen format, lets it come to rest with settle, then times
// rounds of damage_all followed by repaint(). Marking the windows is inside the timed part, so the
// figure includes the walk over the window tree.
constexpr int repaints = 100;

void damage_all(FXWindow* w) {
    // Only this window's own update depends on the test. The children are visited either way, so
    // the walk covers the whole tree below w.
    if (w->grWindow() && w->isMapped()) w->update();
    for (FXWindow* c = w->getFirst(); c; c = c->getNext()) damage_all(c);
}

void settle(FXApp& app) {
    // Handling events can give the GUI update new work and the reverse, so both are drained in
    // turn until a round finds neither. The limit ends the loop if every round keeps causing
    // another.
    for (int round = 0; round < 1000; ++round) {
        bool work = false;
        while (app.peekEvent()) {
            app.runOneEvent();
            work = true;
        }
        while (app.runGUIUpdateStep()) work = true;
        if (!work) break;
    }
}

}  // namespace

int main() {
    for (const char* layout : {"16", "8"}) {
        // Locals are destroyed in reverse order: the dialog first, then the application, and the
        // screen they draw on last.
        std::unique_ptr<fbdev_standin> screen;
        if (!bench::open_standin_screen(layout, 800, 600, screen)) return 1;
        bench::load_ascii_face();
        FXApp app(u"bench");
        if (!app.openDisplay()) return 1;
        app.create();
        FXDialogBox dialog(&app, u"Wipe the disk?", DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MENU, 0, 0, 320,
                           110, 10, 10, 10, 10, 4, 4);
        new FXLabel(&dialog, u"Every sector of disk 1 will be overwritten.", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* row = new FXHorizontalFrame(&dialog, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXButton(row, u"&Cancel", NULL, &dialog, FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
        new FXButton(row, u"&OK", NULL, &dialog, FXDialogBox::ID_ACCEPT, BUTTON_NORMAL | BUTTON_INITIAL | LAYOUT_RIGHT);
        dialog.create();
        dialog.show(PLACEMENT_SCREEN);
        // The work caused by create() and show() has to be finished before the clock starts, or it
        // would be charged to the first repaint.
        settle(app);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < repaints; ++i) {
            // Marked again on every turn, because a repaint uses up the damage and the next would
            // otherwise find nothing to draw.
            damage_all(app.getRootWindow());
            app.repaint();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("repaint of a dialog on the desktop, 800x600 at %s bits: %.3f ms per repaint\n", layout,
                    ms / repaints);
        // The dialog gives up its window while the application's own resources still exist, so
        // this order must stay.
        dialog.destroy();
        app.destroy();
    }
    return 0;
}
