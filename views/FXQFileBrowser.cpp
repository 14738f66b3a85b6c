/*
 * Holds the state that several file views share: a current directory, a current item, name filters
 * and a drive mask. Views attach by message and report their selections; a change is then sent to
 * the other views and to the target. Listings pass through isVisible, which applies the mask and
 * the filter, so a change to either is announced for the views to list again. File types supply
 * icons by kind and name, and display texts are worked out on first request and kept in the item.
 * The built-in icons are shared between browsers and counted.
 */
#include "views/FXQFileBrowser.h"

#include "files/posix/current_dir.h"
#include "framework/FXQMessageBox.h"
#include "framework/display_messages.h"
#include "framework/text_markup.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/fxfilematch.h"

#include <cstdint>
#include <string>
#include <unicode/msgfmt.h>

namespace {

// Message texts of the browser, by the wiper's numbers.
constexpr std::uint32_t text_not_writable = 419;
constexpr std::uint32_t text_read_only_drive = 408;
constexpr std::uint32_t text_cannot_create = 414;
constexpr std::uint32_t text_overwrite = 462;

// The one answer confirmWrite takes as consent. The 0 that frameworkMessageBox gives without an
// owner therefore counts as a refusal.
constexpr FXuint answer_yes = 0x4;
constexpr FXuint box_plain = 0;
constexpr FXuint box_question = 3;

bool isContainerKind(FXint kind) { return kind > 6; }

// Message text n with one argument, which is escaped: names, paths and
// labels come from outside and must never be read as markup.
FXWString formatWithName(std::uint32_t n, const FXWString& argument) {
    FXWString pattern = displayString(n);
    UErrorCode status = U_ZERO_ERROR;
    icu::Formattable args[] = {icu::Formattable(markupEscape(argument))};
    icu::UnicodeString out;
    icu::MessageFormat::format(pattern, args, 1, out, status);
    // If formatting fails, the unformatted pattern is returned, so the user still gets a message,
    // though without the name.
    return U_SUCCESS(status) ? FXWString(out) : pattern;
}

// History keys are plain decimal numbers, whatever the locale.
FXWString decimalKey(FXint n) { return FXWString(icu::UnicodeString::fromUTF8(std::to_string(n))); }

// The framework's message box: empty title, the kind's default buttons.
// Without a window to own it nothing is shown and nothing is confirmed.
FXuint frameworkMessageBox(FXWindow* owner, FXuint kind, const FXWString& text) {
    if (!owner) return 0;
    return ::messageBox(owner, FXint(kind), text, FXWString(), 0, FXWString());
}

}  // namespace

// confirmWrite asks through this pointer, so a different function can be put in place of the
// framework's box.
FXQFileBrowser::MessageBoxFunction FXQFileBrowser::messageBox = frameworkMessageBox;

FXDEFMAP(FXQFileBrowser) FXQFileBrowserMap[] = {
    FXMAPFUNC(SEL_CREATE, 0, FXQFileBrowser::onAttach),
    FXMAPFUNC(SEL_DESTROY, 0, FXQFileBrowser::onDetach),
    FXMAPFUNC(SEL_SELECTED, 0, FXQFileBrowser::onSelect),
    FXMAPFUNC(SEL_DESELECTED, 0, FXQFileBrowser::onDeselect),
};

FXIMPLEMENT(FXQFileBrowser, FXId, FXQFileBrowserMap, ARRAYNUMBER(FXQFileBrowserMap))

FXQFileBrowser::FXQFileBrowser() = default;

FXQFileBrowser::FXQFileBrowser(i_dir* root, FXApp* a, FXObject* t, FXSelector m)
    : FXId(a), target(t), message(m) {
    if (root) {
        // Opening "." gives the browser a handle of its own, which it can replace or delete
        // without touching the caller's root.
        currentDirectory.reset(root->open_dir(u"."));
        rootItem = std::make_unique<FXQFileBrowserItem>(root);
    }
    // The icons have to exist before the types below are filled in, because builtinIcon answers
    // null for those not yet created.
    acquireBuiltinIcons();
    FXQFileType files;
    files.pattern = u"*";
    files.icon = files.openIcon = builtinIcon(4);
    addFileType(files);
    FXQFileType programs;
    programs.pattern = u"*.exe";
    programs.icon = programs.openIcon = builtinIcon(5);
    addFileType(programs);
    FXQFileType folders;
    folders.pattern = u"*";
    folders.previewFactory = makeDirPreview;
    folders.kinds = FXQFileType::DIRECTORIES | FXQFileType::CONTAINERS;
    // addFileType puts each type at the front, so the search order is folders, "*.exe", "*". A
    // file setup.exe thus meets "*.exe" before the general "*", and the folder type, though its
    // pattern is also "*", is passed over for files because of its kinds.
    addFileType(folders);
}

