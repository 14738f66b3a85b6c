/*
 * Turns typed text into the browser's current item after a pause, and offers completions
 * meanwhile. Each text change cancels the running timers. Without completion it then starts the
 * resolve timer; with completion it starts the list timer, and the listing starts the resolve
 * timer in turn. The listing reads one directory entry per chore, then adds matching history and
 * opens the popup. Once blocked is set, neither listing nor resolving goes ahead until the text
 * changes. create attaches the field to the browser, and destroy or the destructor detaches it.
 */
#include "views/FXQFileNameField.h"

#include "toolkit/FXApp.h"
#include "views/window_app.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXList.h"

#include <algorithm>
#include <cstdint>

namespace {

// Both sides of a name comparison pass through here, which is what makes the matching ignore case.
FXWString upper(const FXWString& text) {
    FXWString copy(text);
    copy.toUpper();
    return copy;
}

// Data of SEL_CHANGED when the field asks for a resolution at once.
void* const kResolveNow = reinterpret_cast<void*>(std::intptr_t(1));
// Data of the popup's closing when the field closes it itself.
void* const kClosedByField = reinterpret_cast<void*>(std::intptr_t(1));

}  // namespace

// ID_RESOLVE is mapped twice, as a timeout for a pause in typing and as a chore for Enter;
// onResolve tells the two apart by the message type.
FXDEFMAP(FXQFileNameField) FXQFileNameFieldMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, FXQFileNameField::onTextChanged),
    FXMAPFUNC(SEL_COMMAND, 0, FXQFileNameField::onTextCommand),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXQFileNameField::onFocusOut),
    FXMAPFUNC(SEL_TIMEOUT, FXQFileNameField::ID_LIST_TIMER, FXQFileNameField::onListTimer),
    FXMAPFUNC(SEL_CHORE, FXQFileNameField::ID_LIST_STEP, FXQFileNameField::onListChore),
    FXMAPFUNC(SEL_TIMEOUT, FXQFileNameField::ID_RESOLVE, FXQFileNameField::onResolve),
    FXMAPFUNC(SEL_CHORE, FXQFileNameField::ID_RESOLVE, FXQFileNameField::onResolve),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXQFileNameField::onPopupClosed),
};

FXIMPLEMENT(FXQFileNameField, FXComboBox, FXQFileNameFieldMap, ARRAYNUMBER(FXQFileNameFieldMap))

FXQFileNameField::FXQFileNameField()
    : browser(nullptr),
      resolveTimer(nullptr),
      listTimer(nullptr),
      listChore(nullptr),
      resolveChore(nullptr),
      listState(LIST_NOTHING),
      blocked(FALSE),
      resolveAfterListing(FALSE),
      attached(FALSE) {}

FXQFileNameField::FXQFileNameField(FXComposite* p, FXQFileBrowser* b, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXComboBox(p, 0, 0, nullptr, 0, opts, x, y, w, h, pl, pr, pt, pb),
      browser(b),
      resolveTimer(nullptr),
      listTimer(nullptr),
      listChore(nullptr),
      resolveChore(nullptr),
      listState(LIST_NOTHING),
      blocked(FALSE),
      resolveAfterListing(FALSE),
      attached(FALSE) {
    flags |= FLAG_CHANGEDRIVEN;
}

FXQFileNameField::~FXQFileNameField() {
    // Deleted without destroy: nothing pending may name the field.
    removeTimers();
    stopListing();
    // destroy clears attached, so the browser is told only once. The isLive test covers a browser
    // that was deleted before the field.
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
}

void FXQFileNameField::removeTimers() {
    FXApp* a = appOf(this);
    if (!a) return;
    if (resolveTimer) resolveTimer = a->removeTimeout(resolveTimer);
    if (listTimer) listTimer = a->removeTimeout(listTimer);
    if (resolveChore) resolveChore = a->removeChore(resolveChore);
    if (listChore) listChore = a->removeChore(listChore);
}

void FXQFileNameField::create() {
    FXComboBox::create();
    // attached keeps a second create from announcing the field to the browser again.
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
    listHistory(FXWString());
}

void FXQFileNameField::destroy() {
    // A pause in typing that has not ended yet still reaches the browser.
    if (resolveTimer) {
        if (FXApp* a = appOf(this)) resolveTimer = a->removeTimeout(resolveTimer);
        resolveTimer = nullptr;
        // Called by hand with the timeout selector, so the item is marked typed as if the wait had
        // run out. It must come before the browser is told that the field goes away.
        onResolve(this, FXSEL(SEL_TIMEOUT, ID_RESOLVE), nullptr);
    }
    removeTimers();
    stopListing();
    FXComboBox::destroy();
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
}

// ---- helpers

void FXQFileNameField::moveCursorToEnd() { field->setCursorPos(field->getText().length()); }

// The list only: the box's own clearing would empty the typed text too.
void FXQFileNameField::clearRows() {
    // listState is not touched here; callers that change what the list holds set it themselves.
    list->clearItems(FALSE);
    recalc();
}

// Three rows give a popup of 3, twenty rows one of 10.
void FXQFileNameField::showRows() { setNumVisible(std::min(getNumItems(), FXint(VISIBLE_ROWS))); }

void FXQFileNameField::openPopup() { button->handle(this, FXSEL(SEL_COMMAND, ID_POST), nullptr); }

void FXQFileNameField::closePopup() {
    // The data lets onPopupClosed see that the field did this itself, so that it leaves the cursor
    // where the user is typing.
    if (pane && pane->shown()) button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), kClosedByField);
}

