#pragma once
// One cell of the graphic partition view: a region of a disk (a partition,
// an unallocated area, or a table that is kept but never shown) with its
// place in the view, its band colour and its selection, focus and highlight
// marks.
#include <cstdint>
#include <vector>

#include "recovery/FXQPartitionItem.h"
#include "toolkit/FXObject.h"

class FXApp;
class FXDCWindow;
class FXFont;
class FXImage;

enum : FXuint {
    PVI_SELECTED = 0x01,
    PVI_DISABLED = 0x04,
    PVI_CURRENT = 0x08,  // the focus cell
    PVI_HIGHLIGHTED = 0x10,
};

class FXQPartitionViewItem : public FXObject, public FXQPartitionItem {
    FXDECLARE(FXQPartitionViewItem)
public:
    FXint x, y;  // in the view's content coordinates
    FXint width, height;
    FXuint state;
    FXColor color;  // of the band, 0xAABBGGRR
    FXImage* picture;  // the painted face, owned; made on the next draw when none

    FXQPartitionViewItem();
    ~FXQPartitionViewItem() override;

    // Partitions and unallocated areas are laid out, drawn and hit; tables
    // and the master boot record's entry are not.
    virtual FXbool isShown() const;
    void refresh(FXbool wholeRange) override;

    void setSelected(FXbool on) { setBit(PVI_SELECTED, on); }
    void setCurrent(FXbool on) { setBit(PVI_CURRENT, on); }
    void setHighlighted(FXbool on) { setBit(PVI_HIGHLIGHTED, on); }
    void setEnabled(FXbool on) { setBit(PVI_DISABLED, !on); }
    FXbool isSelected() const { return (state & PVI_SELECTED) != 0; }
    FXbool isEnabled() const { return (state & PVI_DISABLED) == 0; }

    void setGeometry(FXint x, FXint y, FXint w, FXint h);
    void setColor(FXColor c);
    // True while the painted face no longer matches the cell.
    FXbool faceStale() const { return stale; }

    // Width of the bar of the space in use in a cell w pixels wide: the
    // share in use of w - 6; none for anything but a partition, or for a
    // partition of no sectors.
    FXint usedBarWidth(FXint w) const;
    // The first line of a partition cell: the label and its letter.
    FXWString labelPart() const;
    // The second line of a partition cell: size and type.
    FXWString sizeText() const;
    // The second line of any other cell: its size with the digits that fit.
    FXWString areaSizeText() const;
    // The two lines of text of a cell w pixels wide, each cut to w - 16
    // pixels with "..."; a partition's label that does not fit gives way to
    // its letter alone, and a line cut to nothing but "..." is left empty.
    void textLines(const FXFont* font, FXint w, FXWString& first, FXWString& second) const;
    // Paints the cell over (x, y, w, h) of the context: the face (panel,
    // band of its colour, bar of the space in use, and with text its two
    // lines), painted once into the picture and copied from there while
    // size, colour and content stay, then the marks of its state: the selection mark in the top
    // right corner (without one, a red strip along the bottom), the focus
    // rectangle, and the highlight mark over the selection mark.
    virtual void draw(FXDCWindow& dc, FXFont* font, FXint x, FXint y, FXint w, FXint h, FXbool withText,
                      FXImage* selectionMark, FXImage* highlightMark);

    // How many times the face was painted into a new picture.
    FXuint renders() const { return renderCount; }

    // The tip: the label part and a line feed (when there is a label
    // part), the type text, a space and the size.
    FXWString tipText() const;

private:
    void setBit(FXuint bit, FXbool on) { state = on ? (state | bit) : (state & ~bit); }
    void dropPicture();
    void paintFace(FXDCWindow& dc, FXFont* font, FXint w, FXint h, FXbool withText);
    FXbool stale;
    FXuint renderCount = 0;
};

// The widths of the shown cells of sizes laid out in a row width pixels
// wide: at least 24 each, the rest shared by size, the last cell taking
// what is left. Cells of no size at all share the rest equally.
std::vector<FXint> partitionCellWidths(const std::vector<std::uint64_t>& sizes, FXint width);

// The eight pictures cells are drawn from, shared by every view and sizer:
// the first user makes them, the last hands them back to the application.
void acquirePartitionImages(FXApp* app);
void releasePartitionImages(FXApp* app);
// One of them (CELL_FRAME_SKIN ...), or none while no user holds them.
FXImage* partitionImage(FXint which);
FXint partitionImageUsers();
