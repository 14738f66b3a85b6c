/*
 * Builds and runs a top window around one sve_switcher, which carries out most of the commands.
 * The constructors just clip and store the area; the first create() builds the contents, and
 * execute() creates, shows and runs the window modally if the area exists. Menus and tool buttons
 * come from constant tables, filtered by whether editing is allowed and whether the editor stands
 * alone. A count of built windows, shared by the process, decides when the tool icons are made and
 * deleted and when a close ends the modal loop or the application.
 */
#include "diskeditor/fx_sve_window.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_pictures.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_texts.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "files/text/formatting.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXMenubar.h"
#include "toolkit/FXStatusbar.h"
#include "toolkit/FXToolbarShell.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fox/FXToolbar.h"
#include "toolkit/fox/FXToolbarGrip.h"

namespace {

constexpr uint32_t msg_one_sector_title = 311;
constexpr uint32_t msg_area_title = 312;
constexpr uint32_t msg_menu_bar = 879;
constexpr uint32_t msg_tool_bar1 = 1375;
constexpr uint32_t msg_tool_bar2 = 398;

// Windows built and not yet closed. Each window's built flag tells whether it is counted here, so
// that it is taken off once, by onClose() or by the destructor.
int32_t open_windows = 0;

// Plain digits as a string: ICU may write a number in a message with the locale's grouping marks,
// 1234567 as 1,234,567, but leaves a string as it is.
icu::UnicodeString decimal(uint64_t value) { return icu::UnicodeString::fromUTF8(std::to_string(value)); }

// The area's sector count as the editor's 32-bit places can hold it: no
// further than the disk's last sector and at most 0xFFFFFFFF sectors.
// 0 when the disk is unknown or the area starts past its end.
uint32_t clipped_count(int32_t disk_number, uint32_t first, uint64_t count) {
    // A negative number is turned away before the cast, which would make 4294967295 of -1.
    const stddisk* disk = disk_number < 0 ? nullptr : find_disk_by_number(uint32_t(disk_number));
    if (!disk || first > disk->last_sector) return 0;
    // With first 990 and a last sector of 999, a count of 50 becomes 10. The sum needs 64 bits:
    // sectors 0 to 0xFFFFFFFF are 0x100000000 in number, one more than the result can hold. A
    // count of 0 stays 0, which the window treats like an unknown disk.
    const uint64_t to_end = uint64_t(disk->last_sector) - first + 1;
    return uint32_t(std::min({count, to_end, uint64_t(0xFFFFFFFFu)}));
}

// The window's own icon, which the window owns.
FXIcon* window_icon(FXApp* app) {
    return new FXPNGIcon(app, sve_picture_bytes(picture_window), sve_picture_length(picture_window), 0, 0x8, 1, 1);
}

// One row of a menu or tool bar, made in table order. Separators carry the edit and standalone
// flags as well, so that a separator goes away together with the group it sets apart.
struct entry {
    uint32_t label;  // 0 for a separator
    FXSelector id;
    bool edit;        // made only under the edit condition
    bool standalone;  // made only for an editor of its own
    bool window;      // the window's own command rather than the switcher's
    int32_t icon = picture_none;
};

using S = sve_switcher;
using W = fx_sve_window;

const entry file_entries[] = {
    {110, S::ID_DISK_PROPERTIES, false, false, false}, {0, 0, false, false, false},
    {107, S::ID_OPEN, false, true, false},             {82, W::ID_CLOSE_WINDOW, false, false, true},
    {0, 0, false, true, false},                        {881, S::ID_CLOSE_ALL, false, true, false},
};
// Without the edit condition ID_MARK and ID_COPY remain, with no separator, as the separators here
// are all marked edit.
const entry edit_entries[] = {
    {889, S::ID_UNDO, true, false, false, picture_undo},         {890, S::ID_DISCARD, true, false, false, picture_undo_all},
    {0, 0, true, false, false},                    {101, S::ID_MARK, false, false, false},
    {83, S::ID_COPY, false, false, false, picture_copy},         {108, S::ID_PASTE, true, false, false, picture_paste},
    {94, S::ID_FILL, true, false, false},          {0, 0, true, false, false},
    {116, S::ID_WRITE_SECTOR, true, false, false, picture_save}, {0, 0, true, false, false},
    {1511, S::ID_SAVE_TO_FILE, true, false, false, picture_write_to_file}, {1180, S::ID_LOAD_FROM_FILE, true, false, false, picture_read_from_file},
    {0, 0, true, false, false},                    {113, S::ID_FIX_ENTRY, true, false, false},
};
// The last three rows have the window as their target, which shows and hides the bars and keeps
// the check marks current.
const entry view_entries[] = {
    {98, S::ID_VIEW_HEX, false, false, false},        {102, S::ID_VIEW_PARTTABLE, false, false, false},
    {92, S::ID_VIEW_FAT16BOOT, false, false, false},  {93, S::ID_VIEW_FAT32BOOT, false, false, false},
    {95, S::ID_VIEW_FS32INFO, false, false, false},   {105, S::ID_VIEW_NTFSBOOT, false, false, false},
    {84, S::ID_VIEW_FATDIR, false, false, false},     {0, 0, false, false, false},
    {125, W::ID_TOOLBAR1, false, false, true},        {89, W::ID_TOOLBAR2, false, false, true},
    {122, W::ID_STATUSBAR, false, false, true},
};
const entry search_entries[] = {
    {118, S::ID_SEARCH, false, false, false, picture_search}, {119, S::ID_FIND_NEXT, false, false, false, picture_search_again},
    {0, 0, false, false, false},              {96, S::ID_GOTO, false, false, false, picture_goto},
    {0, 0, false, false, false},              {78, S::ID_BACK, false, false, false, picture_back},
};
const entry help_entries[] = {
    {880, S::ID_HELP, false, false, false},
    {0, 0, false, false, false},
    {878, S::ID_ABOUT, false, false, false},
};
// The loop over this table tests the edit flag alone and sends each command to the switcher.
// Setting the standalone or window flag here has no effect, and a label of 0 would not make a
// separator.
const entry tool_buttons[] = {
    {1376, S::ID_UNDO, true, false, false, picture_undo24},          {1377, S::ID_DISCARD, true, false, false, picture_undo_all24},
    {1364, S::ID_COPY, false, false, false, picture_copy24},         {1370, S::ID_PASTE, true, false, false, picture_paste24},
    {1372, S::ID_WRITE_SECTOR, true, false, false, picture_save24},  {1378, S::ID_SAVE_TO_FILE, true, false, false, picture_write_to_file24},
    {1371, S::ID_LOAD_FROM_FILE, true, false, false, picture_read_from_file24}, {1373, S::ID_SEARCH, false, false, false, picture_search24},
    {1374, S::ID_FIND_NEXT, false, false, false, picture_search_again24},    {1365, S::ID_GOTO, false, false, false, picture_goto24},
    {1363, S::ID_BACK, false, false, false, picture_back24},
};

}  // namespace

