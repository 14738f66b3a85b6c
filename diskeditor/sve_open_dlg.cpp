/*
 * Lets the user pick an area on a disk map and opens it in an editor window, or reopens the place
 * saved in the registry. Selection notices from the browser fill in the disk, first sector and
 * sector count, and the open command passes these to sve_open_editor_window. The dialog adds
 * itself to the editor's count of open dialogs while being built and takes itself off when hidden,
 * closed or destroyed. Closing reads that count together with the number of editor windows to
 * decide whether the program or modal loop ends.
 */
#include "diskeditor/sve_open_dlg.h"

#include <unicode/fmtable.h>

#include "diskeditor/fx_sve_window.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_pictures.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_texts.h"
#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaGraphView.h"

// Cancel and the title bar's close share one handler, and a double click on the map does the same
// as OK.
FXDEFMAP(sve_open_dlg) sve_open_dlgMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, sve_open_dlg::onClose),
    FXMAPFUNC(SEL_COMMAND, sve_open_dlg::ID_HELP, sve_open_dlg::onCmdHelp),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, sve_open_dlg::onCmdOpen),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, sve_open_dlg::onClose),
    FXMAPFUNC(SEL_CHANGED, sve_open_dlg::ID_SELECTION, sve_open_dlg::onSelectionChanged),
    FXMAPFUNC(SEL_DOUBLECLICKED, sve_open_dlg::ID_DISK_MAP, sve_open_dlg::onCmdOpen),
};

FXIMPLEMENT(sve_open_dlg, FXDialogBox, sve_open_dlgMap, ARRAYNUMBER(sve_open_dlgMap))

namespace {

constexpr uint32_t msg_title = 979;
constexpr uint32_t msg_choose = 161;
constexpr uint32_t msg_ok = 106;
constexpr uint32_t msg_cancel = 80;
constexpr uint32_t msg_help = 97;
constexpr FXint dialog_width = 600;
constexpr FXint most_height = 350;
constexpr FXint editor_height = 400;
constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER | LAYOUT_FIX_WIDTH;

FXIcon* window_mini_icon(FXApp* app) {
    return new FXPNGIcon(app, sve_picture_bytes(picture_window), sve_picture_length(picture_window), 0, 0x8, 1, 1);
}

FXWString dialog_title(const sve_editor& editor) {
    const icu::Formattable base[1] = {icu::Formattable(window_title_base(editor, false))};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(icu::UnicodeString(sve_text(msg_title)), base, 1, out, status);
    return FXWString(out);
}

// Creates the window and shows it centred, or where its saved geometry
// puts it.
void show_window(fx_sve_window* window, bool restored) {
    // The window must be created before it can be shown. A restored one is shown without a
    // placement hint, which leaves its saved position in force.
    window->create();
    window->show(restored ? 0u : FXuint(PLACEMENT_SCREEN));
}

}  // namespace

sve_open_dlg::sve_open_dlg(sve_editor& editor)
    : FXDialogBox(editor.app, FXWString(), dialog_options | DECOR_RESIZE, 0, 0, dialog_width, 0, 0, 0, 0, 0,
                  0, 0),
      editor(&editor),
      miniIcon(window_mini_icon(editor.app)) {
    setMiniIcon(miniIcon);
    build();
}

// Unlike the dialog without an owner, this one cannot be resized and has no icon of its own, so
// miniIcon stays null and deleting it does nothing.
sve_open_dlg::sve_open_dlg(FXWindow* owner, sve_editor& editor)
    : FXDialogBox(owner, FXWString(), dialog_options, 0, 0, dialog_width, 0, 0, 0, 0, 0, 0, 4),
      editor(&editor) {
    build();
}

sve_open_dlg::~sve_open_dlg() {
    // Gives the count back when the dialog is destroyed without having been hidden; after hide the
    // flag is false and nothing is taken twice.
    if (counted && editor->open_dialogs > 0) --editor->open_dialogs;
    delete browser;
    delete miniIcon;
}

