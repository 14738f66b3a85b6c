/*
 * Wraps one directory entry as a value that holds its own directory handles, name and identifier.
 * Constructors either read the entry at once or leave the kind unknown; lookup() later finds the
 * entry again and takeEntry() copies its state in. Most queries go through followed(), which does
 * that first lookup and then swaps a link for its cached target. The FOUND, MISSING and LINK_TRIED
 * flags record what has been tried, so failed searches are not repeated by each query.
 */
#include "views/FXQFileBrowserItem.h"

namespace {

// KIND_UNKNOWN is -1, so an item not yet looked up does not count as a container.
bool isContainerKind(FXint kind) { return kind > 6; }
bool isLinkKind(FXint kind) { return kind == ek_symlink || kind == ek_symlink_alt; }

// Works on copies because toUpper() changes the string in place.
bool sameNameAnyCase(const FXWString& a, const FXWString& b) {
    FXWString upperA(a), upperB(b);
    upperA.toUpper();
    upperB.toUpper();
    return upperA == upperB;
}

// Gives the caller a handle of its own on the same directory (".") or its parent (".."), so an
// item does not depend on the lifetime of the directory it was made from. A null directory gives
// null, which the constructors store as it is.
std::unique_ptr<i_dir> reopen(i_dir* dir, const char16_t* name) {
    return std::unique_ptr<i_dir>(dir ? dir->open_dir(name) : nullptr);
}

FXWString entryName(i_dir::iterator* entry) {
    const char16_t* text = entry->name();
    return text ? FXWString(text) : FXWString();
}

}  // namespace

// Kind, name, identifier, directory and flags from an entry of parent.
void FXQFileBrowserItem::takeEntry(i_dir* parent, i_dir::iterator* entry) {
    kind = static_cast<FXint>(entry->kind());
    identifier.reset(entry->identifier());
    // Only these two flags describe the entry just read; the lookup and link flags belong to the
    // callers and must survive.
    flags &= ~(CHILDREN_ASSUMED | HIDDEN);
    if (isContainerKind(kind)) {
        if (entry->assume_nonempty()) flags |= CHILDREN_ASSUMED;
        // Without a parent the entry came from the directory's own self_entry(), so the handle
        // already held stays in place.
        if (parent) {
            ownDirectory.reset(parent->open_dir(entry));
            // Listed but not openable: the browser treats it as a file.
            if (!ownDirectory) kind = ek_file;
        }
    } else if (parent) {
        // An entry that is no longer a container must not keep the directory handle of its earlier
        // state.
        ownDirectory.reset();
    }
    if (entry->is_hidden()) flags |= HIDDEN;
}

FXQFileBrowserItem::FXQFileBrowserItem(i_dir* dir, i_dir::iterator* entry)
    : containingDirectory(reopen(dir, u".")) {
    name = entryName(entry);
    takeEntry(dir, entry);
    flags |= FOUND;
}

FXQFileBrowserItem::FXQFileBrowserItem(i_dir* dir, const FXWString& n, bool missing)
    : containingDirectory(reopen(dir, u".")), name(n) {
    // MISSING keeps followed(), exists() and getIdentifier() from searching; refresh() still
    // searches and clears the flag on success.
    if (missing) flags = MISSING;
}

FXQFileBrowserItem::FXQFileBrowserItem(i_dir* dir, const i_dir::identifier* id)
    : containingDirectory(reopen(dir, u".")) {
    if (!id) return;
    // The identifier is kept even if the search below fails. Neither FOUND nor MISSING is set
    // then, so a later query tries again.
    identifier.reset(id->clone());
    if (!dir) return;
    std::unique_ptr<i_dir::iterator> entry(dir->find(id));
    if (!entry) return;
    name = entryName(entry.get());
    takeEntry(dir, entry.get());
    flags |= FOUND;
}

// A directory whose parent cannot be opened has no containing directory; lookup() then reads it
// through its own self_entry().
FXQFileBrowserItem::FXQFileBrowserItem(i_dir* dir)
    : containingDirectory(reopen(dir, u"..")), ownDirectory(reopen(dir, u".")) {
    if (!dir) return;
    std::unique_ptr<i_dir::iterator> self(dir->self_entry());
    if (!self) return;
    kind = static_cast<FXint>(self->kind());
    name = entryName(self.get());
    identifier.reset(self->identifier());
    if (isContainerKind(kind) && self->assume_nonempty()) flags |= CHILDREN_ASSUMED;
    flags |= FOUND;
}

