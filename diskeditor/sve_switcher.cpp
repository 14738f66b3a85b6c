/*
 * Shows the sector under the cursor in one view at a time and replaces that view when another kind
 * is wanted. setView settles which kind, detecting it for -1; showView takes the old view off the
 * editor's list, deletes its window and puts the new one in its place. A jump moves the cursor
 * first, then records the place it left, then chooses the view for the new sector. The font and
 * drag types are kept in the editor and made and released by a count of live switchers. saveState
 * and restoreState carry the view and encoding through the registry.
 */
#include "diskeditor/sve_switcher.h"

#include <memory>
#include <vector>

#include <unicode/fmtable.h>
#include <unicode/msgfmt.h>

#include "diskeditor/boot_sector_forms.h"
#include "diskeditor/codepages.h"
#include "diskeditor/fx_sve_dir.h"
#include "diskeditor/fx_sve_hex.h"
#include "diskeditor/fx_sve_mbr.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_control.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_history.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/view_detection.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIMenu.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXStatusline.h"
#include "toolkit/fxmemory.h"

// Indexed by view number. saveState writes these names to the registry and restoreState compares
// against them, so a renamed entry no longer matches a state saved earlier.
const char16_t* const sve_view_names[sve_view_count] = {u"Hex",      u"PartTable", u"Fat16Boot", u"Fat32Boot",
                                                        u"Fs32Info", u"NtfsBoot",  u"FatDir"};
// Text numbers for view_text, in the same order as the names above; the two arrays must change
// together.
const uint32_t sve_view_titles[sve_view_count] = {735, 875, 432, 433, 484, 960, 478};

namespace {

constexpr uint32_t msg_offset = 234;
constexpr uint32_t msg_sector = 235;
constexpr uint32_t msg_view = 1437;

// Raised by the constructor and lowered by the destructor. The step from 0 makes the shared font,
// the step back to 0 releases it, and restoreState works only while the count is 1.
int32_t live_switchers = 0;
// The status labels' widths, measured once in the process.
bool offset_width_measured = false;
FXint offset_label_width = 0;
bool view_width_measured = false;
FXint view_label_width = 0;

// Fills the pattern's {0} with the general word for a view and {1} with the title of this one. The
// index is not checked here, so callers must keep it within the title array. A pattern that cannot
// be parsed gives an empty text.
FXWString view_text(int32_t index, const char16_t* pattern) {
    icu::Formattable arguments[2] = {icu::Formattable(icu::UnicodeString(sve_text(msg_view))),
                                     icu::Formattable(icu::UnicodeString(sve_text(sve_view_titles[index])))};
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format(icu::UnicodeString(pattern), status);
    icu::UnicodeString out;
    if (U_SUCCESS(status)) {
        icu::FieldPosition ignore;
        format.format(arguments, 2, out, ignore, status);
    }
    return FXWString(out);
}

// Without a font the width is 0, which the label methods take as no width to set.
FXint text_width(FXFont* font, const FXWString& text) { return font ? font->getTextWidth(text) : 0; }

}  // namespace

