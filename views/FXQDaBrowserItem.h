#pragma once
// The disk browser's items: small handles onto the objects of the partition
// model (the current computer, its disks, a disk's extended partition and
// every other region of a disk). An item keeps only the numbers by which
// its object is found again, never a pointer into the model, so it stays
// meaningful while undo, redo and replays rebuild the model. Items read the
// model only through model_get and model_set.
#include <cstdint>

#include "toolkit/FXWString.h"
#include "views/FXQBrowserItem.h"

enum DaItemKind : FXint {
    DA_COMPUTER = 1,
    DA_DISK = 2,
    DA_EXTENDED = 3,
    DA_HOLDER = 4,
    DA_UNSUPPORTED = 5,
    DA_FREE = 6,
    DA_PRIMARY = 7,
    DA_LOGICAL = 8,
};

enum : FXuint {
    DAITEM_LOADED = 0x1,
    DAITEM_ACTIVE = 0x20,
    DAITEM_HIDDEN = 0x80,
    DAITEM_CHECK = 0x200,
    DAITEM_FREE_KNOWN = 0x400,
    DAITEM_MBR = 0x800,
    DAITEM_MARKED = 0x2000,
    DAITEM_NO_HOLDER = 0x4000,
    DAITEM_WRITABLE = 0x8000,
    DAITEM_LETTER_SETTABLE = 0x10000,
    DAITEM_ARCHIVE = 0x10000000,
};

class FXQDaBrowserItem : public FXQBrowserItem {
public:
    FXint kind;
    FXQDaBrowserItem* parent;
    FXuint flags;
    FXuint computer;

    ~FXQDaBrowserItem() override;
    FXint getKind() const override { return kind; }
    FXQBrowserItem* clone() const override = 0;
    FXbool isContainer() const override { return kind < DA_HOLDER; }
    virtual const FXQDaBrowserItem* getParent() const { return parent; }
    // The text of a display column; false without touching the text here.
    virtual FXbool getText(FXint column, FXWString& out) const;
    // Makes the item's object the model's current object.
    virtual void makeCurrent() const = 0;
    // Reads and caches the figures once; the model's position is kept.
    virtual void load() = 0;
    void invalidate() { flags &= ~FXuint(DAITEM_LOADED); }

protected:
    FXQDaBrowserItem(FXint kind, const FXQDaBrowserItem* parent);
    FXQDaBrowserItem(const FXQDaBrowserItem&) = delete;
    FXQDaBrowserItem& operator=(const FXQDaBrowserItem&) = delete;
};

class FXQDaComputer : public FXQDaBrowserItem {
public:
    explicit FXQDaComputer(const FXQDaBrowserItem* parent);
    FXint equals(const FXQBrowserItem* other) const override;
    FXQBrowserItem* clone() const override;
    FXbool getText(FXint column, FXWString& out) const override;
    void makeCurrent() const override;
    void load() override {}
};

class FXQDaDisk : public FXQDaBrowserItem {
public:
    FXuint disk = 0;
    FXuint positionInComputer = 0;
    // disk_size1 + 1, in 64 bits so that the last sector of 2^32 counts.
    std::uint64_t sectors = 0;
    FXuint sectorSize = 0;
    FXint sizeUnit = 0;
    FXuint interfaceKind = 0;
    FXuint host = 0, bus = 0, target = 0;
    FXint fractionDigits = 0;
    FXWString letters;
    FXWString systemName;
    FXWString model;

    explicit FXQDaDisk(const FXQDaBrowserItem* parent);
    FXint equals(const FXQBrowserItem* other) const override;
    FXQBrowserItem* clone() const override;
    FXbool getText(FXint column, FXWString& out) const override;
    void makeCurrent() const override;
    void load() override;
};

class FXQDaExtended : public FXQDaBrowserItem {
public:
    FXuint disk = 0;
    FXuint start = 0;
    FXuchar type = 0;

    explicit FXQDaExtended(const FXQDaBrowserItem* parent);
    FXint equals(const FXQBrowserItem* other) const override;
    FXQBrowserItem* clone() const override;
    FXbool getText(FXint column, FXWString& out) const override;
    void makeCurrent() const override;
    void load() override {}
};

class FXQDaHolder : public FXQDaBrowserItem {
public:
    FXuint disk = 0;
    FXuint id = 0;
    FXuint start = 0;
    FXuint number = 0;
    FXwchar letter = 0;
    FXuint size = 0;
    FXuint maximum = 0;
    FXuint minimum = 0;
    FXuint sectorSize = 0;
    FXuint free = 0;
    FXuchar type = 0;
    FXint fileSystem = 0;
    FXint sizeUnit = 0;
    FXint fractionDigits = 0;
    FXWString label;
    FXuint fsError = 0;
    FXuchar unsupportedCode = 0;
    FXWString note;

    explicit FXQDaHolder(const FXQDaBrowserItem* parent);
    FXint equals(const FXQBrowserItem* other) const override;
    FXQBrowserItem* clone() const override;
    FXbool getText(FXint column, FXWString& out) const override;
    void makeCurrent() const override;
    void load() override;
    virtual FXbool isSameHolder(const FXQDaBrowserItem* other) const;

    // The last sector, start + size - 1, in 64 bits.
    std::uint64_t lastSector() const { return std::uint64_t(start) + size - 1; }
    double sizeBytes() const { return double(size) * double(sectorSize); }
    double freeBytes() const { return double(free) * double(sectorSize); }
};