FXQFileBrowser* FXQFileBrowser::make(i_dir* root, FXApp* a, FXObject* t, FXSelector m) {
    return new FXQFileBrowser(root, a, t, m);
}

FXQFileBrowser::~FXQFileBrowser() {
    releaseBuiltinIcons();
    currentItem.reset();
    currentDirectory.reset();
    rootItem.reset();
    enumeration.reset();
}

// ---- views and notices

long FXQFileBrowser::onAttach(FXObject* sender, FXSelector, void*) {
    if (sender) views.insert(sender);
    return 1;
}

long FXQFileBrowser::onDetach(FXObject* sender, FXSelector, void*) {
    views.erase(sender);
    return 1;
}

long FXQFileBrowser::onSelect(FXObject* sender, FXSelector, void* ptr) {
    auto* item = static_cast<FXQFileBrowserItem*>(ptr);
    if (!item) return 0;
    // The item is set silently and announced by notify instead, which can leave out the view that
    // sent the selection.
    setCurrentItem(item, FALSE);
    notify(sender, CHANGED_CURRENT);
    return 1;
}

long FXQFileBrowser::onDeselect(FXObject* sender, FXSelector, void* ptr) {
    auto* item = static_cast<FXQFileBrowserItem*>(ptr);
    // A deselect for an item that is no longer current is ignored. If a view selects B and then
    // reports A as deselected, B stays current.
    if (!item || !currentItem || !currentItem->equals(*item)) return 1;
    currentItem.reset();
    notify(sender, CHANGED_CURRENT);
    return 1;
}

void FXQFileBrowser::notify(FXObject* except, FXuint bits) {
    // A view may leave while it is told; tell a snapshot of the set.
    std::vector<FXObject*> told(views.begin(), views.end());
    // The change bits travel in the data pointer itself, so a view must read it as a number and
    // not follow it.
    for (FXObject* view : told)
        if (view != except && views.count(view))
            view->handle(this, FXSEL(SEL_CHANGED, ID_NOTIFY), reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits)));
    // The target hears of a change even when the view that caused it is left out. It gets the
    // current item, which is null when nothing is selected.
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), currentItem.get());
}

// Unlike notify, this leaves out no view, does not tell the target, and passes the caller's data
// through unchanged.
void FXQFileBrowser::notifyViews(FXuint type, void* data) {
    std::vector<FXObject*> told(views.begin(), views.end());
    for (FXObject* view : told)
        if (views.count(view)) view->handle(this, FXSEL(type, ID_NOTIFY), data);
}

void FXQFileBrowser::refresh() {
    if (getApp()) getApp()->beginWaitCursor();
    notify(nullptr, CHANGED_ALL);
    if (getApp()) getApp()->endWaitCursor();
}

void FXQFileBrowser::setDriveMask(FXuint mask) {
    if (mask == driveMask) return;
    driveMask = mask;
    notify(nullptr, CHANGED_ALL);
}

// ---- current item and directories

FXQFileBrowserItem* FXQFileBrowser::setCurrentItem(const FXQFileBrowserItem* item, FXbool doNotify) {
    // Choosing the same entry again keeps the existing object and sends no notice, even with
    // doNotify set; only the flags are brought over.
    if (item && currentItem && currentItem->equals(*item)) {
        currentItem->clearFlags(~0u);
        currentItem->setFlags(item->getFlags());
        return currentItem.get();
    }
    // The browser keeps a clone, so the caller remains the owner of the item it passed. A null
    // item clears the selection.
    currentItem.reset(item ? item->clone() : nullptr);
    if (doNotify) notify(nullptr, CHANGED_CURRENT);
    return currentItem.get();
}

