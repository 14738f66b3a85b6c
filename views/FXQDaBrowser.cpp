/*
 * Supplies a browser with items of the partition model, their names and status texts, and filters
 * that disable or hide whole kinds. The model has one current object, so undoRedo first makes the
 * current item's object current and only then reads its place. Update messages enable or disable
 * their sender by the current item, or by whether the history has anything to undo or redo. Undo,
 * redo and refresh end in notifyChanged, which drops the pending operation record before the views
 * are told; filter and mark changes call the base class's notice directly and leave the record
 * alone.
 */
#include "views/FXQDaBrowser.h"

#include <unicode/fmtable.h>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQDaApp.h"
#include "framework/display_messages.h"
#include "resizer/generic/kinds.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXWindow.h"
#include "views/FXQDaBrowserIterator.h"

namespace {

// Message numbers of the disk program's file.
enum : std::uint32_t {
    msg_computer = 914,
    msg_disk = 319,
    msg_size = 300,
    msg_free = 301,
    msg_redo = 120,
    msg_undo = 121,
};

// Marks whose value is too small to be an address carry a number, not a
// text (the wiper marks its steps with 255).
constexpr std::uint64_t lowest_text_address = 0x10000;

// Null for a null item and for an item of another browser's type, so callers test the result
// before using it.
const FXQDaBrowserItem* daItem(const FXQBrowserItem* item) { return dynamic_cast<const FXQDaBrowserItem*>(item); }

// Items cache their figures when first read; a const item is loaded in
// place, as a view reading it would.
void loadItem(const FXQDaBrowserItem* item) { const_cast<FXQDaBrowserItem*>(item)->load(); }

// The answer of getText is dropped here; getItemName calls getText itself for the kinds where a
// failure must leave an empty name.
FXWString column(const FXQDaBrowserItem* item, FXint n) {
    FXWString out;
    item->getText(n, out);
    return out;
}

// Relies on the kinds from DA_PRIMARY up all being partitions, since commandEnabled casts such
// items to FXQDaHolder. A new kind placed above it would be cast too.
bool isPartition(const FXQDaBrowserItem* item) { return item && item->kind >= DA_PRIMARY; }

// The mark is one number that is either a small code or the address of a text. Codes give an empty
// string, which makes onUpdHistory show its label without a suffix.
FXWString markText(bool redo) {
    const std::uint64_t mark = da_undo_redo_mark(redo, 0);
    if (mark < lowest_text_address) return FXWString();
    return FXWString(reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(mark)));
}

bool isRedo(FXint id) {
    return id == FXQDaBrowser::ID_REDO || id == FXQDaBrowser::ID_REDO_STEPS || id == FXQDaBrowser::ID_REDO_ALL;
}

std::size_t& liveCount() {
    static std::size_t count = 0;
    return count;
}

}  // namespace

FXDEFMAP(FXQDaBrowser) FXQDaBrowserMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, FXQDaBrowser::onChanged),
    FXMAPFUNCS(SEL_UPDATE, FXQDaBrowser::ID_FIRST_COMMAND, 10029, FXQDaBrowser::onUpdCommand),
    FXMAPFUNCS(SEL_COMMAND, FXQDaBrowser::ID_FIRST_COMMAND, 10030, FXQDaBrowser::onCmdCommand),
    FXMAPFUNCS(SEL_UPDATE, FXQDaBrowser::ID_UNDO, FXQDaBrowser::ID_REFRESH, FXQDaBrowser::onUpdHistory),
    FXMAPFUNCS(SEL_COMMAND, FXQDaBrowser::ID_UNDO, FXQDaBrowser::ID_REDO_ALL, FXQDaBrowser::onCmdHistory),
    FXMAPFUNC(SEL_COMMAND, FXQDaBrowser::ID_HISTORY, FXQDaBrowser::onCmdCommand),
    FXMAPFUNC(SEL_COMMAND, FXQDaBrowser::ID_REFRESH, FXQDaBrowser::onCmdRefresh),
};