// Directories are reopened and identifier, target and info are duplicated, so the copy shares no
// owned object with its source. The copied flags carry LINK_TRIED along, and a link that failed in
// the source is not tried again in the copy.
FXQFileBrowserItem::FXQFileBrowserItem(const FXQFileBrowserItem& other)
    : kind(other.kind),
      containingDirectory(reopen(other.containingDirectory.get(), u".")),
      ownDirectory(reopen(other.ownDirectory.get(), u".")),
      name(other.name),
      flags(other.flags),
      identifier(other.identifier ? other.identifier->clone() : nullptr),
      target(other.target ? other.target->clone() : nullptr),
      info(other.info ? std::make_unique<FXQFileItemInfo>(*other.info) : nullptr) {}

FXQFileBrowserItem::~FXQFileBrowserItem() = default;

FXQFileBrowserItem* FXQFileBrowserItem::clone() const { return new FXQFileBrowserItem(*this); }

// Searches by identifier if there is one, otherwise by name; an item without a containing
// directory asks its own directory. On failure the old kind, name and identifier stay, and only
// the flags tell that the entry is gone.
FXbool FXQFileBrowserItem::lookup() {
    std::unique_ptr<i_dir::iterator> entry;
    if (!containingDirectory) {
        if (ownDirectory) entry.reset(ownDirectory->self_entry());
    } else if (!identifier) {
        entry.reset(containingDirectory->find(name.text()));
    } else {
        entry.reset(containingDirectory->find(identifier.get()));
    }
    if (!entry) {
        flags = (flags & ~FOUND) | MISSING;
        return FALSE;
    }
    takeEntry(containingDirectory.get(), entry.get());
    flags = (flags & ~(MISSING | UNREACHABLE)) | FOUND;
    return TRUE;
}

FXQFileBrowserItem* FXQFileBrowserItem::linkTarget() {
    if (!isLinkKind(kind)) return this;
    if (target) return target.get();
    if (flags & LINK_TRIED) return nullptr;
    // Set before the attempt, so each early return below also counts as the one try.
    flags |= LINK_TRIED;
    if (!containingDirectory) return nullptr;
    std::unique_ptr<i_dir::iterator> link(identifier ? containingDirectory->find(identifier.get())
                                                     : containingDirectory->find(name.text()));
    if (!link || link->error != 0) return nullptr;
    i_dir* dir = nullptr;
    i_dir::identifier* id = nullptr;
    if (link->resolve_link(dir, id)) {
        // Both results are owned from here on, so one that arrives without the other is still
        // freed.
        std::unique_ptr<i_dir> heldDir(dir);
        std::unique_ptr<i_dir::identifier> heldId(id);
        if (heldDir && heldId) {
            std::unique_ptr<i_dir::iterator> entry(heldDir->find(heldId.get()));
            if (entry) target = std::make_unique<FXQFileBrowserItem>(heldDir.get(), entry.get());
        }
    }
    return target.get();
}

// The item the link-following queries answer for: this one once looked up,
// or the link's target; null for an unresolvable link.
FXQFileBrowserItem* FXQFileBrowserItem::followed() {
    // The lookup comes first because linkTarget() can recognise a link only by its kind. A failed
    // lookup sets MISSING, so it is not repeated on the next query.
    if (kind == KIND_UNKNOWN && !(flags & MISSING)) lookup();
    return linkTarget();
}

FXint FXQFileBrowserItem::getKind() {
    FXQFileBrowserItem* item = followed();
    return item ? item->kind : FXint(ek_file);
}

// This query and the two after it use the kind as it stands, without a lookup: an item known only
// by name answers false until another call has read its entry.
FXbool FXQFileBrowserItem::isFile() {
    FXQFileBrowserItem* item = linkTarget();
    return item && item->kind == ek_file;
}

FXbool FXQFileBrowserItem::isDirectory() {
    FXQFileBrowserItem* item = linkTarget();
    return item && item->kind == ek_directory;
}