FXQFileBrowserItem* FXQFileBrowser::setCurrentEntry(i_dir* dir, i_dir::iterator* entry, FXbool doNotify) {
    if (!dir) return currentItem.get();
    std::unique_ptr<FXQFileBrowserItem> item =
        entry ? std::make_unique<FXQFileBrowserItem>(dir, entry) : std::make_unique<FXQFileBrowserItem>(dir);
    if (currentItem && currentItem->equals(*item)) return currentItem.get();
    currentItem = std::move(item);
    if (doNotify) notify(nullptr, CHANGED_CURRENT);
    return currentItem.get();
}

FXQFileBrowserItem* FXQFileBrowser::openPath(const FXWString& path, FXbool doNotify) {
    if (!currentDirectory) return currentItem.get();
    const char16_t* rest = path.text();
    // What rest holds after this call is taken as the name inside the opened directory. The path
    // is resolved from the current directory, whereas openDirectory starts at the root item.
    std::unique_ptr<i_dir> dir(currentDirectory->open_parent(rest));
    if (!dir) return currentItem.get();
    FXQFileBrowserItem item(dir.get(), FXWString(rest ? rest : u""));
    return setCurrentItem(&item, doNotify);
}

void FXQFileBrowser::setCurrentDirectory(i_dir* dir, FXbool doNotify) {
    if (!dir) return;
    // A relation of 0 is taken as the same directory, and then neither the handle changes nor a
    // notice goes out.
    if (currentDirectory && dir->relation(currentDirectory.get()) == 0) return;
    currentDirectory.reset(dir->open_dir(u"."));
    // An existing current item is left as it is, so it may lie outside the new directory.
    if (!currentItem) currentItem = std::make_unique<FXQFileBrowserItem>(dir);
    if (doNotify) notify(nullptr, CHANGED_CURRENT);
}

void FXQFileBrowser::openDirectory(const FXWString& path, FXbool doNotify) {
    i_dir* base = rootItem ? rootItem->getLocation() : nullptr;
    if (!base) return;
    std::unique_ptr<i_dir> dir(base->open_dir(path.text()));
    if (dir) setCurrentDirectory(dir.get(), doNotify);
}

i_dir* FXQFileBrowser::getCurrentDirectory(FXbool resolve) {
    // With resolve set, an item of kind 7 or above gives its own directory, and one below 7 the
    // directory it lies in. In each case the pointer stays the property of the item or the
    // browser, so the caller must not delete it or keep it past the next change.
    if (resolve && currentItem)
        return currentItem->ownKind() < 7 ? currentItem->getLocation() : currentItem->getDirectory();
    return currentDirectory.get();
}

FXWString FXQFileBrowser::getCurrentPath() { return currentItem ? currentItem->getPath() : FXWString(); }

i_dir* FXQFileBrowser::openDefaultRoot() {
    i_dir* here = current_dir();
    return here ? here->open_dir(u"/../..") : nullptr;
}

// ---- enumeration and visibility

FXQFileBrowserItem* FXQFileBrowser::nextItem(FXbool restart) {
    // A walk begins with restart TRUE and goes on with FALSE until null comes back. At the end the
    // enumeration is dropped, so further calls with FALSE keep answering null.
    if (restart) {
        enumeration.reset(currentDirectory ? currentDirectory->entries() : nullptr);
    }
    if (!enumeration) return nullptr;
    while (enumeration->error == 0) {
        if (isVisible(currentDirectory.get(), enumeration.get())) {
            // The item is built from the entry the iterator stands on, so this must come before
            // next(). The caller owns the result.
            auto* item = new FXQFileBrowserItem(currentDirectory.get(), enumeration.get());
            enumeration->next();
            return item;
        }
        enumeration->next();
    }
    enumeration.reset();
    return nullptr;
}

FXbool FXQFileBrowser::matchesFilter(const FXWString& name) const {
    const FXQFileFilter* filter = getCurrentFilter();
    if (!filter) return TRUE;
    // parseFilter stores its patterns in upper case, so the name is raised as well and case plays
    // no part: "report.txt" becomes "REPORT.TXT" and matches "*.TXT". With no current filter each
    // name passes.
    FXWString upper(name);
    upper.toUpper();
    for (const FXWString& pattern : filter->patterns)
        if (fxfilematch(pattern, upper, FILEMATCH_FILE_NAME | FILEMATCH_NOESCAPE)) return TRUE;
    return FALSE;
}

