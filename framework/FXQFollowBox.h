#pragma once
// A range bar: a framed strip with a button drawn at each end and, between
// them, a track on which a bar covers begin..end of the values 0..range.
// By option the user drags the bar's left edge, its right edge or the whole
// bar; the covered length stays within minLength..maxLength, and every
// change during a drag is reported to the target as SEL_CHANGED.
#include "toolkit/FXFrame.h"

class FXFont;
class FXPNGCursor;

// Follow-box options.
enum : FXuint {
    // The right edge (end) can be dragged.
    FOLLOWBOX_END = 0x00100000,
    // The left edge (begin) can be dragged.
    FOLLOWBOX_BEGIN = 0x00200000,
    // The whole bar can be dragged; setValue keeps the length.
    FOLLOWBOX_MOVE = 0x00400000,
};

class FXQFollowBox : public FXFrame {
    FXDECLARE(FXQFollowBox)
public:
    // The parts of the box, as hitPart answers them.
    enum : FXint {
        PART_LEFTGRIP = 0,
        PART_RIGHTGRIP = 1,
        PART_BAR = 2,
        PART_LEFTBUTTON = 3,
        PART_RIGHTBUTTON = 4,
        PART_NONE = 5,
    };
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETINTRANGE = 21,
        ID_GETINTVALUE = 23,
        ID_GETINTRANGE = 26,
    };

protected:
    // A new box covers 10000..15000 of 0..20000, its length kept within 4000..20000.
    FXuint begin = 10000;
    FXuint end = 15000;
    FXuint minLength = 4000;
    FXuint maxLength = 20000;
    FXuint range = 20000;
    FXint leftButtonWidth = 10;
    FXint rightButtonWidth = 10;
    FXint leftGrip = 0;
    FXint rightGrip = 0;
    FXint barX = 0;
    FXint barWidth = 0;
    // Pixels over which 0..range is spread.
    FXint movable = 0;
    FXint trackX = 0;
    FXint trackWidth = 0;
    // The part under the pointer, or the one being dragged.
    FXint part = PART_NONE;
    FXint dragOffset = 0;
    FXColor trackColor = 0;
    FXColor faceColor = 0;
    FXColor lightColor = 0;
    FXColor darkColor = 0;
    FXPNGCursor* moveCursor = nullptr;
    FXFont* font = nullptr;

    FXQFollowBox();

public:
    FXQFollowBox(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FRAME_NORMAL, FXint x = 0,
                 FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
                 FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void destroy() override;
    void layout() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getDefaultHeight(FXint width = 0) override;

    // Keeps end - v within the length limits; answers whether begin changed.
    virtual FXbool setBegin(FXuint v);
    // Clamps to the range, then keeps v - begin within the length limits
    // (which may take it past the range); answers whether end changed.
    virtual FXbool setEnd(FXuint v);
    // Told, during a left-edge drag, the length the bar could still have.
    virtual void setLength(FXuint length);
    // A release ends the drag only when this answers true.
    virtual FXbool finishDrag();
    virtual FXint getMinBarWidth();
    virtual void drawBar(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual void drawLeftButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual void drawRightButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual void drawGrip(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual void drawTrack(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    virtual FXint hitPart(FXint x, FXint y);
    // Moves the edge the options make draggable (begin with the length kept
    // when the whole bar moves).
    virtual void setValue(FXuint v);

    // Stored as it is; the values are not clamped.
    void setRange(FXuint r);
    FXuint getRange() const { return range; }
    // end when only the right edge can be dragged, else begin.
    FXuint getValue() const;
    FXuint getBegin() const { return begin; }
    FXuint getEnd() const { return end; }
    // Stores new limits, widens the range to hold their difference and
    // applies them to begin and end.
    void setLengthRange(FXuint minimum, FXuint maximum);
    void getLengthRange(FXuint& minimum, FXuint& maximum) const {
        minimum = minLength;
        maximum = maxLength;
    }
    FXint getBarX() const { return barX; }
    FXint getBarWidth() const { return barWidth; }
    FXint getTrackX() const { return trackX; }
    FXint getMovable() const { return movable; }
    FXint getPart() const { return part; }
    FXCursor* getMoveCursor() const;

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdGetIntRange(FXObject*, FXSelector, void*);

    ~FXQFollowBox() override;

private:
    void placeBar();
    // The value under a pointer position of a drag, saturated to 32 bits.
    FXuint valueAt(FXint x) const;
};
