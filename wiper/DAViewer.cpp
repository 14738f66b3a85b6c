/*
 * Shows the disks as a clickable map and opens the sector editor on the area that was clicked. The
 * constructor points the map's messages at the dialog, so a click reaches onClicked, which has
 * areaOf turn the item into a disk, first sector and count and passes them to runEditor. The
 * application's model hooks are out while the editor runs, so the two hook calls must stay paired.
 */
#include "wiper/DAViewer.h"

#include <algorithm>
#include <cstring>

#include "diskmodel/diskmodel.h"
#include "framework/FXQDaApp.h"
#include "framework/FXQTextView.h"
#include "framework/display_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQDaGraphView.h"
#include "wiper/wiper_sve_window.h"
#include "wiper/wiper_wizard_texts.h"

FXDEFMAP(DAViewer) DAViewerMap[] = {
    FXMAPFUNC(SEL_CLICKED, DAViewer::ID_MAP, DAViewer::onClicked),
};

FXIMPLEMENT(DAViewer, FXDialogBox, DAViewerMap, ARRAYNUMBER(DAViewerMap))

namespace {

constexpr FXuint kViewerOptions = 0x320300;
constexpr FXuint kColumnWidth = 400;
constexpr FXuint kEditorOptions = 0xfe0000;
constexpr FXint kEditorHeight = 450;
constexpr FXuint kCloseButtonOptions = 0x4106004;
constexpr FXuint kSelectSingle = 1;

FXIcon* namedPicture(FXApp* app, const char* name) {
    return app->createIcon(name, FXuint(std::strlen(name)), IMAGE_ALPHA, 0, TRUE);
}

}  // namespace

DAViewer::DAViewer(FXWindow* owner)
    : FXDialogBox(owner, displayString(wiper_text::viewer_title), kViewerOptions, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    browser = new FXQDaBrowser(getApp(), this, ID_BROWSER);
    browser->setSelectionMode(kSelectSingle);
    auto* body = new FXHorizontalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    panel = new FXVerticalFrame(body, 0x3c00, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(panel, FXWString(), namedPicture(getApp(), "banner.png"), 0, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(panel, FXWString(), namedPicture(getApp(), "quenmar.png"), 0, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* column = new FXVerticalFrame(body, 0x900, 0, 0, kColumnWidth, 0, 0, 0, 0, 0, 4, 4);
    auto* text = new FXQTextView(column, nullptr, 0, 0x100400);
    text->setText(displayString(wiper_text::viewer_text));
    auto* mapFrame = new FXVerticalFrame(column, 0x8c00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* map = new FXQDaGraphView(mapFrame, browser, 0xc00);
    map->setTarget(this);
    map->setSelector(ID_MAP);
    new FXButton(column, displayString(wiper_text::viewer_close), nullptr, this, ID_ACCEPT, kCloseButtonOptions, 0, 0,
                 0, 0, 25, 25, 2, 2);
}

DAViewer::~DAViewer() {
    // The browser is made on the application, not as a child of this window, so the dialog deletes
    // it itself.
    delete browser;
    browser = nullptr;
}

// Colours the panel and its direct children one by one; a child added later keeps its own colour
// until this is called again.
void DAViewer::setPanelColor(FXColor color) {
    panel->setBackColor(color);
    for (FXWindow* w = panel->getFirst(); w; w = w->getNext()) w->setBackColor(color);
}

bool DAViewer::areaOf(const FXQDaBrowserItem* item, viewer_area& area) {
    if (!item) return false;
    if (item->kind == DA_DISK) {
        const auto* disk = static_cast<const FXQDaDisk*>(item);
        // The size is asked of the model's current disk, so the disk is selected first, and it
        // stays selected after the return.
        model_set(api_cur_disk, disk->disk);
        const std::uint64_t sectors = model_get(api_disk_size1) + 1;
        area.disk = std::int32_t(disk->disk);
        area.first = 0;
        // An answer of 999 gives 1000 sectors, 0 to 999. The minimum is taken in 64 bits before
        // narrowing: 0x100000005 sectors become 0xFFFFFFFF, where a bare cast would leave 5.
        area.count = std::uint32_t(std::min<std::uint64_t>(sectors, kMostSectors));
        return true;
    }
    // Relies on the order of the kinds: whatever lies above DA_HOLDER is cast to FXQDaHolder, so a
    // new kind placed there must derive from it. Kinds that match neither test leave area
    // untouched.
    if (item->kind > DA_HOLDER) {
        const auto* holder = static_cast<const FXQDaHolder*>(item);
        area.disk = std::int32_t(holder->disk);
        area.first = holder->start;
        area.count = holder->size;
        return true;
    }
    return false;
}

FXint DAViewer::onClicked(FXObject*, FXSelector, void* ptr) {
    auto* viewItem = static_cast<FXQBrowserViewItem*>(ptr);
    if (!viewItem) return 0;
    viewer_area area;
    // An item without an area ends the click here, before the hooks or the window are touched.
    if (!areaOf(static_cast<const FXQDaBrowserItem*>(viewItem->item), area)) return 0;
    auto* app = dynamic_cast<FXQDaApp*>(getApp());
    // The editor reads the disk with the model's own answers to its
    // questions, not the wizard's progress windows.
    if (app) app->restoreHooks();
    hide();
    runEditor(area);
    show();
    if (app) app->installHooks();
    return 0;
}

void DAViewer::runEditor(const viewer_area& area) {
    auto* editor = new wiper_sve_window(this, area.disk, area.first, area.count, area.first, 0, kEditorOptions, 0, 0,
                                        0, kEditorHeight);
    editor->execute(PLACEMENT_SCREEN);
    delete editor;
}