FXbool FXQFileBrowser::isVisible(i_dir*, i_dir::iterator* entry) {
    if (!entry) return FALSE;
    FXint kind = static_cast<FXint>(entry->kind());
    const char16_t* text = entry->name();
    if (!text || !*text) return FALSE;
    FXWString name(text);
    // A link is judged by what it points to. A link "latest" to "report.txt" passes a "*.txt"
    // filter, and a link to a directory is shown whatever the filter says.
    if (kind == ek_symlink || kind == ek_symlink_alt) {
        i_dir* dir = nullptr;
        i_dir::identifier* id = nullptr;
        if (!entry->resolve_link(dir, id)) return FALSE;
        // The two objects from resolve_link are held at once, so each return further down frees
        // them.
        std::unique_ptr<i_dir> heldDir(dir);
        std::unique_ptr<i_dir::identifier> heldId(id);
        std::unique_ptr<i_dir::iterator> resolved(heldDir && heldId ? heldDir->find(heldId.get()) : nullptr);
        if (resolved) {
            kind = static_cast<FXint>(resolved->kind());
            const char16_t* targetName = resolved->name();
            if (!targetName || !*targetName) return FALSE;
            name = targetName;
        } else {
            // A target in a directory that is not there cannot be resolved;
            // a missing entry of a present directory lists as the link.
            std::unique_ptr<i_dir::iterator> place(heldDir ? heldDir->self_entry() : nullptr);
            // If the directory is there but the entry is missing, kind is still that of the link,
            // and the default case below shows it without asking the filter.
            if (!place || place->error != 0) return FALSE;
        }
    }
    // The name filter applies to plain files and the mask to drives and network places; other
    // kinds, directories among them, are shown. A mask of 0x05 lets floppies, removable drives and
    // partitions through and hides network places and CD drives.
    switch (kind) {
    case ek_file: return matchesFilter(name);
    case ek_floppy:
    case ek_removable: return (driveMask & 0x04) != 0;
    case ek_partition: return (driveMask & 0x01) != 0;
    case ek_network_dir:
    case ek_network: return (driveMask & 0x02) != 0;
    case ek_cdrom: return (driveMask & 0x10) != 0;
    case 14:
    case ek_drive: return (driveMask & 0x20) != 0;
    default: return TRUE;
    }
}

FXbool FXQFileBrowser::hasChildren(FXQFileBrowserItem* item) {
    if (!item || !isContainerKind(item->ownKind())) return FALSE;
    // The flag spares a listing, which may be slow; the answer is then an assumption and not a
    // check.
    if (item->getFlags() & FXQFileBrowserItem::CHILDREN_ASSUMED) return TRUE;
    std::unique_ptr<i_dir::iterator> it(item->iterateChildren());
    if (!it) return FALSE;
    i_dir* dir = item->getDirectory();
    // The walk stops at the first visible entry. A directory whose files are all hidden by the
    // filter, and which holds nothing else, counts as having no children.
    for (; it->error == 0; it->next())
        if (isVisible(dir, it.get())) return TRUE;
    return FALSE;
}

FXint FXQFileBrowser::compareItems(FXQFileBrowserItem* a, const FXWString&, FXQFileBrowserItem* b,
                                   const FXWString&) {
    // Containers sort before the rest. With a directory as a and a file as b this is 0 - 1 = -1,
    // so a comes first; two items of the same sort give 0 and go on to the comparison by
    // identifier.
    FXint byKind = FXint(isContainerKind(b->ownKind())) - FXint(isContainerKind(a->ownKind()));
    if (byKind != 0) return byKind;
    i_dir* dir = a->getLocation() && !isContainerKind(a->ownKind()) ? a->getLocation() : nullptr;
    if (!dir) dir = a->getContainingDirectory();
    const i_dir::identifier* ia = a->getIdentifier();
    const i_dir::identifier* ib = b->getIdentifier();
    // The order of names is left to the directory itself. Without a directory or one of the
    // identifiers the two items count as equal.
    if (dir && ia && ib) return dir->compare(ia, ib);
    return 0;
}