FXIMPLEMENT(FXQDaBrowser, FXQBrowser, FXQDaBrowserMap, ARRAYNUMBER(FXQDaBrowserMap))

FXQDaBrowser::FXQDaBrowser() = default;

FXQDaBrowser::FXQDaBrowser(FXApp* a, FXObject* t, FXSelector msg) : FXQBrowser(a) {
    setTarget(t, msg);
    selectionMode = BROWSER_EXTENDEDSELECT;
    FXQDaComputer top(nullptr);
    topItem = top.clone();
    folderItem = top.clone();
    // Only this constructor joins the live count; an object made by the default one leaves counted
    // false, and its destructor then leaves the count alone. The first live browser reads the
    // shared colours and the last one to go releases the shared icons.
    counted = true;
    if (liveCount()++ == 0) readColors(a);
    fileSystemOrder = {0, 5, 6, 4, 3, 2, 1, 7};
}

FXQDaBrowser::~FXQDaBrowser() {
    if (counted && --liveCount() == 0) releaseIcons();
    delete operationRecord;
}

std::size_t FXQDaBrowser::liveBrowsers() { return liveCount(); }

// A null parent means the top item. An item of another type gets no iterator at all, so callers
// must expect null.
FXQBrowser::iterator* FXQDaBrowser::createIterator(const FXQBrowserItem* parent) {
    const FXQDaBrowserItem* from = daItem(parent ? parent : topItem);
    return from ? new FXQDaBrowserIterator(this, from) : nullptr;
}

FXbool FXQDaBrowser::isItemEnabled(const FXQBrowserItem* item) {
    if (!item || disabled.contains(item)) return FALSE;
    return disabledKinds.count(item->getKind()) == 0;
}

FXbool FXQDaBrowser::isItemHidden(const FXQBrowserItem* item) {
    if (!item || disabled.contains(item)) return FALSE;
    return hiddenKinds.count(item->getKind()) != 0;
}

void FXQDaBrowser::notifyChanged(FXuint bits) {
    // The record goes with every notice that passes through here, so an operation has to be
    // applied before the next one. Invalidating the current item comes before the base call, so
    // that views hearing the notice read fresh figures.
    delete operationRecord;
    operationRecord = nullptr;
    if ((bits & CHANGED_RELOAD) && currentItem)
        if (auto* item = dynamic_cast<FXQDaBrowserItem*>(currentItem)) item->invalidate();
    FXQBrowser::notifyChanged(bits);
}

// ---- names and status texts ----

FXWString FXQDaBrowser::getItemName(const FXQBrowserItem* item) {
    const FXQDaBrowserItem* da = daItem(item);
    if (!da) return FXWString();
    switch (da->kind) {
    case DA_COMPUTER: return displayString(msg_computer);
    case DA_DISK: {
        loadItem(da);
        icu::Formattable argument(std::int64_t(static_cast<const FXQDaDisk*>(da)->positionInComputer));
        icu::UnicodeString out;
        UErrorCode status = U_ZERO_ERROR;
        format_message(displayString(msg_disk), &argument, 1, out, status);
        return FXWString(out);
    }
    case DA_EXTENDED: return column(da, 0);
    case DA_HOLDER:
    case DA_UNSUPPORTED:
    case DA_FREE: {
        loadItem(da);
        FXWString out;
        // A failed read may leave something in the text, so it is emptied.
        if (!da->getText(0, out)) out.remove();
        return out;
    }
    case DA_PRIMARY:
    case DA_LOGICAL: {
        loadItem(da);
        const auto* holder = static_cast<const FXQDaHolder*>(da);
        FXWString out = holder->label;
        // The label comes first and column 6 stands in when there is none. The application's name
        // for the holder follows in brackets: label Data with the name D: gives Data (D:). Under
        // an application of another type the brackets are left out.
        if (out.isEmpty()) out = column(da, 6);
        if (auto* daApp = dynamic_cast<FXQDaApp*>(getApp())) {
            const FXWString letter = daApp->holderName(holder->id, TRUE);
            if (!letter.isEmpty()) {
                out.append(u" (", 2);
                out.append(letter);
                out.append(u')');
            }
        }
        return out;
    }
    default: return FXWString();
    }
}

