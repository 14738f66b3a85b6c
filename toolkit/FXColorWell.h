#pragma once
// A small square that shows one colour with its opacity: the upper-left
// half is the colour over white, the lower-right half over black. The user
// picks the colour up by dragging it or by clicking (the well then owns the
// selection), puts one down by dropping it or pasting it with the middle
// button, and edits it in the colour dialog (double click, Return or keypad
// Enter). The target hears (SEL_CHANGED, message) while the colour changes
// on the way and (SEL_COMMAND, message) when the change is done; the colour
// travels as the data value (0xAABBGGRR), never as a pointer.
#include "toolkit/FXFrame.h"

// Every colour set later is made opaque.
constexpr FXuint COLORWELL_OPAQUEONLY = 0x00008000;
// Double clicks and Return open no colour dialog.
constexpr FXuint COLORWELL_NODIALOG = 0x00010000;
constexpr FXuint COLORWELL_NORMAL = 0;

class FXColorWell : public FXFrame {
    FXDECLARE(FXColorWell)
protected:
    FXColor wellColor[2];  // over white, over black; both opaque
    FXColor rgba;
    FXColor oldColor;  // put back when a drag leaves without a drop
    FXWString tip;
    FXWString help;

    FXColorWell();

public:
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
        ID_QUERY_TIP = 28,
        ID_COLORDIALOG = 56,
        ID_LAST,
    };

    // The drag types a well offers and takes: colours as four 16-bit
    // channels (red, green, blue, alpha, each c * 257, machine order), the
    // colour's name as plain text, and the toolkit's own string type.
    // Registered by the first create after start-up or after a detach.
    static FXDragType colorType;
    static FXDragType textType;
    static constexpr FXDragType stringType = 1;

    // The colour is kept as given, even with COLORWELL_OPAQUEONLY.
    FXColorWell(FXComposite* p, FXColor clr = 0, FXObject* tgt = NULL, FXSelector sel = 0,
                FXuint opts = COLORWELL_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
                FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    // Repaints only when the colour changes; tells nobody.
    void setRGBA(FXColor clr);
    FXColor getRGBA() const { return rgba; }
    // True makes the current colour opaque at once; false leaves it.
    void setOpaqueOnly(FXbool opaque);
    FXbool isOpaqueOnly() const;
    void setTipText(const FXWString& text) { tip = text; }
    const FXWString& getTipText() const { return tip; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onDragged(FXObject*, FXSelector, void*);
    FXint onDNDMotion(FXObject*, FXSelector, void*);
    FXint onDNDEnter(FXObject*, FXSelector, void*);
    FXint onDNDLeave(FXObject*, FXSelector, void*);
    FXint onDNDDrop(FXObject*, FXSelector, void*);
    FXint onDNDRequest(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMiddleBtnPress(FXObject*, FXSelector, void*);
    FXint onMiddleBtnRelease(FXObject*, FXSelector, void*);
    FXint onClicked(FXObject*, FXSelector, void*);
    FXint onDoubleClicked(FXObject*, FXSelector, void*);
    FXint onTripleClicked(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onBeginDrag(FXObject*, FXSelector, void*);
    FXint onEndDrag(FXObject*, FXSelector, void*);
    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onCommand(FXObject*, FXSelector, void*);
    FXint onSelectionLost(FXObject*, FXSelector, void*);
    FXint onSelectionGained(FXObject*, FXSelector, void*);
    FXint onSelectionRequest(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onChgColorDialog(FXObject*, FXSelector, void*);
    FXint onCmdColorDialog(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXColorWell() override;

private:
    // Sends the message to this well's own handlers with the colour as the
    // data value.
    FXint sendSelf(FXuint type, FXColor clr);
    // Offers the message with this well's identifier and the colour to the
    // target; 0 without one.
    FXint tell(FXuint type, FXColor clr);
    // The colour data of the exchange, or FALSE when there is none.
    FXbool fetchColor(FXDNDOrigin origin, FXColor& clr);
    // The text of the exchange as a colour (0 for an unknown name), or
    // FALSE when there is no text.
    FXbool fetchColorName(FXDNDOrigin origin, FXColor& clr);
    void offerColor(FXDNDOrigin origin);
    void runColorDialog();
};