FXIcon* FXQFileBrowser::getOverlayIcon(FXQFileBrowserItem*) { return nullptr; }
FXbool FXQFileBrowser::onItemMenu(FXQFileBrowserItem*, FXWindow*, FXint, FXint) { return FALSE; }
void* FXQFileBrowser::startWatch(FXQFileBrowserItem*) { return nullptr; }
void FXQFileBrowser::stopWatch(void*) {}

// ---- filters

FXQFileFilter FXQFileBrowser::parseFilter(const FXWString& line) {
    // The line "Text (*.txt;*.md)" gives the patterns "*.TXT" and "*.MD" and the default extension
    // "txt". The whole line is kept as the text to show.
    FXQFileFilter filter;
    filter.text = line;
    FXint open = line.find(u'(');
    if (open < 0) return filter;
    FXWString pattern;
    auto finish = [&] {
        if (!pattern.isEmpty()) filter.patterns.push_back(pattern);
        pattern.remove();
    };
    // A missing closing bracket is tolerated: the patterns then run to the end of the line. Spaces
    // are not trimmed and become part of the pattern, while empty parts between semicolons are
    // dropped by finish.
    for (FXint i = open + 1; i < line.length(); ++i) {
        char16_t c = line.charAt(i);
        if (c == u')') break;
        if (c == u';')
            finish();
        else
            pattern.append(c);
    }
    finish();
    for (FXWString& p : filter.patterns) {
        // The extension comes from the first pattern that has a dot, and is taken before toUpper
        // so that it keeps the case it was written in.
        if (filter.defaultExtension.isEmpty()) {
            FXint dot = p.rfind(u'.');
            if (dot >= 0) filter.defaultExtension = FXWString(p, dot + 1);
        }
        p.toUpper();
    }
    return filter;
}

FXint FXQFileBrowser::addFilters(const FXWString& text) {
    FXint start = 0;
    while (start <= text.length()) {
        FXint end = text.find(u'\n', start);
        if (end < 0) end = text.length();
        // Each line is one filter and empty lines are skipped. New filters are added after the
        // existing ones, so the index of the current filter still means the same one.
        if (end > start) filters.push_back(parseFilter(FXWString(text, start, end - start)));
        start = end + 1;
    }
    notify(nullptr, CHANGED_FILTERS);
    return 1;
}

void FXQFileBrowser::clearFilters() {
    if (filters.empty()) return;
    filters.clear();
    notify(nullptr, CHANGED_FILTERS);
}

FXbool FXQFileBrowser::setCurrentFilter(FXuint index) {
    // FALSE means that nothing changed, which covers the filter already in use as well as an index
    // out of range.
    if (index == currentFilter || index >= filters.size()) return FALSE;
    currentFilter = index;
    notify(nullptr, CHANGED_FILTERS);
    return TRUE;
}

const FXQFileFilter* FXQFileBrowser::getCurrentFilter() const {
    // The index outlives clearFilters. Until the list is long enough again the answer is null,
    // which matchesFilter reads as no filtering.
    return currentFilter < filters.size() ? &filters[currentFilter] : nullptr;
}

// ---- history

void FXQFileBrowser::setHistorySection(const FXWString& name) { historySection = name; }

void FXQFileBrowser::addHistory(const FXWString& text) {
    // Removing the text first moves a repeated entry to the front instead of listing it twice.
    history.remove(text);
    history.push_front(text);
}

void FXQFileBrowser::addCurrentToHistory() {
    if (currentItem) addHistory(currentItem->getPath());
}

void FXQFileBrowser::saveHistory() {
    if (historySection.isEmpty() || !getApp() || !getApp()->getRegistry()) return;
    FXRegistry& reg = getApp()->reg();
    // The section is emptied first, or keys from a longer earlier list would remain behind the new
    // ones and be read back by loadHistory.
    reg.deleteSection(historySection);
    FXint key = 0;
    // The newest 20 entries are written under the keys 0 to 19; older ones stay in memory but are
    // not saved.
    for (auto it = history.begin(); it != history.end() && key < 20; ++it, ++key)
        reg.writeStringEntry(historySection, decimalKey(key), *it);
}

