#pragma once
// Where a partition that the model is about to create will lie inside the
// free area that holds it: a range bar whose track stands for the free
// area and whose bar, painted as a partition cell, for the new partition.
// Dragging an end or the bar moves the start or the size in the model's
// create context; the sizer keeps nothing of its own but what it reads
// back from the model after every change.
#include "framework/FXQFollowBox.h"
#include "recovery/FXQPartitionViewItem.h"

class FXQPartitionSizer : public FXQFollowBox {
    FXDECLARE(FXQPartitionSizer)
protected:
    FXQPartitionSizer();

public:
    FXint sectorsPerStep = 1;  // a slider step is one sector
    FXQPartitionViewItem* cell;
    FXColor kindColors[3];  // primary, logical, unallocated

protected:
    FXbool holdsImages = FALSE;  // a user of the partition images while created

public:

    FXQPartitionSizer(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_NORMAL,
                      FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
                      FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultHeight(FXint width = 0) override;
    // Reads the create context: the free area is the range, the new
    // partition the bar. Nothing changes while the context is not filled.
    void propagateChanges(FXuint bits) override;
    // begin := the free area's first sector + v.
    FXbool setBegin(FXuint v) override;
    // size := v - begin, one sector when v is not past begin.
    FXbool setEnd(FXuint v) override;
    // size := length.
    void setLength(FXuint length) override;
    // Sends the current begin once more and reads the context back.
    FXbool finishDrag() override;
    FXint getMinBarWidth() override;
    void drawBar(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) override;
    virtual FXFont* getFont() const { return font; }

    // The three colours from the settings, then the cell's.
    void readColors();
    void setKindColor(FXint which, FXColor color);
    void applyKindColor();

    ~FXQPartitionSizer() override;

private:
    // After a write: a refresh when the context is still filled.
    FXbool written();
};
