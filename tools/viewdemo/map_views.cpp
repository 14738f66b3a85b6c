// The disk map over every disk, with the first partition of the first disk
// selected, under the cursor and focused; and the colour controls of the
// four partition kinds.
#include <string>

#include "toolkit/FXApp.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "tools/viewdemo/demo_views.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaColorControl.h"
#include "views/FXQDaGraphView.h"

namespace {

FXQDaGraphView* g_map = nullptr;
FXQDaColorControl* g_controls[4] = {};

template <class Visit>
void each_cell(FXQDaGraphView* map, Visit visit) {
    for (FXQTerminal* line : map->getRootContainer()->getChildren())
        for (FXQTerminal* cell : static_cast<FXQDaGraphViewLine*>(line)->getChildren())
            visit(static_cast<FXQDaGraphViewItem*>(cell));
}

}  // namespace

void build_map_view(demo_scene& scene) {
    g_map = new FXQDaGraphView(scene.shell, scene.browser, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    scene.place(g_map);
    // The first partition of the first disk becomes the browser's current
    // item and the map's cursor, with the focus on the map.
    FXQDaGraphViewItem* first = nullptr;
    each_cell(g_map, [&](FXQDaGraphViewItem* c) {
        if (!first && c->item->getKind() >= DA_PRIMARY) first = c;
    });
    if (!first) return;
    scene.browser->activateItem(first->item, 0, TRUE);
    g_map->setCursorItem(first);
    g_map->setFocus();
    g_map->handle(scene.app, FXSEL(SEL_FOCUSIN, 0), nullptr);
    scene.settle(*scene.app);
}

void describe_map_view(const demo_scene& scene) {
    each_cell(g_map, [&](FXQDaGraphViewItem* c) {
        FXQPoint p;
        c->toWindow(p);
        g_map->toViewport(p);
        std::string flags;
        if (scene.browser->isItemSelected(c->item)) flags += 's';
        if (g_map->getCursorItem() == c) flags += 'c';
        scene.list("cell", c->item->getKind(), g_map, p.x, p.y, c->width, c->height, c->color, flags);
    });
}

void finish_map_view(demo_scene&) { g_map = nullptr; }

void build_colour_view(demo_scene& scene) {
    auto* frame = new FXVerticalFrame(scene.shell, LAYOUT_FILL_X);
    for (int kind = 0; kind < 4; ++kind)
        g_controls[kind] = new FXQDaColorControl(frame, scene.browser, kind, LAYOUT_FILL_X);
    scene.place(frame);
}

void describe_colour_view(const demo_scene& scene) {
    for (int kind = 0; kind < 4; ++kind) {
        FXColorWell* well = g_controls[kind]->getWell();
        scene.list("well", kind, well, 0, 0, well->getWidth(), well->getHeight(), well->getRGBA(), "");
    }
}