void sve_open_dlg::build() {
    ++editor->open_dialogs;
    counted = true;
    setTitle(dialog_title(*editor));

    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(frame, FXWString(sve_text(msg_choose)), nullptr, ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X, 0,
                0, 0, 0, 2, 2, 2, 2);
    auto* mapFrame =
        new FXVerticalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The browser gets the application, not a parent window, so the destructor deletes it
    // explicitly. Its notices come to this dialog under ID_SELECTION.
    browser = new FXQDaBrowser(getApp(), this, ID_SELECTION);
    browser->setSelectionMode(BROWSER_BROWSESELECT);
    diskMap = new FXQDaGraphView(mapFrame, browser, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    diskMap->setTarget(this);
    diskMap->setSelector(ID_DISK_MAP);

    auto* buttons =
        new FXHorizontalFrame(frame, PACK_UNIFORM_WIDTH | LAYOUT_BOTTOM | LAYOUT_RIGHT, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    okButton = make_button(buttons, sve_text(msg_ok), this, ID_ACCEPT, BUTTON_NORMAL | BUTTON_DEFAULT);
    make_button(buttons, sve_text(msg_cancel), this, ID_CANCEL, BUTTON_NORMAL);
    make_button(buttons, sve_text(msg_help), this, ID_HELP, BUTTON_NORMAL);
    // Runs the selection handler once without an item. That leaves the chosen area alone and just
    // sets the OK button to match the selection, so it starts disabled when nothing is selected.
    handle(this, FXSEL(SEL_CHANGED, ID_SELECTION), nullptr);
}

void sve_open_dlg::create() {
    propagateChanges(~FXuint(0));
    FXDialogBox::create();
}

FXint sve_open_dlg::getDefaultHeight(FXint width) {
    const FXint height = FXDialogBox::getDefaultHeight(width);
    // Caps the natural height at 350: a layout asking for 500 gets 350, one asking for 200 keeps
    // 200.
    return height < most_height ? height : most_height;
}

void sve_open_dlg::hide() {
    // Once for every time the dialog was shown, and never below none: close
    // all may have set the count to none while the dialog stood.
    if (counted) {
        counted = false;
        if (editor->open_dialogs > 0) --editor->open_dialogs;
    }
    FXDialogBox::hide();
}

FXint sve_open_dlg::onSelectionChanged(FXObject*, FXSelector, void* data) {
    // The notice carries an FXQBrowserItem pointer as void*, so it must be cast back to that type
    // before going down to the derived item.
    const auto* item = static_cast<const FXQDaBrowserItem*>(static_cast<FXQBrowserItem*>(data));
    // A notice for an item that is no longer selected leaves the earlier choice in place.
    if (item && browser->isItemSelected(item)) {
        if (item->kind == DA_DISK) {
            const auto* disk = static_cast<const FXQDaDisk*>(item);
            const uint32_t number = disk->disk;
            // Each addition comes back here as a partition or free area,
            // never as a disk, so the walk does not repeat.
            FXQBrowser::iterator* it = browser->createIterator(item);
            for (; it && it->isValid(); it->next()) {
                FXQBrowserItemSet& selection = const_cast<FXQBrowserItemSet&>(browser->getSelection());
                selection.add(it->current(), TRUE);
            }
            delete it;
            // Set after the walk, because the notices for the added parts run this same handler
            // and overwrite the fields with a single part. The whole disk has to be written last.
            diskNumber = number;
            da_set(api_cur_disk, number);
            firstSector = 0;
            // api_disk_size1 answers for the disk just made current and holds its last sector
            // number, so the count is one more: a last sector of 999 gives 1000 sectors.
            sectorCount = da_get(api_disk_size1) + 1;
            chosen = true;
        } else if (item->kind >= DA_UNSUPPORTED) {
            // Partitions and free areas carry their own disk, start and size, so no disk query is
            // needed.
            const auto* holder = static_cast<const FXQDaHolder*>(item);
            diskNumber = holder->disk;
            firstSector = holder->start;
            sectorCount = holder->size;
            chosen = true;
        }
    }
    // The button is made after the browser and the map, so a notice that arrives while the dialog
    // is being built finds none.
    if (okButton) {
        if (browser->getSelection().size() != 0)
            okButton->enable();
        else
            okButton->disable();
    }
    return 0;
}

FXint sve_open_dlg::onCmdOpen(FXObject*, FXSelector, void*) {
    // Before any disk, partition or free area was chosen there is no area
    // to open.
    if (!chosen) return 1;
    // Hiding takes this dialog off the count; from here on the new window stands for the editor.
    hide();
    show_window(sve_open_editor_window(*editor, diskNumber, firstSector, sectorCount, firstSector, 0), false);
    return 1;
}

FXint sve_open_dlg::onClose(FXObject*, FXSelector, void*) {
    // Has to come before the test below, which would otherwise still count this dialog and find
    // the editor in use.
    hide();
    destroy();
    if (editor->open_dialogs == 0 && fx_sve_window::openWindows() == 0) {
        // A standalone editor ends the application. Otherwise, also when no permissions are set,
        // just the modal loop stops and the host program goes on.
        if (editor->permissions && editor->permissions->isStandalone())
            getApp()->exit(0);
        else
            getApp()->stopModal(this, 1);
    }
    return 1;
}

FXint sve_open_dlg::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, help_open);
    return 1;
}