FXbool FXQFileBrowserItem::isContainer() {
    FXQFileBrowserItem* item = linkTarget();
    return item && isContainerKind(item->kind);
}

// Trusts FOUND and MISSING and searches only when neither is set. A link exists only if its target
// does too.
FXbool FXQFileBrowserItem::exists() {
    if (!(flags & FOUND)) {
        if ((flags & MISSING) || !lookup()) return FALSE;
    }
    FXQFileBrowserItem* item = linkTarget();
    if (!item) return FALSE;
    // Recursing only into a different item ends the chain at the first one that is not a link.
    return item == this ? TRUE : item->exists();
}

FXWString FXQFileBrowserItem::getName() {
    FXQFileBrowserItem* item = followed();
    return item ? item->name : FXWString();
}

// The last dot decides: "report.txt" has it at 6 and yields an extension, while ".profile" has it
// at 0 and yields an empty text. "README" has no dot and yields ".", or an empty text if the name
// is marked TYPED.
FXWString FXQFileBrowserItem::getExtension() {
    FXQFileBrowserItem* item = followed();
    if (!item) return FXWString();
    FXint dot = item->name.rfind(u'.');
    if (dot > 0) return FXWString(item->name, dot);
    if (dot < 0 && !(item->flags & TYPED)) return FXWString(u".");
    return FXWString();
}

FXWString FXQFileBrowserItem::getPath() {
    FXQFileBrowserItem* item = followed();
    if (!item) return FXWString();
    if (isContainerKind(item->kind)) {
        const char16_t* path = item->ownDirectory ? item->ownDirectory->path() : nullptr;
        return path ? FXWString(path) : FXWString();
    }
    if (!item->containingDirectory) return item->name;
    const char16_t* path = item->containingDirectory->path();
    // No separator is inserted, so the directory's path has to end with one.
    return (path ? FXWString(path) : FXWString()) + item->name;
}

i_dir* FXQFileBrowserItem::getDirectory() {
    FXQFileBrowserItem* item = followed();
    return item ? item->getLocation() : nullptr;
}

i_dir* FXQFileBrowserItem::getContainingDirectory() {
    FXQFileBrowserItem* item = followed();
    return item ? item->containingDirectory.get() : nullptr;
}

// Neither looks up nor follows links; an unknown kind gives the containing directory. The item
// keeps ownership of the result.
i_dir* FXQFileBrowserItem::getLocation() const {
    return isContainerKind(kind) ? ownDirectory.get() : containingDirectory.get();
}

const i_dir::identifier* FXQFileBrowserItem::getIdentifier() {
    if (!identifier && !(flags & MISSING)) lookup();
    return identifier.get();
}

i_dir::iterator* FXQFileBrowserItem::iterateChildren() {
    return ownDirectory ? ownDirectory->entries() : nullptr;
}

// No directory of the file layer answers entry queries yet.
FXuint FXQFileBrowserItem::queryEntry(FXuint) { return 0; }

// Searches even when MISSING is set, which is how an entry that has appeared since is noticed. The
// cached display texts go in either case.
FXbool FXQFileBrowserItem::refresh() {
    info.reset();
    return lookup();
}

FXbool FXQFileBrowserItem::equals(const FXQFileBrowserItem& other) const {
    // Relation 0 means the same directory, so two containers match here whatever their parents or
    // names.
    if (ownDirectory && other.ownDirectory && ownDirectory->relation(other.ownDirectory.get()) == 0)
        return TRUE;
    // Without both identifiers, names compare upper-cased, as the drives
    // the browser names by letter do ("File.TXT" is "FILE.txt").
    if (!containingDirectory && !other.containingDirectory) return sameNameAnyCase(name, other.name);
    // If only one item has a containing directory, both this test and the one above fail and the
    // items differ.
    if (containingDirectory && other.containingDirectory &&
        containingDirectory->relation(other.containingDirectory.get()) == 0) {
        if (identifier && other.identifier)
            return containingDirectory->compare(identifier.get(), other.identifier.get()) == 0;
        return sameNameAnyCase(name, other.name);
    }
    return FALSE;
}