// The menu's close command shares onClose() with the window's own close message, so the switcher
// can refuse either.
FXDEFMAP(fx_sve_window) fx_sve_window_map[] = {
    FXMAPFUNC(SEL_CLOSE, 0, fx_sve_window::onClose),
    FXMAPFUNC(SEL_COMMAND, fx_sve_window::ID_CLOSE_WINDOW, fx_sve_window::onClose),
    FXMAPFUNC(SEL_CONFIGURE, 0, fx_sve_window::onConfigure),
    FXMAPFUNC(SEL_UPDATE, fx_sve_window::ID_TOOLBAR1, fx_sve_window::onUpdToolBar),
    FXMAPFUNC(SEL_COMMAND, fx_sve_window::ID_TOOLBAR1, fx_sve_window::onCmdToolBar),
    FXMAPFUNC(SEL_UPDATE, fx_sve_window::ID_TOOLBAR2, fx_sve_window::onUpdToolBar),
    FXMAPFUNC(SEL_COMMAND, fx_sve_window::ID_TOOLBAR2, fx_sve_window::onCmdToolBar),
    FXMAPFUNC(SEL_UPDATE, fx_sve_window::ID_STATUSBAR, fx_sve_window::onUpdToolBar),
    FXMAPFUNC(SEL_COMMAND, fx_sve_window::ID_STATUSBAR, fx_sve_window::onCmdToolBar),
};

FXIMPLEMENT(fx_sve_window, FXTopWindow, fx_sve_window_map, ARRAYNUMBER(fx_sve_window_map))