sve_open_dlg* sve_show_open_dialog(sve_editor& editor) {
    auto* dialog = new sve_open_dlg(editor);
    dialog->create();
    dialog->show(PLACEMENT_SCREEN);
    return dialog;
}

fx_sve_window* sve_open_editor_window(sve_editor& editor, uint32_t disk_number, uint32_t first,
                                      uint64_t count, uint32_t sector, uint32_t offset) {
    auto* window = new fx_sve_window(editor.app, int32_t(disk_number), first, count, sector, offset,
                                     DECOR_ALL, 0, 0, 0, editor_height);
    window->setStateKey(u"MAIN");
    return window;
}

bool sve_reopen_last(sve_editor& editor) {
    if (!editor.app || !editor.app->getRegistry()) return false;
    FXRegistry& reg = editor.app->reg();
    // Default for a missing entry, chosen to fail the checks below: as a disk it exceeds the
    // number of disks, and as an offset it exceeds the sector size. A missing count reads as 0 and
    // is refused as well.
    constexpr FXuint none = 0xFFFFFFFFu;
    const uint32_t disk = reg.readUnsignedEntry(u"SWITCHER", u"DiskNum", none);
    const uint32_t first = reg.readUnsignedEntry(u"SWITCHER", u"FirstSector", none);
    const uint32_t count = reg.readUnsignedEntry(u"SWITCHER", u"SectorsCnt", 0);
    const uint32_t sector = reg.readUnsignedEntry(u"SWITCHER", u"Sector", none);
    const uint32_t pos = reg.readUnsignedEntry(u"SWITCHER", u"Pos", none);

    // Disk positions in a computer count from 1, as the switcher saved it.
    da_set(api_computer_local, 0);
    if (disk == 0 || uint64_t(disk) > da_get(api_disks)) return false;
    // Selecting by position comes first; api_cur_disk then gives the disk's own number, with 0
    // meaning there is none. The size queries below refer to this selection.
    da_set(api_disk_num, disk);
    if (da_get(api_cur_disk) == 0) return false;
    const uint64_t last = da_get(api_disk_size1);
    // Added in 64 bits so the end cannot wrap: first 0xFFFFFFFF with count 2 would become 1 in 32
    // bits and pass as a small area.
    const uint64_t end = uint64_t(first) + count;
    // For first 63 and count 100, end is 163 and sector 162 must exist on the disk. The count is
    // tested before end - 1 is used, so an empty area is refused.
    if (first > last || count == 0 || end - 1 > last) return false;
    // The cursor must lie inside the area, not merely on the disk: in the same example, sectors 63
    // to 162 are accepted.
    if (sector < first || sector >= end || pos >= da_get(api_sector_size)) return false;

    fx_sve_window* window =
        sve_open_editor_window(editor, uint32_t(da_get(api_cur_disk)), first, count, sector, pos);
    // Set before show_window creates the window, so the flag is already in place during creation.
    window->setRestoredGeometry(true);
    show_window(window, true);
    return true;
}