// Ties update and command messages to their handlers. A FXMAPFUNCS line covers a whole range of
// ids, so the ids from ID_VIEW_HEX to ID_VIEW_FATDIR and the four from ID_FOLLOW_ENTRY on must
// stay consecutive. Undo, discard and write share one update handler.
FXDEFMAP(sve_switcher) sve_switcher_map[] = {
    // The toolkit's window arrangement commands reach the switcher and do
    // nothing here.
    FXMAPFUNCS(SEL_UPDATE, ID_MDI_TILEHORIZONTAL, ID_MDI_CASCADE, sve_switcher::onCmdIgnore),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_UNDO, sve_switcher::onUpdUndo),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_DISCARD, sve_switcher::onUpdUndo),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_WRITE_SECTOR, sve_switcher::onUpdUndo),
    FXMAPFUNCS(SEL_UPDATE, sve_switcher::ID_VIEW_HEX, sve_switcher::ID_VIEW_FATDIR, sve_switcher::onUpdView),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_COPY, sve_switcher::onUpdCopy),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_PASTE, sve_switcher::onUpdPaste),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_FILL, sve_switcher::onUpdFill),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_SAVE_TO_FILE, sve_switcher::onUpdReadable),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_LOAD_FROM_FILE, sve_switcher::onUpdReadable),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_FIX_ENTRY, sve_switcher::onUpdFixEntry),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_FIND_NEXT, sve_switcher::onUpdFindNext),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_SEARCH, sve_switcher::onUpdReadable),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_BACK, sve_switcher::onUpdBack),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_MARK, sve_switcher::onUpdMark),
    FXMAPFUNC(SEL_UPDATE, sve_switcher::ID_FOLLOW_LINK, sve_switcher::onUpdFollowLink),
    FXMAPFUNCS(SEL_UPDATE, sve_switcher::ID_FOLLOW_ENTRY, sve_switcher::ID_FOLLOW_ENTRY + 3,
               sve_switcher::onUpdFollowEntry),
    FXMAPFUNCS(SEL_COMMAND, ID_MDI_TILEHORIZONTAL, ID_MDI_CASCADE, sve_switcher::onCmdIgnore),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_UNDO, sve_switcher::onCmdUndo),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_DISCARD, sve_switcher::onCmdDiscard),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_WRITE_SECTOR, sve_switcher::onCmdWriteSector),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_OPEN, sve_switcher::onCmdOpen),
    FXMAPFUNCS(SEL_COMMAND, sve_switcher::ID_VIEW_HEX, sve_switcher::ID_VIEW_FATDIR, sve_switcher::onCmdView),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_MARK, sve_switcher::onCmdMark),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_COPY, sve_switcher::onCmdCopy),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_PASTE, sve_switcher::onCmdPaste),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FILL, sve_switcher::onCmdFill),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_SAVE_TO_FILE, sve_switcher::onCmdSaveToFile),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_LOAD_FROM_FILE, sve_switcher::onCmdLoadFromFile),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FIX_ENTRY, sve_switcher::onCmdFixEntry),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_SEARCH, sve_switcher::onCmdSearch),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FIND_NEXT, sve_switcher::onCmdFindNext),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_GOTO, sve_switcher::onCmdGoto),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_BACK, sve_switcher::onCmdBack),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_LOGO, sve_switcher::onCmdIgnore),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_ENCODING, sve_switcher::onEncoding),
    FXMAPFUNCS(SEL_COMMAND, sve_switcher::ID_FOLLOW_ENTRY, sve_switcher::ID_FOLLOW_ENTRY + 3,
               sve_switcher::onCmdFollowEntry),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FOLLOW_LINK, sve_switcher::onCmdFollowLink),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FOLLOW_AT_CURSOR, sve_switcher::onCmdFollowAtCursor),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_ABOUT, sve_switcher::onCmdAbout),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_HELP, sve_switcher::onCmdHelp),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_CLOSE_ALL, sve_switcher::onCmdCloseAll),
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_DISK_PROPERTIES, sve_switcher::onCmdDiskProperties),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, sve_switcher::onSelectionLost),
    // The editor's bytes travel only inside the process, through its block.
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, sve_switcher::onCmdIgnore),
};

FXIMPLEMENT(sve_switcher, FXVerticalFrame, sve_switcher_map, ARRAYNUMBER(sve_switcher_map))

sve_switcher::sve_switcher(sve_editor& editor, int32_t initial_view, FXComposite* parent,
                           uint32_t disk_number, uint32_t first, uint32_t count, uint32_t cursor_sector,
                           uint32_t cursor_offset, sve_switcher_owner* owner)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      diskNumber(disk_number),
      disk(find_disk_by_number(disk_number)),
      first_sector(first),
      sector_count(count),
      cursor(disk, cursor_sector, cursor_offset) {
    // Set before anything else, since createShared and setView both work through it.
    editor_ = &editor;
    // Tested before the count goes up, so only a switcher that finds no other alive makes the
    // shared font and drag types.
    if (live_switchers == 0) createShared();
    sve_lists_open(*editor_);
    ++live_switchers;
    // An owner that starts in the hex view overrules the view asked for, including -1, so no
    // detection runs here.
    if (owner && owner->startsInHexView()) initial_view = view_hex;
    startsInHex = owner && owner->startsInHexView();
    // The frame has no id yet, so showView makes the view without creating its window.
    setView(initial_view);
}

sve_switcher::~sve_switcher() {
    // The view leaves the editor's list before its window is deleted, so a walk over the list
    // cannot reach a deleted view.
    if (view) {
        if (editor_->views) editor_->views->remove(view);
        view = nullptr;
    }
    setTarget(nullptr);
    --live_switchers;
    // The frame deletes the view's window with its other children; the
    // lists go after them.
    while (FXWindow* child = getFirst()) delete child;
    sve_lists_close(*editor_);
    // The count was lowered above, so 0 means that this was the last switcher. By now the child
    // windows, which may use the font, are gone.
    if (live_switchers == 0) releaseShared();
}

