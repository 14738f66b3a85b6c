#pragma once
// What a graphic partition view knows without its window: the cells of one
// disk in the model's sorted order (every holder, tables included), the
// reload from the model, the three band colours and which cells the user
// may select.
#include "recovery/FXQPartitionViewItem.h"

// Options of the view (bits of the window options).
enum : FXuint {
    PARTITIONVIEW_NOAUTORELOAD = 0x00800000,
    PARTITIONVIEW_READONLY = 0x01000000,
    PARTITIONVIEW_PRIMARY = 0x02000000,
    PARTITIONVIEW_LOGICAL = 0x04000000,
    PARTITIONVIEW_FREE = 0x08000000,
    PARTITIONVIEW_MULTIPLE = 0x10000000,
    PARTITIONVIEW_CHECKMARK = 0x20000000,
    PARTITIONVIEW_BULLETMARK = 0x40000000,
    PARTITIONVIEW_MARKEDONLY = 0x80000000,
};

class FXQBasePartitionView {
public:
    FXQPartitionViewItem** items;
    FXuint disk;  // 0: the disk the model's sorted list is set to
    FXint count;
    FXint capacity;
    FXint current;  // the focus cell, -1 when none
    FXColor colors[3];  // primary, logical, unallocated

    FXQBasePartitionView();
    virtual ~FXQBasePartitionView();
    FXQBasePartitionView(const FXQBasePartitionView&) = delete;
    FXQBasePartitionView& operator=(const FXQBasePartitionView&) = delete;

    virtual FXQPartitionViewItem* createItem() { return new FXQPartitionViewItem; }
    virtual void setItemCount(FXint n);
    // Builds a cell for every holder of the disk's sorted list, all with
    // the one size unit and digit count that fit the disk's largest region;
    // the model's current object is left as it was.
    virtual void reload();
    virtual FXQPartitionItemId* createItemId(FXint index) const;
    virtual void appendItem(FXQPartitionViewItem* item);
    virtual FXbool isSelectable(FXuint options, const FXQPartitionViewItem* item) const;

    // Repaints a cell; nothing without a window.
    virtual void updateItem(FXint) {}

    void clearItems();
    FXint findItemIndex(const FXQPartitionItemId& id) const;
    FXint nextSelectedItem(FXint index) const;
    // The colours of section "SETTINGS" of the application's settings.
    void readColors();
    void setPartitionColor(FXint which, FXColor color);
    // Each cell takes the colour of its kind, and a cell whose colour
    // changed is repainted; returns the indexes of those cells.
    std::vector<FXint> recolorItems();

    // Every view there is reads the colours again: the settings changed.
    static void readColorsEverywhere();
};
