#pragma once
// One entry of the file layer as the file browser and its views see it: a
// file, a directory, a link, a drive or a network place. Items are values:
// every holder keeps its own copy. What an item knows about its entry is
// looked up on first need and again on refresh.
#include "files/layer/dir.h"
#include "toolkit/FXWString.h"

#include <memory>

// What the browser shows for an item; made once by the browser, dropped by
// refresh.
struct FXQFileItemInfo {
    FXWString displayName;
    FXWString description;
};

class FXQFileBrowserItem {
public:
    enum : FXuint {
        CHILDREN_ASSUMED = 0x01,
        HIDDEN = 0x02,
        FOUND = 0x04,
        MISSING = 0x08,
        TYPED = 0x10,
        LINK_TRIED = 0x20,
        UNREACHABLE = 0x40,
    };
    static constexpr FXint KIND_UNKNOWN = -1;

    // The entry the iterator stands on in dir.
    FXQFileBrowserItem(i_dir* dir, i_dir::iterator* entry);
    // An entry known by name only; a missing one is not looked up until
    // refresh. dir may be null.
    FXQFileBrowserItem(i_dir* dir, const FXWString& name, bool missing = false);
    // An entry known by identity; looked up at once.
    FXQFileBrowserItem(i_dir* dir, const i_dir::identifier* id);
    // The directory itself, held in its parent.
    explicit FXQFileBrowserItem(i_dir* dir);
    FXQFileBrowserItem(const FXQFileBrowserItem& other);
    FXQFileBrowserItem& operator=(const FXQFileBrowserItem&) = delete;
    virtual ~FXQFileBrowserItem();

    virtual FXQFileBrowserItem* clone() const;
    // The item itself unless it is a link; for a link the entry it finally
    // points to, or null when that cannot be found (tried once per item).
    virtual FXQFileBrowserItem* linkTarget();

    // These follow links; an unresolvable link answers false, kind 0, null
    // directories and empty texts.
    FXint getKind();
    FXbool isFile();
    FXbool isDirectory();
    FXbool isContainer();
    FXbool exists();
    FXWString getName();
    FXWString getExtension();
    FXWString getPath();
    i_dir* getDirectory();
    i_dir* getContainingDirectory();

    // These work on the item itself.
    const i_dir::identifier* getIdentifier();
    i_dir* getLocation() const;
    const FXWString& ownName() const { return name; }
    FXint ownKind() const { return kind; }
    // The directory that lists the item itself, links not followed.
    i_dir* ownContainingDirectory() const { return containingDirectory.get(); }
    // A new iterator over the item's own directory, or null.
    i_dir::iterator* iterateChildren();
    FXuint queryEntry(FXuint flag);
    FXbool refresh();

    FXuint getFlags() const { return flags; }
    void setFlags(FXuint f) { flags |= f; }
    void clearFlags(FXuint f) { flags &= ~f; }

    FXQFileItemInfo* getInfo() const { return info.get(); }
    void setInfo(std::unique_ptr<FXQFileItemInfo> record) { info = std::move(record); }

    // Same entry: the same own directory, or identity in the same containing
    // directory, or, where either has no identifier, the same name with
    // letter case ignored. Links are not followed.
    FXbool equals(const FXQFileBrowserItem& other) const;
    FXbool differs(const FXQFileBrowserItem& other) const { return !equals(other); }

private:
    FXbool lookup();
    void takeEntry(i_dir* parent, i_dir::iterator* entry);
    FXQFileBrowserItem* followed();

    FXint kind = KIND_UNKNOWN;
    std::unique_ptr<i_dir> containingDirectory;
    std::unique_ptr<i_dir> ownDirectory;
    FXWString name;
    FXuint flags = 0;
    std::unique_ptr<i_dir::identifier> identifier;
    std::unique_ptr<FXQFileBrowserItem> target;
    std::unique_ptr<FXQFileItemInfo> info;
};