FXWString FXQDaBrowser::getItemText(const FXQBrowserItem* item) {
    const FXQDaBrowserItem* da = daItem(item);
    if (!da) return FXWString();
    FXWString out;
    switch (da->kind) {
    case DA_DISK:
        loadItem(da);
        out = column(da, 4);
        out.append(u' ');
        out.append(displayString(msg_size));
        out.append(column(da, 1));
        return out;
    case DA_FREE:
        loadItem(da);
        out = column(da, 0);
        out.append(u' ');
        out.append(displayString(msg_size));
        out.append(column(da, 8));
        return out;
    case DA_PRIMARY:
    case DA_LOGICAL:
        loadItem(da);
        out = column(da, 0);
        // Free space is shown only when the item knows it; otherwise the text goes straight from
        // the name to the size.
        if (da->flags & DAITEM_FREE_KNOWN) {
            out.append(u' ');
            out.append(displayString(msg_free));
            out.append(column(da, 9));
        }
        out.append(u' ');
        out.append(displayString(msg_size));
        out.append(column(da, 8));
        return out;
    default: return getItemName(item);
    }
}

FXWindow* FXQDaBrowser::getOwnerWindow() {
    auto* daApp = dynamic_cast<FXQDaApp*>(getApp());
    return daApp ? daApp->messageOwner() : nullptr;
}

// ---- items of the model's current object ----

FXQDaBrowserItem* FXQDaBrowser::itemFor(FXuint computer, FXuint disk, FXuint holder) {
    // The handles are only tested for zero and are not passed on to the items, which is why they
    // must be those of the model's current object. The first zero ends the descent: a computer and
    // a disk without a holder give the disk item.
    if (!computer) return nullptr;
    auto* top = new FXQDaComputer(nullptr);
    if (!disk) return top;
    auto* diskItem = new FXQDaDisk(top);
    // Each parent serves only to build the next item and is deleted at once, so an item must not
    // need its parent object after construction. The caller owns the one item returned.
    delete top;
    if (!holder) return diskItem;
    FXQDaBrowserItem* item;
    if (model_get(api_is_table)) item = new FXQDaExtended(diskItem);
    else item = new FXQDaHolder(diskItem);
    delete diskItem;
    return item;
}

FXQDaBrowserItem* FXQDaBrowser::itemForCurrentObject() {
    return itemFor(FXuint(model_get(api_computer)), FXuint(model_get(api_cur_disk)), FXuint(model_get(api_holder)));
}

void FXQDaBrowser::selectCurrentObject() {
    FXQDaBrowserItem* item = itemForCurrentObject();
    if (!item) return;
    // Activated without notices, so a caller that changed the model has to send its own
    // afterwards, as undoRedo does.
    activateItem(item, 0, FALSE);
    delete item;
}

// ---- kind filters and marks ----

void FXQDaBrowser::updateKindSet(std::set<FXint>& set, FXint kind, FXbool remove, FXbool notify) {
    // DA_HOLDER widens to the range up to DA_LOGICAL, kinds 4 to 8; any other kind is a range of
    // one.
    const FXint last = kind == DA_HOLDER ? DA_LOGICAL : kind;
    for (FXint k = kind; k <= last; ++k) {
        if (remove) set.erase(k);
        else set.insert(k);
    }
    // The base class is called directly, because the override would delete the operation record,
    // and a filter change does not touch the model.
    if (notify) FXQBrowser::notifyChanged(CHANGED_ENABLED);
}