int32_t sve_switcher::instances() { return live_switchers; }

void sve_switcher::createShared() {
    FXApp* a = getApp();
    sve_editor& e = *editor_;
    e.fixed_font =
        new FXFont(a, u"Courier New", 10, FONTWEIGHT_NORMAL, FONTSLANT_REGULAR, 0, 0, FONTPITCH_FIXED);
    // The font must be created before it is measured below.
    e.fixed_font->create();
    // In a fixed-pitch font one character's width is that of the others, so a single W is enough.
    e.char_width = e.fixed_font->getTextWidth(FXWString(u"W"));
    e.line_height = e.fixed_font->getFontHeight();
    e.drag_type = a->registerDragType(u"SVE_DRAG_TYPE");
    // The two types acquireSelection offers: plain text and the editor's own.
    e.clip_types[0] = a->registerDragType(FXWindow::textTypeName);
    e.clip_types[1] = e.drag_type;
}

void sve_switcher::releaseShared() {
    delete editor_->fixed_font;
    // Cleared so that nobody finds the deleted font; the next first switcher stores a new one.
    editor_->fixed_font = nullptr;
}

sve_control* sve_switcher::makeView(int32_t index) {
    switch (index) {
        case view_partition_table: return new fx_sve_mbr(this, this);
        case view_fat16_boot: return new fx_sve_fat16(this, this);
        case view_fat32_boot: return new fx_sve_fat32(this, this);
        case view_fat32_info: return new fx_sve_fs32(this, this);
        case view_ntfs_boot: return new fx_sve_ntfs(this, this);
        case view_fat_directory: {
            // The rows show the kinds of the sector's entries.
            sve_sector* s = cache_sector_for(*editor_, cursor);
            // The kinds are stored in the sector before the view is made. Without a sector the
            // view is made all the same.
            if (s) s->classifyEntries();
            return new fx_sve_dir(this, this);
        }
        // Serves view_hex and also any index without a case, so the caller gets a view for every
        // value.
        default: return new fx_sve_hex(this, this);
    }
}

// The -1 is resolved first, so the comparison sees a real kind. When the kind stays the same, as
// from one hex sector to the next, the window is kept and only reset and redrawn; otherwise it is
// replaced.
void sve_switcher::setView(int32_t index) {
    if (index == -1) index = detect_sector_view();
    if (index == viewIndex && view) {
        view->resetView();
        view->refresh();
    } else {
        showView(index, nullptr);
    }
}

// A caller that has already built a view passes it as made, and it is taken over in place of one
// from makeView; index must then be its kind.
void sve_switcher::showView(int32_t index, sve_control* made) {
    if (view) {
        // Given up while the old view still exists.
        releaseSelection();
        if (editor_->views) editor_->views->remove(view);
        // The window is fetched while view is still set. Target and view are cleared before the
        // window is deleted, so nothing that runs during the deletion finds the old view through
        // them.
        FXWindow* w = view->window();
        setTarget(nullptr);
        view = nullptr;
        if (w) {
            w->destroy();
            delete w;
        }
    }
    setTarget(nullptr);
    view = nullptr;
    viewIndex = index;
    view = made ? made : makeView(index);
    if (editor_->views) editor_->views->append(view);
    // Only a switcher that is itself created creates the view's window here.
    if (id()) {
        // The list boxes of a form make their drop-down panes as they are
        // made; the window that had the focus keeps it.
        FXWindow* had = getApp()->getFocusWindow();
        view->window()->create();
        if (had && getApp()->getFocusWindow() != had) had->setFocus();
    }
    // Commands are directed to the view's window only once it is ready.
    setTarget(view->window());
    updateViewLabel();
}

int32_t sve_switcher::detect_sector_view() {
    sve_sector* s = cache_sector_for(*editor_, cursor);
    // A missing sector or one under 512 bytes is shown as hex without looking at its content.
    if (!s || s->size() < 512) return view_hex;
    // The leading :: reaches the free function; the bare name would find this method again.
    return ::detect_sector_view(s->data(), followExtended, disk, cursor.sector);
}

// Records the cursor together with the view shown at this moment, so it has to run before either
// is replaced.
void sve_switcher::pushHistory() { history.append(new sve_history(cursor, viewIndex)); }