void FXQFileBrowser::loadHistory() {
    if (historySection.isEmpty() || !getApp() || !getApp()->getRegistry()) return;
    FXRegistry& reg = getApp()->reg();
    for (FXint key = 0;; ++key) {
        FXWString name = decimalKey(key);
        // Reading ends at the first missing key, so the keys must run from 0 without gaps, as
        // saveHistory writes them.
        if (!reg.existingEntry(historySection, name)) break;
        FXWString value = reg.readStringEntry(historySection, name, FXWString());
        // Appending keeps the saved order, newest first. A value already in the list moves to its
        // saved place at the back.
        history.remove(value);
        history.push_back(value);
    }
}

// ---- write check

FXbool FXQFileBrowser::confirmWrite(FXWindow* owner) {
    if (!owner && getApp()) owner = getApp()->getRootWindow();
    if (!currentItem) return FALSE;
    // A name typed as new may name a file the filter hides, or a link: look
    // it up before deciding.
    currentItem->refresh();
    if (currentItem->exists()) {
        // Something that exists but is not a file cannot be overwritten, so it is refused without
        // a question.
        if (!currentItem->isFile()) return FALSE;
        return messageBox(owner, box_question, displayString(text_overwrite)) == answer_yes;
    }
    i_dir* dir = currentItem->getDirectory();
    // A dangling link has no directory of its own: it is written where it lies.
    if (!dir) dir = currentItem->getLocation();
    std::unique_ptr<i_dir> copy(dir ? dir->open_dir(u".") : nullptr);
    // Only a directory that is also an o_dir can create entries; for others the user is told by
    // name which directory cannot be written to.
    auto* writable = dynamic_cast<o_dir*>(copy.get());
    if (!writable) {
        if (dir) {
            FXQFileBrowserItem self(dir);
            messageBox(owner, box_plain, formatWithName(text_not_writable, getDisplayName(&self)));
        }
        return FALSE;
    }
    // An exclusive create: never follows a link, never empties a file.
    std::unique_ptr<o_file> probe(writable->create_new(currentItem->ownName().text()));
    if (probe) {
        // The probe is closed and then removed, so a successful check leaves no file behind and
        // the caller creates the real one.
        probe.reset();
        writable->remove(currentItem->ownName().text());
        return TRUE;
    }
    // The code is read before the error is cleared, since it decides below which of the two
    // messages is shown.
    std::uint32_t code = writable->error;
    writable->error = 0;
    FXWString path = currentItem->getPath();
    if (path.isEmpty()) {
        const char16_t* base = dir->path();
        path = (base ? FXWString(base) : FXWString()) + currentItem->ownName();
    }
    messageBox(owner, box_plain,
               formatWithName(code == fe_read_only ? text_read_only_drive : text_cannot_create, path));
    return FALSE;
}

// ---- file types and built-in icons

namespace {

// Shared by the browsers in the process: the step from 0 to 1 creates the icons and the step back
// to 0 frees them.
int browserCount = 0;
FXIcon* builtinIcons[FXQFileBrowser::BUILTIN_ICONS] = {};
FXApp* builtinIconsApp = nullptr;

// Picture of each built-in icon.
constexpr int iconPicture[FXQFileBrowser::BUILTIN_ICONS] = {0, 1, 2, 3,  4,  5,  6,  7,  8,  4,  4,  4, 4,
                                                            4, 9, 9, 10, 10, 11, 11, 12, 12, 10, 10, 10, 10};

// Built-in icon of each entry kind; kinds not listed take icon 0.
constexpr struct {
    FXint kind;
    FXint icon;
} kindIcons[] = {{0, 4},  {1, 9},   {2, 10},  {3, 11},  {4, 12},  {5, 13},  {7, 6},   {9, 14},  {8, 14},  {10, 16},
                 {11, 18}, {12, 20}, {14, 22}, {15, 22}, {16, 0}, {17, 1}, {18, 2}, {19, 3}, {20, 8}};

FXint iconOfKind(FXint kind) {
    for (const auto& row : kindIcons)
        if (row.kind == kind) return row.icon;
    return 0;
}

// For these kinds the open picture follows the closed one in the icon table. Kind 7 has icon 6, so
// its open icon is 7.
bool kindHasOpenPicture(FXint kind) { return (kind >= 7 && kind <= 12) || kind == 14 || kind == 15; }

bool typeAdmits(const FXQFileType& type, FXint kind) {
    if (kind == ek_file) return type.kinds & FXQFileType::FILES;
    if (kind == ek_directory) return type.kinds & FXQFileType::DIRECTORIES;
    if (kind >= 8) return type.kinds & FXQFileType::CONTAINERS;
    // Kinds below 8 other than files and directories belong to no type, so getIcon falls back to
    // the icon of the kind.
    return false;
}

FXWString titleCase(const FXWString& text) {
    FXWString out(text);
    out.toTitle(nullptr);
    return out;
}

FXWString directoryLabel(i_dir* dir) {
    if (!dir) return FXWString();
    char16_t buffer[129] = {};
    // There is room for 128 characters and the closing zero. The buffer starts zeroed, so a call
    // that writes nothing gives an empty label, and the last cell is set again in case a label
    // fills it.
    dir->label(buffer, 129);
    buffer[128] = 0;
    return FXWString(buffer);
}

}  // namespace