// Callers pass items that live on their own stack, so the pointer is good only for the length of
// this call.
void FXQFileNameField::choose(FXQFileBrowserItem& item) {
    if (browser) browser->handle(this, FXSEL(SEL_SELECTED, 0), &item);
}

// An empty prefix replaces the rows with the history, or does nothing if the list holds it
// already. Any other prefix adds matches below the rows already there.
void FXQFileNameField::listHistory(const FXWString& prefix) {
    if (prefix.isEmpty()) {
        if (listState == LIST_HISTORY) return;
        listState = LIST_HISTORY;
        clearRows();
    }
    if (browser) {
        const FXWString wanted = upper(prefix);
        for (const FXWString& entry : browser->getHistory()) {
            // Tested before the append, so the list can reach 21 rows: at 20 one more is still
            // added.
            if (getNumItems() > MAX_ROWS) break;
            if (!wanted.isEmpty()) {
                const FXWString shown = upper(entry);
                if (!shown.startsWith(wanted)) continue;
                bool already = false;
                // The check covers the directory entries listed before as well, so a path found
                // both ways gets one row.
                for (FXint i = 0; i < getNumItems() && !already; ++i) already = upper(getItem(i)) == shown;
                if (already) continue;
            }
            appendItem(entry);
        }
    }
    showRows();
}

// ---- typing

FXint FXQFileNameField::onTextChanged(FXObject* sender, FXSelector sel, void* ptr) {
    // Every change starts the waits afresh, so only a pause in typing gets through.
    FXApp* a = appOf(this);
    if (a) {
        if (resolveTimer) resolveTimer = a->removeTimeout(resolveTimer);
        if (listTimer) listTimer = a->removeTimeout(listTimer);
    }
    resolveTimer = listTimer = nullptr;
    blocked = FALSE;
    const bool complete = ptr != kResolveNow && (options & FILENAME_COMPLETE);
    // Started for an emptied box too: startListing then refuses, and onListTimer closes the popup.
    if (complete && a) listTimer = a->addTimeout(COMPLETE_DELAY, this, ID_LIST_TIMER);
    resolveAfterListing = FALSE;

    const FXWString text = field->getText();
    i_dir* current = browser ? browser->getCurrentDirectory(FALSE) : nullptr;
    if (text.isEmpty()) {
        // An emptied box stands for the directory the current item is in.
        FXQFileBrowserItem* item = browser ? browser->getCurrentItem() : nullptr;
        i_dir* dir = item ? item->getDirectory() : nullptr;
        if (dir) {
            browser->setCurrentDirectory(dir, FALSE);
            FXQFileBrowserItem itself(dir);
            choose(itself);
        }
    } else if (text.length() >= 2 && current && current->is_separator(text.charAt(text.length() - 1))) {
        // A typed directory is taken at once.
        std::unique_ptr<i_dir> dir(current->open_dir(text.text()));
        // Without a self entry nothing is chosen, and this branch books no resolving either.
        std::unique_ptr<i_dir::iterator> self(dir ? dir->self_entry() : nullptr);
        if (self) {
            FXQFileBrowserItem itself(dir.get());
            itself.setFlags(FXQFileBrowserItem::TYPED);
            choose(itself);
        }
    } else {
        // A lone separator starts the wait too, but resolving skips it.
        // Enter is no completion: it resolves at once in either mode.
        if (complete)
            resolveAfterListing = TRUE;
        else if (ptr == kResolveNow) {
            // A chore already waiting is enough, since onResolve reads the text only when it runs.
            if (!resolveChore && a) resolveChore = a->addChore(this, ID_RESOLVE);
        } else if (a) {
            // Two keys 300 ms apart resolve once, 500 ms after the second and 800 ms after the
            // first.
            resolveTimer = a->addTimeout(RESOLVE_DELAY, this, ID_RESOLVE);
        }
    }
    return FXComboBox::onTextChanged(sender, sel, ptr);
}