bool sve_switcher::prepareClose() {
    if (!view) return true;
    // Edits still held by the view go into the sectors first; otherwise the list of changed
    // sectors below could lack them.
    view->applyEdits();
    // Every changed sector of the window's disk that no other view stands
    // on: once the window is gone, nobody would ask about it (a selection
    // drawn across sectors leaves the sector it started in behind).
    std::vector<sve_sector*> changed = cache_changed_sectors(*editor_, disk);
    std::erase_if(changed, [&](const sve_sector* s) { return view->otherViewOn(s->disk, s->number); });
    // Answer 2 keeps the window open: the method returns before the view is taken off the list.
    if (view->askSave(changed) == 2) return false;
    if (editor_->views) editor_->views->remove(view);
    // Runs after the removal, so it is the remaining views that are refreshed.
    sve_control::refreshAll(*editor_);
    return true;
}

// Accepts the sectors of the window's range except the current one: with first_sector 63 and a
// count of 100 these are 63 to 162. The end is computed in 64 bits because a range near the top
// would wrap in 32: 0xFFFFFFF0 plus 0x20 would become 0x10 and refuse every target.
bool sve_switcher::isJumpTarget(uint32_t sector) const {
    return sector != cursor.sector && sector >= first_sector && uint64_t(sector) < uint64_t(first_sector) + sector_count;
}

void sve_switcher::goToSector(uint32_t sector) {
    if (!isJumpTarget(sector) || !view) return;
    sve_position target(cursor);
    target.sector = sector;
    target.offset = 0;
    cursor.moveTo(target);
    // The view may turn the move down, for which reason the cursor is compared with the target
    // afterwards; if it is not there, neither history nor view changes.
    view->cursorMoved(nullptr);
    if (cursor.sector != sector) return;
    // pushHistory stores what the cursor holds, so the place just left is swapped in for the call
    // and the new one swapped back after it. This comes before setView, while viewIndex still
    // names the view that belonged to the old place.
    cursor.swap();
    pushHistory();
    cursor.swap();
    setView(-1);
}

void sve_switcher::focusView() {
    if (view && view->window()) view->window()->handle(this, FXSEL(SEL_FOCUS_SELF, 0), nullptr);
}

bool sve_switcher::clipboardOffers(FXuint type) {
    FXWindow* focus = getApp()->getFocusWindow();
    if (!focus) return false;
    // Stays null when the focus window reports no types; an array that is handed over belongs to
    // this method and is freed below.
    FXDragType* types = nullptr;
    FXuint n = 0;
    bool offered = false;
    if (focus->inquireDNDTypes(FROM_CLIPBOARD, types, n))
        for (FXuint i = 0; i < n; ++i) offered = offered || types[i] == type;
    fxfree(reinterpret_cast<void**>(&types));
    return offered;
}

void sve_switcher::updateSectorLabel() {
    if (!statusLine) return;
    FXWString text(sve_text(msg_sector));
    text += u" ";
    text += FXStringVal(FXuint(cursor.sector));
    // Set only when it differs, so repeated updates on the same sector leave the status line
    // alone.
    if (statusLine->getNormalText() != text) statusLine->setNormalText(text);
}

void sve_switcher::updateOffsetLabel() {
    if (!offsetLabel) return;
    if (!offset_width_measured) {
        offset_width_measured = true;
        FXWString sample(sve_text(msg_offset));
        // Offsets are shown in decimal, and four digits suffice up to 9999, so for a 4096-byte
        // sector too, whose last offset is 4095.
        sample += u" 0000";
        offset_label_width = text_width(getApp()->getNormalFont(), sample);
        if (offset_label_width) offsetLabel->setWidth(offset_label_width);
    }
    FXWString text(sve_text(msg_offset));
    text += u" ";
    text += FXStringVal(FXuint(cursor.offset));
    offsetLabel->setText(text);
}

void sve_switcher::updateViewLabel() {
    // The range check also guards view_text, which indexes the titles unchecked.
    if (!viewLabel || viewIndex < 0 || viewIndex >= sve_view_count) return;
    if (!view_width_measured) {
        view_width_measured = true;
        for (int32_t i = 0; i < sve_view_count; ++i) {
            // The extra 0 in the pattern leaves one digit's width to spare. The widest title
            // counts, so the label keeps its width when the view changes.
            const FXint w = text_width(getApp()->getNormalFont(), view_text(i, u"{0} {1}0"));
            if (w > view_label_width) view_label_width = w;
        }
    }
    if (view_label_width) viewLabel->setWidth(view_label_width);
    viewLabel->setText(view_text(viewIndex, u"{0} {1}"));
    if (statusLine) statusLine->update();
}

void sve_switcher::ensureCursorVisible() {
    if (view) view->ensureCursorVisible(nullptr);
}