void FXQDaBrowser::enableItemKind(FXint kind, FXbool enable, FXbool notify) {
    // The set holds what is disabled, so enabling a kind removes it. Removing a kind that is not
    // there, or adding one twice, changes nothing.
    updateKindSet(disabledKinds, kind, enable, notify);
}

void FXQDaBrowser::showItemKind(FXint kind, FXbool show, FXbool notify) {
    updateKindSet(hiddenKinds, kind, show, notify);
}

void FXQDaBrowser::enableAllKinds(FXbool enable, FXbool notify) {
    // The list of single items is emptied whichever way the kinds are switched. The loop can stop
    // at DA_HOLDER because that kind covers the region kinds above it. With notify, each step
    // sends its own notice.
    disabled.clear(FALSE);
    for (FXint kind = DA_COMPUTER; kind <= DA_HOLDER; ++kind) enableItemKind(kind, enable, notify);
}

void FXQDaBrowser::showAllKinds(FXbool show, FXbool notify) {
    for (FXint kind = DA_COMPUTER; kind <= DA_HOLDER; ++kind) showItemKind(kind, show, notify);
}

FXint FXQDaBrowser::markItemHandler(FXObject*, FXSelector, void* item) {
    markItem(static_cast<const FXQBrowserItem*>(item), TRUE, FALSE);
    FXQBrowser::notifyChanged(CHANGED_MARKS);
    return 1;
}

FXint FXQDaBrowser::unmarkItemHandler(FXObject*, FXSelector, void* item) {
    markItem(static_cast<const FXQBrowserItem*>(item), FALSE, FALSE);
    FXQBrowser::notifyChanged(CHANGED_MARKS);
    return 1;
}

// Kind 6 stands third in the constructor's order and gives 2. A kind that is not listed gives 0,
// the same answer as the first entry, so 0 does not prove that the kind is there.
FXint FXQDaBrowser::indexOfKind(FXint fileSystem) const {
    for (std::size_t i = 0; i < fileSystemOrder.size(); ++i)
        if (fileSystemOrder[i] == fileSystem) return FXint(i);
    return 0;
}

// ---- messages ----

FXint FXQDaBrowser::onChanged(FXObject*, FXSelector, void* data) {
    const auto* item = static_cast<const FXQBrowserItem*>(data);
    if (!item) return 1;
    // The current item reported again changes nothing. Only an answer of exactly 1 from equals
    // counts as the same item.
    if (currentItem && item->equals(currentItem) == 1) return 1;
    setCurrentItem(item, TRUE);
    if (selectionMode & (BROWSER_SINGLESELECT | BROWSER_EXTENDEDSELECT)) selection.add(item, TRUE);
    return 1;
}

FXbool FXQDaBrowser::commandEnabled(FXint id) const {
    // Depends on the model alone, so it is answered before the current item is looked at and works
    // without one.
    if (id == 10029) return model_get(api_undelete) != 0;
    const FXQDaBrowserItem* item = daItem(currentItem);
    if (!item) return FALSE;
    const FXuint f = item->flags;
    const bool partition = isPartition(item);
    const bool writable = partition && (f & DAITEM_WRITABLE);
    // Set only for partitions. The cases below test partition, or writable which implies it,
    // before they read through this pointer; the file system is -1 for everything else.
    const auto* holder = partition ? static_cast<const FXQDaHolder*>(item) : nullptr;
    const FXint fs = holder ? holder->fileSystem : -1;
    switch (id) {
    case 10009:
    case 10028: return item->kind == DA_FREE;
    case 10010: return item->kind == DA_DISK;
    case 10011:
    case 10012: return partition && !holder->note.isEmpty();
    case 10013:
    case 10014:
    case 10020:
    case 10027: return writable;
    case 10015:
    case 10016:
    case 10017: return partition;
    // The test for a negative kind must stay ahead of LabelLength. A kind whose label length is 0
    // cannot be labelled.
    case 10018: return writable && holder->fsError == 0 && fs >= 0 && resizer::LabelLength(fs) != 0;
    case 10019: return partition && (f & DAITEM_LETTER_SETTABLE);
    // Shares one flag with the next case, so of these two commands at most one is enabled for an
    // item.
    case 10021: return writable && !(f & DAITEM_HIDDEN);
    case 10022: return writable && (f & DAITEM_HIDDEN);
    case 10023: return writable && item->kind == DA_PRIMARY && !(f & DAITEM_ACTIVE);
    case 10024: return writable && fs == resizer::kKindFAT16;
    case 10025: return writable && resizer::IsFatKind(fs);
    case 10026: return writable && (fs == resizer::kKindExt3 || fs == resizer::kKindExt2);
    default: return FALSE;
    }
}