FXint FXQFileNameField::onTextCommand(FXObject* sender, FXSelector sel, void* ptr) {
    FXComboBox::onTextCommand(sender, sel, ptr);
    // The listing must end before the history comes back, or its next step would add completions
    // to the history rows.
    stopListing();
    listHistory(FXWString());
    moveCursorToEnd();
    // A name confirmed is resolved at once and not marked typed.
    handle(this, FXSEL(SEL_CHANGED, 0), kResolveNow);
    return 1;
}

FXint FXQFileNameField::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    closePopup();
    return FXComboBox::onFocusOut(sender, sel, ptr);
}

FXint FXQFileNameField::onPopupClosed(FXObject* sender, FXSelector sel, void* ptr) {
    FXComboBox::onListUnposted(sender, sel, ptr);
    stopListing();
    listHistory(FXWString());
    if (ptr != kClosedByField) moveCursorToEnd();
    return 1;
}

// ---- completion

FXint FXQFileNameField::onListTimer(FXObject*, FXSelector, void*) {
    // The timer has fired and its handle is spent; it is cleared so that no later cancelling uses
    // it.
    listTimer = nullptr;
    // An unfinished listing belongs to older text and must not add rows to the new one.
    stopListing();
    if (startListing()) {
        if (!listChore)
            if (FXApp* a = appOf(this)) listChore = a->addChore(this, ID_LIST_STEP);
    } else {
        closePopup();
    }
    return 1;
}

// Splits the text into directory and name, opens the directory and prepares the first step; the
// rows come from onListChore. The old rows are cleared only after all checks have passed.
FXbool FXQFileNameField::startListing() {
    const FXWString text = field->getText();
    if (blocked || text.isEmpty() || !browser) return FALSE;
    i_dir* current = browser->getCurrentDirectory(FALSE);
    if (!current) return FALSE;
    const char16_t* rest = text.text();
    const char16_t* start = rest;
    std::unique_ptr<i_dir> dir(current->open_parent(rest));
    if (!dir || !rest || !*rest) return FALSE;
    // A directory that cannot be opened sets blocked, which also keeps onResolve from trying it
    // again for the same text.
    std::unique_ptr<i_dir> self(dir->open_dir(u"."));
    if (!self) {
        blocked = TRUE;
        return FALSE;
    }
    std::unique_ptr<i_dir::iterator> entries(self->entries());
    self.reset();
    if (!entries || entries->error) return FALSE;
    // open_parent moves rest forward to the name, still inside text's buffer, so text must stay
    // unchanged until here. For "sub\re" with rest at "re", cut is 4, the prefix is "sub\" and the
    // name to match is "RE".
    const FXint cut = FXint(rest - start);
    listDirectory = std::move(dir);
    listEntries = std::move(entries);
    listPrefix = FXWString(text, 0, cut);
    listName = upper(FXWString(text, cut));
    clearRows();
    // With this state the next listHistory for an empty prefix rebuilds the rows instead of
    // returning early.
    listState = LIST_COMPLETIONS;
    // The second wait begins here, so the text is resolved about 200 + 200 = 400 ms after the last
    // key. Clearing the flag keeps it to one resolving per change.
    if (resolveAfterListing) {
        if (FXApp* a = appOf(this)) {
            if (resolveTimer) a->removeTimeout(resolveTimer);
            resolveTimer = a->addTimeout(COMPLETE_DELAY, this, ID_RESOLVE);
        }
        resolveAfterListing = FALSE;
    }
    return TRUE;
}

// Harmless when no listing runs. The rows found so far stay in the list.
void FXQFileNameField::stopListing() {
    if (listChore)
        if (FXApp* a = appOf(this)) a->removeChore(listChore);
    listChore = nullptr;
    listEntries.reset();
    listDirectory.reset();
}