// FXQFileBrowser::iconPictures is defined in the source that tools/artwork
// draws (file_icon_artwork.cpp in the build tree).

void FXQFileBrowser::acquireBuiltinIcons() {
    if (browserCount++ != 0 || !getApp()) return;
    builtinIconsApp = getApp();
    for (FXint i = 0; i < BUILTIN_ICONS; ++i) {
        const IconPicture& picture = iconPictures[iconPicture[i]];
        // A three-state strip whose opaque black is transparent. Not marked
        // opaque: an opaque icon without an alpha plane has an empty shape
        // and would draw as nothing.
        builtinIcons[i] =
            picture.data ? getApp()->createIcon(picture.data, picture.size, IMAGE_THREESTATE, 0xff000000) : nullptr;
    }
}

void FXQFileBrowser::releaseBuiltinIcons() {
    if (browserCount == 0 || --browserCount != 0) return;
    for (FXIcon*& icon : builtinIcons) {
        // The icons go back to the application that created them, which is why it was remembered
        // apart from the browser being destroyed.
        if (icon && builtinIconsApp) builtinIconsApp->releaseImage(icon);
        icon = nullptr;
    }
    builtinIconsApp = nullptr;
}

FXIcon* FXQFileBrowser::builtinIcon(FXint index) {
    return index >= 0 && index < BUILTIN_ICONS ? builtinIcons[index] : nullptr;
}

FXIcon* FXQFileBrowser::getBuiltinIcon(FXint index) {
    FXIcon* icon = builtinIcon(index);
    // builtinIcon hands the icon out as it is; here create() is called first so that the caller
    // can draw it straight away.
    if (icon) icon->create();
    return icon;
}

void FXQFileBrowser::addFileType(const FXQFileType& type) { fileTypes.push_front(type); }

void FXQFileBrowser::removeFileType(const FXWString& pattern) {
    // Each type with exactly this pattern goes, whatever its kinds. Removing "*" therefore takes
    // out both the general file type and the folder type set up by the constructor.
    fileTypes.remove_if([&](const FXQFileType& type) { return type.pattern == pattern; });
}

const FXQFileType* FXQFileBrowser::findFileType(FXQFileBrowserItem* item) {
    if (!item) return nullptr;
    FXWString name = item->getName();
    // Names are lowered here, so type patterns have to be written in lower case, the reverse of
    // the filters: "*.exe" finds SETUP.EXE, while a type added as "*.EXE" would match nothing.
    name.toLower();
    FXint kind = item->getKind();
    for (const FXQFileType& type : fileTypes) {
        if (!typeAdmits(type, kind)) continue;
        // The first match wins, which is the type added last. The pointer leads into the list and
        // is valid until that type is removed.
        if (fxfilematch(type.pattern, name, FILEMATCH_NOESCAPE)) return &type;
    }
    return nullptr;
}

const FXQFileType* FXQFileBrowser::findFileTypeByPattern(const FXWString& pattern) {
    for (const FXQFileType& type : fileTypes)
        if (type.pattern == pattern) return &type;
    return nullptr;
}

