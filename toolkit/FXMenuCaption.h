#pragma once
// A menu entry that shows a label, an optional icon and the underlined hot
// key. The highlighted entry of a menu is its active entry (FLAG_ACTIVE),
// switched through setActive; menu entries never take the focus.
#include "toolkit/FXWString.h"
#include "toolkit/FXComposite.h"

class FXFont;
class FXIcon;

// Entry options: disable / hide the entry while its target does not answer
// the update query.
constexpr FXuint MENU_AUTOGRAY = 0x00008000;
constexpr FXuint MENU_AUTOHIDE = 0x00010000;

class FXMenuCaption : public FXWindow {
    FXDECLARE(FXMenuCaption)
public:
    enum : FXuint {
        ID_GETSTRINGVALUE = 25,
    };

protected:
    FXWString label;
    FXWString help;
    FXIcon* icon;
    FXFont* font;
    FXint hotoff;
    FXuint hotkey;
    FXColor textColor;
    FXColor selbackColor;
    FXColor seltextColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXWString accel;
    FXuint acckey;

    FXMenuCaption();
    // The x where the label starts: past the icon, at least 22.
    FXint labelX() const;
    // The label's baseline for the entry's height.
    FXint baseline() const;

public:
    // text: label with an optional '&' before the hot-key character, then a
    // tab and the accelerator text, then a tab and the help text.
    FXMenuCaption(FXComposite* p, const FXWString& text, FXIcon* ic = NULL, FXuint opts = 0);

    void create() override;
    void detach() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;
    // Highlights (true) or un-highlights the entry; while highlighted it is
    // left out of the GUI-update walk.
    virtual void setActive(FXbool active);

    void setText(const FXWString& text);
    const FXWString& getText() const { return label; }
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    void setIcon(FXIcon* ic);
    FXIcon* getIcon() const { return icon; }
    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const { return textColor; }
    void setSelBackColor(FXColor clr);
    FXColor getSelBackColor() const { return selbackColor; }
    void setSelTextColor(FXColor clr);
    FXColor getSelTextColor() const { return seltextColor; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    FXuint getHotKey() const { return hotkey; }
    FXint getHotOffset() const { return hotoff; }
    const FXWString& getAccelText() const { return accel; }

    // Label, right-aligned accelerator text and hot-key underline at the
    // baseline (x, y), in the colour the entry's state asks for.
    void drawLabel(FXDCWindow& dc, FXint x, FXint y);

    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onCmdSetStringValue(FXObject*, FXSelector, void*);
    FXint onCmdGetStringValue(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXMenuCaption() override;
};
