#pragma once
// The handle of one item of a browser's tree, and the iterator over an
// item's children. Every holder keeps its own copy made with clone and
// compares with equals, which answers 1 for "the same item"; other
// non-zero answers (such as "lies inside") are not equality.
#include "toolkit/fxdefs.h"

class FXQBrowserItem {
public:
    FXuint tag = 0;

    FXQBrowserItem() = default;
    virtual ~FXQBrowserItem() = default;
    virtual FXint getKind() const { return 0; }
    // 1 when this item stands for the same thing as the other.
    virtual FXint equals(const FXQBrowserItem* other) const { return other == this ? 1 : 0; }
    virtual FXQBrowserItem* clone() const;
    virtual FXbool isContainer() const { return FALSE; }

    // The one equality every holder uses: the stored copy is the receiver.
    static bool same(const FXQBrowserItem* stored, const FXQBrowserItem* other) {
        return stored && other && stored->equals(other) == 1;
    }

protected:
    FXQBrowserItem(const FXQBrowserItem&) = default;
    FXQBrowserItem& operator=(const FXQBrowserItem&) = default;
};

// Scopes the abstract iterator over the children of an item.
class FXQIterator {
public:
    class iterator {
    public:
        virtual ~iterator() = default;
        virtual void reset() = 0;
        virtual void next() = 0;
        virtual FXbool isValid() = 0;
    };
};
