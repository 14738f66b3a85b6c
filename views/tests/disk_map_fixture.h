#pragma once
// A disk map's world for the tests: disk images made at run time, the model
// over them, the headless screen with the programs' font, a shell of
// 800 x 600 at the screen's origin, disk browsers and graph views on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/tests/framework_test_messages.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserIterator.h"
#include "views/FXQDaGraphView.h"
#include "views/tests/disk_images.h"

namespace disk_map {

using disk_images::str;

// Collects the strings sent to it as (SEL_COMMAND, 20).
class tip_catcher : public FXObject {
public:
    std::vector<std::string> tips;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (sel == FXSEL(SEL_COMMAND, 20) && ptr) tips.push_back(str(*static_cast<FXWString*>(ptr)));
        return 1;
    }
};

struct world {
    test_message_table messages{scourwell_messages, {{319, u"Disk {0}"}}};
    std::unique_ptr<disk_images::model_on_images> model;
    std::unique_ptr<tktest::headless_app> h;
    std::vector<std::unique_ptr<FXQDaBrowser>> browsers;
    std::unique_ptr<FXShell> shell;
    std::vector<FXWindow*> windows;

    world(const std::vector<std::string>& images, const std::string& layout = "16", bool mouse = false) {
        FXQDaGraphDiskItem::resetWidestCell();
        model = std::make_unique<disk_images::model_on_images>(images);
        tktest::use_shipped_font();
        tktest::headless_options o;
        o.layout = layout;
        o.width = 800;
        o.height = 600;
        o.mouse = mouse;
        h = std::make_unique<tktest::headless_app>(o);
        shell = std::make_unique<FXShell>(&h->app(), 0, 0, 0, 800, 600);
        shell->setBackColor(h->app().getBaseColor());
        tktest::bring_up(*shell);
        browsers.push_back(std::make_unique<FXQDaBrowser>(&h->app(), nullptr, 0));
    }
    ~world() {
        for (FXWindow* w : windows) {
            w->destroy();
            delete w;
        }
        shell.reset();
        browsers.clear();
        h.reset();
    }

    FXQDaBrowser* browser(std::size_t i = 0) {
        while (browsers.size() <= i) browsers.push_back(std::make_unique<FXQDaBrowser>(&h->app(), nullptr, 0));
        return browsers[i].get();
    }

    template <class W>
    W* place(W* w, FXint x, FXint y, FXint width, FXint height) {
        windows.push_back(w);
        tktest::settle(*h, *shell, *w);
        w->position(x, y, width, height);
        pump();
        return w;
    }

    FXQDaGraphView* view(FXint x, FXint y, FXint w, FXint hgt, FXuint opts = 0, std::size_t b = 0) {
        return place(new FXQDaGraphView(shell.get(), browser(b), opts), x, y, w, hgt);
    }

    // Notices delivered, repaints done.
    void pump() {
        h->run_until_idle();
        h->app().refresh();
        h->finish_walk();
        h->run_until_idle();
    }

    std::uint32_t pixel(FXint x, FXint y) { return grtest::screen_pixel(h->screen(), std::uint32_t(x), std::uint32_t(y)); }
};

// The lines of a view and their cells.
inline std::vector<FXQDaGraphViewLine*> lines(FXQDaGraphView* v) {
    std::vector<FXQDaGraphViewLine*> out;
    for (FXQTerminal* t : v->getRootContainer()->getChildren()) out.push_back(static_cast<FXQDaGraphViewLine*>(t));
    return out;
}

inline std::vector<FXQDaGraphViewItem*> cells(FXQDaGraphViewLine* line) {
    std::vector<FXQDaGraphViewItem*> out;
    for (FXQTerminal* t : line->getChildren()) out.push_back(static_cast<FXQDaGraphViewItem*>(t));
    return out;
}

inline FXQDaHolder* holder_of(FXQDaGraphViewItem* cell) { return static_cast<FXQDaHolder*>(cell->item); }

// The first box of the view whose holder satisfies the test.
template <class Test>
FXQDaGraphViewItem* find_box(FXQDaGraphView* v, Test test) {
    for (FXQDaGraphViewLine* l : lines(v))
        for (FXQDaGraphViewItem* c : cells(l))
            if (c->item->getKind() > DA_EXTENDED && test(holder_of(c))) return c;
    return nullptr;
}

// A cell's top-left corner on the screen (views at the shell's origin).
inline FXQPoint screen_of(FXQDaGraphView* v, FXQTerminal* cell) {
    FXQPoint p;
    cell->toWindow(p);
    v->toViewport(p);
    p.x += v->getX();
    p.y += v->getY();
    return p;
}

// 0xAABBGGRR as the screen's 0x00BBGGRR.
inline std::uint32_t rgb(FXColor c) { return c & 0x00ffffffu; }

}  // namespace disk_map