FXIcon* FXQFileBrowser::getIcon(FXQFileBrowserItem* item) {
    const FXQFileType* type = findFileType(item);
    // A type may come without an icon, as the folder type does; the icon then follows from the
    // kind of the entry.
    if (type && type->icon) return type->icon;
    return item ? builtinIcon(iconOfKind(item->getKind())) : nullptr;
}

FXIcon* FXQFileBrowser::getOpenIcon(FXQFileBrowserItem* item) {
    const FXQFileType* type = findFileType(item);
    if (type && type->icon) return type->openIcon;
    if (!item) return nullptr;
    FXint kind = item->getKind();
    FXint index = iconOfKind(kind);
    // Kinds without an open picture show the same icon open and closed.
    return builtinIcon(kindHasOpenPicture(kind) ? index + 1 : index);
}

FXbool FXQFileBrowser::fillInfo(FXQFileBrowserItem* item) {
    // Both texts are made in one go and stored in the item. The item must not be null;
    // getDisplayName and getDescription check that before they call.
    auto info = std::make_unique<FXQFileItemInfo>();
    FXint kind = item->getKind();
    FXWString name = item->ownName();
    FXWString& shown = info->displayName;
    FXWString& described = info->description;
    shown = name;
    if (kind == ek_workgroup || kind == ek_host) shown = titleCase(name);
    auto withName = [&](std::uint32_t n) { return displayString(n) + u" (" + item->getName() + u")"; };
    switch (kind) {
    case ek_file: {
        FXWString extension = item->getExtension();
        if (extension.isEmpty()) {
            described = displayString(473);
        } else {
            // Starting at 1 drops the dot: ".txt" becomes "TXT" before it is put into the
            // description.
            FXWString bare(extension, 1);
            bare.toUpper();
            UErrorCode status = U_ZERO_ERROR;
            icu::Formattable args[] = {icu::Formattable(bare)};
            icu::UnicodeString out;
            icu::MessageFormat::format(displayString(464), args, 1, out, status);
            described = U_SUCCESS(status) ? FXWString(out) : displayString(464);
        }
        break;
    }
    case ek_char_device: described = displayString(447); break;
    case ek_block_device: described = displayString(442); break;
    case ek_fifo: described = displayString(452); break;
    case ek_socket: described = displayString(469); break;
    case ek_symlink: described = displayString(470); break;
    case ek_symlink_alt: described = displayString(468); break;
    case ek_directory: described = displayString(449); break;
    case ek_floppy:
        shown = withName(455);
        described = displayString(456);
        break;
    case ek_removable:
        shown = withName(466);
        described = displayString(467);
        break;
    case ek_partition: {
        FXWString label = directoryLabel(item->getDirectory());
        // A partition labelled Data with the name C: is shown as "Data (C:)"; without a label a
        // general text takes its place.
        shown = (label.isEmpty() ? displayString(453) : label) + u" (" + item->getName() + u")";
        described = displayString(454);
        break;
    }
    case ek_network_dir: described = displayString(465); break;
    case ek_cdrom:
        shown = withName(444);
        described = displayString(445);
        break;
    case 14: described = displayString(463); break;
    case ek_drive_root: shown = displayString(914); break;
    case ek_network: shown = displayString(459); break;
    case ek_workgroup: described = displayString(461); break;
    case ek_host: {
        FXWString comment = directoryLabel(item->getDirectory());
        // A host ALPHA with the comment Print server is shown as "Print server (Alpha)". Without a
        // comment the title-cased name set above remains.
        if (!comment.isEmpty()) shown = comment + u" (" + titleCase(name) + u")";
        described = displayString(458);
        break;
    }
    case ek_share: described = displayString(460); break;
    default: described = displayString(472); break;
    }
    item->setInfo(std::move(info));
    return TRUE;
}

FXWString FXQFileBrowser::getDisplayName(FXQFileBrowserItem* item) {
    if (!item) return FXWString();
    // The texts are worked out once, so an item keeps its display name for as long as its info
    // stays set.
    if (!item->getInfo()) fillInfo(item);
    return item->getInfo()->displayName;
}

FXWString FXQFileBrowser::getDescription(FXQFileBrowserItem* item) {
    if (!item) return FXWString();
    // Whichever of the two texts is asked for first fills in both, so the second request costs no
    // further lookup.
    if (!item->getInfo()) fillInfo(item);
    return item->getInfo()->description;
}