int32_t sve_switcher::viewScrollbarWidth() { return view ? view->scrollbarWidth() : 0; }

FXWindow* sve_switcher::viewWindow() { return view ? view->window() : nullptr; }

FXint sve_switcher::onEncoding(FXObject*, FXSelector, void* data) {
    const FXWString title(data ? static_cast<const char16_t*>(data) : u"");
    const sve_codepages& pages = editor_->codepages;
    const int32_t index = codepage_index_by_title(pages, title);
    // An unknown or empty title gives index -1, which leaves no converter and is stored as the
    // search's code page as well. The converter is set before the refresh so that the view draws
    // with it.
    converter = index == -1 ? nullptr : codepage_converter(pages, index);
    if (view) view->refresh();
    search.codePage = index;
    focusView();
    return 1;
}

void sve_switcher::acquireSelection() {
    // A selection needs a created window, hence the test of the id.
    if (id()) FXWindow::acquireSelection(editor_->clip_types, 2);
}

void sve_switcher::releaseSelection() {
    if (hasSelection()) FXWindow::releaseSelection();
}

// Asks about the whole application, so a selection held by another window counts too;
// releaseSelection above gives up only the switcher's own.
bool sve_switcher::selectionHeld() { return getApp()->getSelectionWindow() != nullptr; }

void sve_switcher::releaseHeldSelection() {
    if (FXWindow* holder = getApp()->getSelectionWindow()) holder->releaseSelection();
}

void sve_switcher::saveState() {
    if (getStateKey().isEmpty() || !getApp()->getRegistry()) return;
    FXRegistry& reg = *getApp()->getRegistry();
    const FXWString& section = getStateKey();
    // The query below answers for the current disk, so this window's disk is made current first.
    // It stays current afterwards.
    da_set(api_cur_disk, diskNumber);
    reg.writeUnsignedEntry(section, u"DiskNum", FXuint(da_get(api_disk_num)));
    reg.writeUnsignedEntry(section, u"FirstSector", first_sector);
    reg.writeUnsignedEntry(section, u"SectorsCnt", sector_count);
    reg.writeUnsignedEntry(section, u"Sector", cursor.sector);
    reg.writeUnsignedEntry(section, u"Pos", cursor.offset);
    if (viewIndex >= 0 && viewIndex < sve_view_count)
        reg.writeStringEntry(section, u"View", FXWString(sve_view_names[viewIndex]));
    const char* name = search.codePageName(editor_->codepages);
    // Without a code page name the entry is not written, and one saved earlier remains.
    if (name && *name) reg.writeStringEntry(section, u"Encoding", FXWString(name, ""));
}

FXint sve_switcher::restoreState() {
    // Only a sole switcher restores; a further window keeps the view it was opened with. The
    // result is 0 when nothing was tried and 1 otherwise, even if no saved entry matched.
    if (getStateKey().isEmpty() || live_switchers != 1 || !getApp()->getRegistry()) return 0;
    FXRegistry& reg = *getApp()->getRegistry();
    const FXWString& section = getStateKey();
    // A window that always opens in the hex view takes the saved encoding
    // only.
    if (!startsInHex) {
        const FXWString saved = reg.readStringEntry(section, u"View", FXWString());
        // A name that matches none of the views leaves the current one in place.
        for (int32_t i = 0; i < sve_view_count; ++i)
            if (saved == FXWString(sve_view_names[i])) {
                setView(i);
                break;
            }
    }
    const FXWString encoding = reg.readStringEntry(section, u"Encoding", FXWString());
    if (!encoding.isEmpty()) {
        std::unique_ptr<char[]> name(ascii_copy(encoding));
        const sve_codepages& pages = editor_->codepages;
        // A name that could not be copied counts as unknown, like one missing from the table, and
        // the encoding stays as it is.
        const int32_t index = name ? codepage_index_by_name(pages, name.get()) : -1;
        if (index != -1 && pages.titles.item(index)) {
            const FXWString title(pages.titles.item(index));
            if (encodingBox) encodingBox->setText(title);
            // Sent as the command that onEncoding serves, so converter, view and search change
            // together just as after a choice by the user.
            handle(this, FXSEL(SEL_COMMAND, ID_ENCODING), const_cast<char16_t*>(pages.titles.item(index)));
            // The box has its own numbering, so the table index is translated before the item is
            // selected.
            if (encodingBox) encodingBox->setCurrentItem(codepage_combo_index(pages, index));
        }
    }
    return 1;
}