fx_sve_window::fx_sve_window(FXApp* app, int32_t disk_number, uint32_t first, uint64_t count, uint32_t at,
                             uint32_t place, FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXTopWindow(app, FXWString(), window_icon(app), nullptr, options, x, y, w, h, 0, 0, 0, 0, 0, 0),
      editor_(sve_running_editor()),
      windowIcon(getIcon()),
      diskNumber(disk_number),
      firstSector(first),
      sectorCount(clipped_count(disk_number, first, count)),
      sector(at),
      offset(place),
      known(sectorCount != 0),
      givenHeight(h > 0) {}

// Differs from the form above in its base call, which takes the application from the owner. In
// both, known is computed from sectorCount, which therefore has to stay declared before it in the
// class: members are initialised in the order of declaration.
fx_sve_window::fx_sve_window(FXWindow* owner, int32_t disk_number, uint32_t first, uint64_t count,
                             uint32_t at, uint32_t place, FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXTopWindow(owner, FXWString(), window_icon(owner->getApp()), nullptr, options, x, y, w, h, 0, 0, 0, 0,
                  0, 0),
      editor_(sve_running_editor()),
      windowIcon(getIcon()),
      diskNumber(disk_number),
      firstSector(first),
      sectorCount(clipped_count(disk_number, first, count)),
      sector(at),
      offset(place),
      known(sectorCount != 0),
      givenHeight(h > 0) {}

fx_sve_window::~fx_sve_window() {
    // A window deleted without being closed is no longer open either.
    if (built && --open_windows == 0) sve_delete_tool_icons();
    delete windowIcon;
    // Menu panes and tool bar shells are shells of their own, not child windows, so the base
    // destructor does not delete them. In a window that was never built the pointers are null,
    // which delete accepts.
    delete fileMenu;
    delete editMenu;
    delete viewMenu;
    delete searchMenu;
    delete helpMenu;
    delete menuBarShell;
    delete toolBar1Shell;
    delete toolBar2Shell;
}

int32_t fx_sve_window::openWindows() { return open_windows; }

bool fx_sve_window::opensArea() const { return known; }

// Works in order of need: the edit condition, the bars, the switcher as the commands' target, then
// the menus and buttons, and last the fields handed to the switcher. Run by create() while built
// is false.
void fx_sve_window::build() {
    // The first window makes the tool icons, the last one deletes them.
    if (open_windows == 0) sve_make_tool_icons(getApp());
    ++open_windows;
    built = true;
    const stddisk* disk = find_disk_by_number(uint32_t(diskNumber));
    editing = sve_edit_allowed(*editor_, disk);

    // A bar gets two possible parents, the window while it is docked and its shell while it
    // floats. barOf() later tells the two states apart by the bar's current parent.
    menuBarShell = new FXToolbarShell(this, FXWString(sve_text(msg_menu_bar)), 0x202000);
    auto* menuBar = new FXMenubar(this, menuBarShell, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    new FXToolbarGrip(menuBar, menuBar, FXToolbar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
    toolBar1Shell = new FXToolbarShell(this, FXWString(sve_text(msg_tool_bar1)), 0x302000);
    toolBar1 = new FXToolbar(this, toolBar1Shell, 0xA400);
    new FXToolbarGrip(toolBar1, toolBar1, FXToolbar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
    toolBar2Shell = new FXToolbarShell(this, FXWString(sve_text(msg_tool_bar2)), 0x302000);
    toolBar2 = new FXToolbar(this, toolBar2Shell, 0x2400);
    new FXToolbarGrip(toolBar2, toolBar2, FXToolbar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
    statusBar = new FXStatusbar(this, 0x20401);

    switcher = new sve_switcher(*editor_, -1, this, uint32_t(diskNumber), firstSector, sectorCount, sector,
                                offset, this);
    switcher->setStateKey(u"SWITCHER");

    // An editor without a permissions object counts as not standing alone.
    const bool standalone = editor_->permissions && editor_->permissions->isStandalone();
    // Stores the new pane in the member passed by reference, then hangs it on the menu bar. The
    // tables differ in length, and the auto parameter keeps each array's size for the loop.
    auto fill = [&](FXMenuPane*& pane, uint32_t title, const auto& entries) {
        pane = new FXMenuPane(this);
        for (const entry& e : entries) {
            if ((e.edit && !editing) || (e.standalone && !standalone)) continue;
            if (e.label == 0)
                new FXMenuSeparator(pane);
            else
                make_menu_command(pane, sve_text(e.label), sve_tool_icon(e.icon),
                                  e.window ? static_cast<FXObject*>(this) : switcher, e.id);
        }
        make_menu_title(menuBar, sve_text(title), pane);
    };
    fill(fileMenu, 85, file_entries);
    fill(editMenu, 88, edit_entries);
    fill(viewMenu, 891, view_entries);
    fill(searchMenu, 117, search_entries);
    fill(helpMenu, 883, help_entries);

    for (const entry& e : tool_buttons)
        if (!e.edit || editing) make_tool_button(toolBar1, sve_text(e.label), sve_tool_icon(e.icon), switcher, e.id);
    new FXButton(toolBar1, FXWString(), sve_tool_icon(picture_logo), switcher, sve_switcher::ID_LOGO, 0x2000004, 0, 0, 0,
                 0, 2, 2, 2, 2);

    // fillEncodings() reaches the box through this pointer, so it has to be set first.
    switcher->encodingBox =
        new FXComboBox(toolBar2, 8, 10, switcher, sve_switcher::ID_ENCODING, 0x391000, 0, 0, 0, 0, 2, 2, 2, 2);
    fillEncodings();

    statusBar->getStatusline();
    switcher->statusLine = statusBar->getStatusline();
    switcher->offsetLabel = new FXLabel(statusBar, FXWString(), nullptr, 0x9020, 0, 0, 400, 0, 2, 2, 2, 2);
    switcher->viewLabel = new FXLabel(statusBar, FXWString(), nullptr, 0x9020, 0, 0, 400, 0, 2, 2, 2, 2);
    // Just the sector text is written here; the offset and view texts wait for the first layout().
    switcher->updateSectorLabel();
    setTitleText();
}

void fx_sve_window::fillEncodings() {
    FXComboBox* box = switcher->encodingBox;
    const sve_codepages& pages = editor_->codepages;
    for (int32_t i = 0; pages.names.item(i) && pages.titles.item(i); ++i) {
        UConverter* c = codepage_converter(pages, i);
        // Takes the code pages that need one byte a character: ISO-8859-1 has a maximum of 1 and
        // is listed, UTF-8 has more and is left out. Each page left out shifts the later ones, so
        // an index into the code pages is not a position in the box.
        if (c && ucnv_getMaxCharSize(c) == 1) box->appendItem(FXWString(pages.titles.item(i)));
    }
    const int32_t i = codepage_index_by_name(pages, default_codepage_name());
    const FXWString title(i == -1 ? u"" : pages.titles.item(i));
    // Sent by hand, in the form the box uses to report a choice, because setting the current item
    // does not notify the target by itself. An empty title goes as null.
    switcher->handle(box, FXSEL(SEL_COMMAND, sve_switcher::ID_ENCODING),
                     const_cast<char16_t*>(title.isEmpty() ? nullptr : title.text()));
    // Making an item current also shows its title; a first code page off
    // the list leaves item 0 current under an empty text, so that the box
    // does not name an encoding the view is not using.
    box->setCurrentItem(i == -1 ? 0 : codepage_combo_index(pages, i));
    box->setText(title);
}

void fx_sve_window::setTitleText() {
    const icu::UnicodeString base = window_title_base(*editor_, !editing);
    // Selecting the disk has to come before reading api_disk_num, so that the number belongs to
    // this window's disk. The selection stays in force afterwards.
    da_set(api_cur_disk, uint64_t(diskNumber));
    const icu::UnicodeString position = decimal(da_get(api_disk_num));
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    if (sectorCount == 1) {
        const icu::Formattable args[3] = {icu::Formattable(base), icu::Formattable(position),
                                          icu::Formattable(decimal(firstSector))};
        format_message(icu::UnicodeString(sve_text(msg_one_sector_title)), args, 3, out, status);
    } else {
        // The last sector itself, not the one after it: 10 sectors from 63 end at 63 + 10 - 1 =
        // 72. First plus count can pass 32 bits before the 1 comes off, hence the wider type.
        const uint64_t last = uint64_t(firstSector) + sectorCount - 1;
        const icu::Formattable args[4] = {icu::Formattable(base), icu::Formattable(position),
                                          icu::Formattable(decimal(firstSector)), icu::Formattable(decimal(last))};
        format_message(icu::UnicodeString(sve_text(msg_area_title)), args, 4, out, status);
    }
    setTitle(FXWString(out));
}

void fx_sve_window::create() {
    if (!built) build();
    FXTopWindow::create();
    // The base call creates child windows, and the shells are not among them.
    menuBarShell->create();
    toolBar1Shell->create();
    toolBar2Shell->create();
    setFocus();
    if (restoredGeometry) return;
    // Room for 72 characters, a margin of 2 and the scroll bar: with characters 8 wide and a bar
    // of 15 that is 576 + 2 + 15 = 593.
    if (editor_->char_width > 0) setWidth(72 * editor_->char_width + 2 + switcher->viewScrollbarWidth());
    // A window opened without a size shows a screenful of lines, not the
    // few that the bars leave of its smallest height.
    if (!givenHeight && editor_->line_height > 0) setHeight(getDefaultHeight() + 24 * editor_->line_height);
}

FXuint fx_sve_window::execute(FXuint placement) {
    if (!known) return 0;
    create();
    // A restored window gets the default placement, since the one asked for could move it from its
    // saved position.
    show(restoredGeometry ? FXuint(PLACEMENT_DEFAULT) : placement);
    const FXuint result = FXuint(getApp()->runModalFor(this));
    return result;
}

void fx_sve_window::destroy() {
    for (FXWindow* w : std::initializer_list<FXWindow*>{fileMenu, editMenu, viewMenu, searchMenu, helpMenu,
                                                         menuBarShell, toolBar1Shell, toolBar2Shell})
        if (w) w->destroy();
    FXTopWindow::destroy();
}

void fx_sve_window::layout() {
    FXTopWindow::layout();
    if (laidOut == 0 && switcher) {
        // Set before the updates, because a label's new text can ask for another layout. The
        // switcher is null until build(), and the texts then wait for a later pass.
        laidOut = 1;
        switcher->updateOffsetLabel();
        switcher->updateViewLabel();
    }
}

FXint fx_sve_window::onConfigure(FXObject* sender, FXSelector sel, void* data) {
    FXTopWindow::onConfigure(sender, sel, data);
    // Follows the base call, so that the new size is in force when the cursor is brought back into
    // view.
    if (switcher) switcher->ensureCursorVisible();
    return 1;
}

// Picks the window to show or hide for a bar: the bar itself while docked, otherwise its shell, as
// hiding a floating bar alone would leave an empty shell on the screen. The result is null before
// build(), which both callers test.
FXWindow* fx_sve_window::barOf(FXSelector id) const {
    if (id == ID_STATUSBAR) return statusBar;
    FXToolbar* bar = id == ID_TOOLBAR1 ? toolBar1 : toolBar2;
    FXToolbarShell* shell = id == ID_TOOLBAR1 ? toolBar1Shell : toolBar2Shell;
    return bar && bar->getParent() == this ? static_cast<FXWindow*>(bar) : shell;
}

FXint fx_sve_window::onUpdToolBar(FXObject* sender, FXSelector sel, void*) {
    const FXWindow* bar = barOf(FXSELID(sel));
    const bool shown = bar && bar->shown();
    // The menu row asks for its state and is answered with a check or uncheck message; a bar that
    // does not exist counts as hidden.
    sender->handle(this, FXSEL(SEL_COMMAND, shown ? FXMenuCommand::ID_CHECK : FXMenuCommand::ID_UNCHECK), nullptr);
    return 1;
}

FXint fx_sve_window::onCmdToolBar(FXObject*, FXSelector sel, void*) {
    FXWindow* bar = barOf(FXSELID(sel));
    if (!bar) return 1;
    if (bar->shown())
        bar->hide();
    else
        bar->show();
    // A docked bar that comes or goes changes the room left for the view.
    recalc();
    return 1;
}

FXint fx_sve_window::onClose(FXObject* sender, FXSelector sel, void* data) {
    // Returning 1 marks the message as handled, and the window stays open.
    if (switcher && !switcher->prepareClose()) return 1;
    // The menu's command arrives as SEL_COMMAND with ID_CLOSE_WINDOW, so the base class is given a
    // plain close message instead.
    const FXint answer = FXTopWindow::onClose(sender, FXSEL(SEL_CLOSE, 0), data);
    // The last window ends the editor, unless an open dialog is shown,
    // from which more windows may come.
    if (built && open_windows == 1) sve_cache_note_last_close(*editor_);
    // The count goes down for each built window, whether or not dialogs are open, because that
    // test comes after it. With two windows open, the first close takes 2 to 1 and skips the
    // block. In the last one, a standalone editor leaves the application, while a hosted one ends
    // the modal loop with the 1 that execute() returns.
    if (built && --open_windows == 0 && editor_->open_dialogs == 0) {
        if (editor_->permissions && editor_->permissions->isStandalone())
            getApp()->exit(0);
        else
            getApp()->stopModal(this, 1);
    }
    // Read before built is cleared; clearing it keeps the destructor from counting the window down
    // a second time.
    const bool last = built && open_windows == 0;
    built = false;
    destroy();
    // The icons go after destroy() has taken down the buttons and menus that show them. This
    // happens even when an open dialog kept the editor running, as the next window built makes
    // them anew.
    if (last) sve_delete_tool_icons();
    (void)sel;
    return answer;
}