FXint FXQDaBrowser::onUpdCommand(FXObject* sender, FXSelector sel, void*) {
    auto* window = dynamic_cast<FXWindow*>(sender);
    if (!window) return 1;
    if (commandEnabled(FXSELID(sel))) window->enable();
    else window->disable();
    return 1;
}

FXint FXQDaBrowser::onCmdCommand(FXObject*, FXSelector, void*) { return 1; }

FXint FXQDaBrowser::onUpdHistory(FXObject* sender, FXSelector sel, void*) {
    const FXint id = FXSELID(sel);
    const bool redo = isRedo(id);
    if (auto* window = dynamic_cast<FXWindow*>(sender)) {
        if (da_undo_redo_empty(redo)) window->disable();
        else window->enable();
    }
    // Only the single-step commands carry the mark's text. The label is built anew from the
    // message on each update, so the text of an earlier step does not linger.
    if (id == ID_UNDO || id == ID_REDO) {
        if (auto* command = dynamic_cast<FXMenuCommand*>(sender)) {
            FXWString label = displayString(redo ? msg_redo : msg_undo);
            const FXWString text = markText(redo);
            if (!text.isEmpty()) {
                label.append(u' ');
                label.append(text);
            }
            command->setText(label);
        }
    }
    return 1;
}

FXint FXQDaBrowser::onCmdHistory(FXObject*, FXSelector sel, void* data) {
    const FXint id = FXSELID(sel);
    FXuint steps = 1;
    // The step count travels in the data pointer itself: a pointer value of 3 means three steps.
    // Null means none, which leaves the history alone but still reselects the object and refreshes
    // the views.
    if (id == ID_UNDO_STEPS || id == ID_REDO_STEPS) steps = FXuint(reinterpret_cast<std::uintptr_t>(data));
    undoRedo(id, steps);
    return 1;
}

FXint FXQDaBrowser::onCmdRefresh(FXObject*, FXSelector, void*) {
    notifyChanged(CHANGED_ALL);
    return 1;
}

void FXQDaBrowser::undoRedo(FXint id, FXuint steps) {
    // The disk and sectors read next belong to the model's current object, so the item has to
    // become that object first. Without a current item, whatever the model holds is used.
    if (auto* item = daItem(currentItem)) item->makeCurrent();
    const std::uint64_t disk = model_get(api_cur_disk);
    // The centre in 64 bits: begin and size are sector numbers without sign.
    const std::uint64_t centre = (model_get(api_begin) & 0xFFFFFFFFu) + ((model_get(api_size) & 0xFFFFFFFFu) >> 1);
    const bool redo = isRedo(id);
    if (id == ID_UNDO_ALL || id == ID_REDO_ALL) {
        da_undo_redo(redo, true, 0);
    } else {
        for (FXuint i = 0; i < steps; ++i) da_undo_redo(redo, false, 0);
    }
    // The regions may differ after the history has moved, so the place is found again by disk and
    // centre sector. A region beginning at 1000 with 501 sectors is looked up by sector 1250. A
    // centre of 0 skips the search.
    model_set(api_cur_disk, disk);
    if (centre) model_set(api_find_interior, centre);
    // The selection is settled before the notice, so the views refresh with the right current
    // item.
    selectCurrentObject();
    notifyChanged(CHANGED_ALL);
}
