// The disk list over the disks of the computer and, under it, the partition
// list of every disk's areas grouped by disk, both in the details style,
// with the first partition selected in the focused partition list.
#include <string>

#include "framework/FXQHeader.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "tools/viewdemo/demo_views.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaDiskList.h"
#include "views/FXQDaPartitionList.h"
#include "views/FXQIconGroup.h"

namespace {

// build_list_view fills both pointers and describe_list_view reads them, so they must run in that
// order; finish_list_view only drops the pointers and deletes nothing.
FXQDaDiskList* g_disks = nullptr;
FXQDaPartitionList* g_areas = nullptr;

// A point of the list's contents in the list window's coordinates.
FXQPoint in_window(FXQIconList* list, FXQTerminal* t) {
    FXQPoint p;
    t->toWindow(p);
    list->toViewport(p);
    return p;
}

// Lists the shown columns first, then each group's caption rule and rows. `rows` names the lines:
// "disk" gives "disk-column", "disk-rule" and plain "disk".
void describe_list(const demo_scene& scene, FXQIconList* list, const char* rows) {
    FXQHeader* header = list->getHeader();
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        if (!header->isColumnShown(i)) continue;
        // `i` is a position in the header, but getColumnOffset takes the column's id, which is
        // also listed as the KIND.
        scene.list((std::string(rows) + "-column").c_str(), header->getColumn(i)->id, list,
                   list->getColumnOffset(header->getColumn(i)->id), header->getY(),
                   header->getColumnWidth(i), header->getHeight(), 0, "");
    }
    for (FXQTerminal* t : list->getRootContainer()->getChildren()) {
        // This cast and the one for the rows are unchecked: the root's children must be groups and
        // a group's children view items.
        auto* group = static_cast<FXQIconGroup*>(t);
        if (!group->getCaption().isEmpty()) {
            // The rule under the caption starts in its first colour.
            const FXQPoint p = in_window(list, group);
            // A group at y 20 with a caption font 13 high has its rule at 20 + 13 + 4 = 37.
            const FXint ruleY = p.y + list->getCaptionFont()->getFontHeight() + 4;
            scene.list((std::string(rows) + "-rule").c_str(), 0, list, p.x, ruleY, FXQIconGroup::RULE_LENGTH, 1,
                       FXQIconGroup::ruleColor(0, list->getColor(FXQIconList::COLOR_BACK)), "");
        }
        for (FXQTerminal* r : group->getChildren()) {
            auto* row = static_cast<FXQBrowserViewItem*>(r);
            const FXQPoint p = in_window(list, row);
            // A row both selected and under the cursor gets "sc"; one that is neither stays empty,
            // which scene.list prints as a dash.
            std::string flags;
            if (list->isSelected(row)) flags += 's';
            if (list->getCursorItem() == row) flags += 'c';
            const FXColor colour = list->isSelected(row) ? list->getColor(FXQIconList::COLOR_SELBACK_FOCUS)
                                                         : list->getColor(FXQIconList::COLOR_BACK);
            scene.list(rows, row->item->getKind(), list, p.x, p.y, row->width, row->height, colour, flags);
        }
    }
}

}  // namespace

void build_list_view(demo_scene& scene) {
    auto* frame = new FXVerticalFrame(scene.shell, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8);
    g_disks = new FXQDaDiskList(frame, scene.browser, LAYOUT_FILL_X);
    g_areas = new FXQDaPartitionList(frame, scene.browser, PARTITIONLIST_ALL_LEVELS | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    scene.place(frame);
    FXQBrowserViewItem* first = nullptr;
    // Takes the first row whose kind is DA_PRIMARY or higher; rows of lower kinds are passed over.
    for (FXQViewPosition p = g_areas->first(); !p.atEnd && !first; p = g_areas->next(p))
        if (p.viewItem()->item->getKind() >= DA_PRIMARY) first = p.viewItem();
    // With no such row the view stays as placed, with no selection or cursor set here, and can
    // still be described.
    if (!first) return;
    scene.browser->activateItem(first->item, 0, TRUE);
    g_areas->setCursorItem(first);
    g_areas->setFocus();
    g_areas->handle(scene.app, FXSEL(SEL_FOCUSIN, 0), nullptr);
    // place() settled the loop before the selection, cursor and focus changed, so it runs again
    // for the work they caused.
    scene.settle(*scene.app);
}

void describe_list_view(const demo_scene& scene) {
    describe_list(scene, g_disks, "disk");
    describe_list(scene, g_areas, "area");
}

void finish_list_view(demo_scene&) {
    g_disks = nullptr;
    g_areas = nullptr;
}