// Handles a single entry and books the next step, so a large directory does not hold up the event
// loop.
FXint FXQFileNameField::onListChore(FXObject*, FXSelector, void*) {
    listChore = nullptr;
    if (!listEntries || listEntries->error) return 1;
    const char16_t* raw = listEntries->name();
    const FXWString name = raw ? FXWString(raw) : FXWString();
    if (!listName.isEmpty() && upper(name).startsWith(listName) &&
        browser->isVisible(listDirectory.get(), listEntries.get())) {
        // The row carries the typed directory too, because choosing it replaces the whole text:
        // "sub\" and "readme" give "sub\readme".
        FXWString row = listPrefix + name;
        // A row that ends in a separator is read by onTextChanged as a typed directory and taken
        // without a wait.
        if (listEntries->kind() > 6) row.append(listDirectory->separator());
        appendItem(row);
        if (getNumItems() > MAX_ROWS) {
            // Too many to help: the user types on.
            closePopup();
            // closePopup does nothing while the popup is not shown, so the listing has to be ended
            // separately.
            stopListing();
            return 1;
        }
    }
    listEntries->next();
    if (!listEntries->error) {
        if (FXApp* a = appOf(this)) listChore = a->addChore(this, ID_LIST_STEP);
        return 1;
    }
    stopListing();
    // History entries are full paths: they are matched against the whole
    // typed text.
    listHistory(field->getText());
    // A listing that ends after the user has left the field must not open a popup.
    if (getNumItems() > 0 && (hasFocus() || field->hasFocus())) {
        // When the popup closes, this state makes onPopupClosed's listHistory put the plain
        // history back.
        listState = LIST_COMPLETIONS;
        showRows();
        openPopup();
    } else {
        closePopup();
    }
    return 1;
}

// ---- resolving

FXint FXQFileNameField::onResolve(FXObject*, FXSelector sel, void*) {
    // Tries the name with the filter's default extension, then the name as typed, and last makes
    // an item for a missing entry. Only a pause in typing marks the item as typed; Enter arrives
    // as a chore.
    const bool typed = FXSELTYPE(sel) == SEL_TIMEOUT;
    if (typed)
        resolveTimer = nullptr;
    else
        resolveChore = nullptr;
    const FXWString text = field->getText();
    i_dir* current = browser ? browser->getCurrentDirectory(FALSE) : nullptr;
    // The test for empty text must precede charAt, which would otherwise get index -1.
    if (blocked || text.isEmpty() || !current || current->is_separator(text.charAt(text.length() - 1))) return 1;

    const char16_t* rest = text.text();
    std::unique_ptr<i_dir> dir(current->open_parent(rest));
    const FXWString name(rest ? rest : u"");
    FXWString extension;
    const FXQFileFilter* filter = browser->getCurrentFilter();
    // The search for a dot starts at the second character. With the default extension "txt",
    // "notes" becomes "notes.txt" and ".notes" becomes ".notes.txt", while "notes.md" stays as it
    // is.
    if (filter && !filter->defaultExtension.isEmpty() && name.indexOf(u'.', 1) < 0)
        extension = FXWString(u".") + filter->defaultExtension;
    if (!dir) return 1;

    // Set when name and extension name an entry the browser does not show:
    // the entry exists, so the item made below must not say it is missing.
    bool existsWithExtension = false;
    if (!name.isEmpty() && !extension.isEmpty()) {
        const FXWString full = name + extension;
        std::unique_ptr<i_dir::iterator> entry(dir->find(full.text()));
        if (entry && browser->isVisible(dir.get(), entry.get())) {
            FXQFileBrowserItem item(dir.get(), entry.get());
            if (typed) item.setFlags(FXQFileBrowserItem::TYPED);
            choose(item);
            return 1;
        }
        existsWithExtension = entry != nullptr;
        // The error is read and cleared so that the lookup of the bare name below does not inherit
        // it.
        const std::uint32_t error = dir->error;
        dir->error = 0;
        // Missing credentials would fail the second lookup too, so the field gives up on this text
        // without choosing an item.
        if (error == fe_no_credentials) blocked = TRUE;
    }
    if (blocked) return 1;

    std::unique_ptr<i_dir::iterator> entry(dir->find(name.text()));
    if (entry) {
        FXQFileBrowserItem item(dir.get(), entry.get());
        if (typed) item.setFlags(FXQFileBrowserItem::TYPED);
        choose(item);
        return 1;
    }
    const std::uint32_t error = dir->error;
    dir->error = 0;
    // The missing item gets the extension as well, so "notes" stands for "notes.txt"; an empty
    // name stays empty.
    const FXWString missingName = name.isEmpty() ? name : name + extension;
    FXQFileBrowserItem item(dir.get(), missingName, !existsWithExtension);
    if (error == fe_no_credentials) {
        blocked = TRUE;
        item.setFlags(FXQFileBrowserItem::UNREACHABLE);
    }
    if (typed) item.setFlags(FXQFileBrowserItem::TYPED);
    choose(item);
    return 1;
}

// ---- changes from the browser

void FXQFileNameField::propagateChanges(FXuint) {
    FXQFileBrowserItem* item = browser ? browser->getCurrentItem() : nullptr;
    if (!item) {
        field->setText(FXWString());
        return;
    }
    const FXWString path = item->getPath();
    // Text that already matches is left alone, which keeps the cursor in its place.
    if (path.compare(field->getText()) != 0) {
        field->setText(path);
        moveCursorToEnd();
    }
}
