#pragma once
// A text field with a drop-down list: the user types a text or picks one of
// the list's items, shown in a popup below the box (above it near the
// bottom of the screen). The target hears SEL_CHANGED while the text
// changes and SEL_CHANGED then SEL_COMMAND when a text is committed or an
// item chosen, each with a pointer to the zero-terminated UTF-16 text. A
// committed text can be put into the list; a static combo box is a
// drop-down choice whose text is not editable and opens the list when
// clicked.
#include "toolkit/FXPacker.h"

class FXFont;
class FXList;
class FXMenuButton;
class FXPopup;
class FXTextField;

// Where a committed typed text goes in the list: the value of the bits
// 0x000F0000. Any other value (0x00010000 alone, for one) inserts nothing.
constexpr FXuint COMBOBOX_NO_REPLACE = 0;
constexpr FXuint COMBOBOX_REPLACE = 0x00020000;
constexpr FXuint COMBOBOX_INSERT_BEFORE = 0x00040000;
constexpr FXuint COMBOBOX_INSERT_AFTER = 0x00060000;
constexpr FXuint COMBOBOX_INSERT_FIRST = 0x00080000;
constexpr FXuint COMBOBOX_INSERT_LAST = 0x00090000;
constexpr FXuint COMBOBOX_STATIC = 0x00100000;
// The field never takes the keyboard focus.
constexpr FXuint COMBOBOX_NOFOCUS = 0x00200000;
// The bits setComboStyle replaces (COMBOBOX_NOFOCUS stays).
constexpr FXuint COMBOBOX_MASK = 0x001F0000;
constexpr FXuint COMBOBOX_NORMAL = 0;

class FXComboBox : public FXPacker {
    FXDECLARE(FXComboBox)
public:
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETREALVALUE = 19,
        ID_GETINTVALUE = 23,
        ID_GETREALVALUE = 24,
        ID_GETSTRINGVALUE = 25,
        ID_LIST = 56,
        ID_BUTTON,
        ID_TEXT,
        ID_LAST,
    };

protected:
    FXTextField* field;
    FXMenuButton* button;
    FXList* list;
    FXPopup* pane;

    FXComboBox();

public:
    FXComboBox(FXComposite* p, FXint cols, FXint nvis, FXObject* tgt = NULL, FXSelector sel = 0,
               FXuint opts = COMBOBOX_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
               FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2,
               FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void detach() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;
    // The field's and the list's; the box keeps its own.
    void setBackColor(FXColor clr) override;

    FXbool isEditable() const;
    void setEditable(FXbool edit = TRUE);
    void setText(const FXWString& text);
    FXWString getText() const;
    void setNumColumns(FXint cols);
    FXint getNumColumns() const;

    // Items. None of these tells the target; index errors are the list's.
    FXint getNumItems() const;
    void setNumVisible(FXint nvis);
    FXint getNumVisible() const;
    // Shows the item's text, or an empty text for a negative index.
    void setCurrentItem(FXint index);
    FXint getCurrentItem() const;
    FXWString getItem(FXint index) const;
    FXWString getItemText(FXint index) const;
    FXbool isItemCurrent(FXint index) const;
    FXint replaceItem(FXint index, const FXWString& text, void* ptr = NULL);
    FXint insertItem(FXint index, const FXWString& text, void* ptr = NULL);
    FXint appendItem(const FXWString& text, void* ptr = NULL);
    FXint prependItem(const FXWString& text, void* ptr = NULL);
    // Shows the text of the item the list makes current, or none.
    void removeItem(FXint index);
    void clearItems();
    void setItemText(FXint index, const FXWString& text);
    void setItemData(FXint index, void* ptr) const;
    void* getItemData(FXint index) const;
    FXbool isPaneShown() const;

    // A null font ends the program.
    void setFont(FXFont* fnt);
    FXFont* getFont() const;
    void setComboStyle(FXuint mode);
    FXuint getComboStyle() const { return options & COMBOBOX_MASK; }
    void setTextColor(FXColor clr);
    FXColor getTextColor() const;
    void setSelBackColor(FXColor clr);
    FXColor getSelBackColor() const;
    void setSelTextColor(FXColor clr);
    FXColor getSelTextColor() const;
    FXColor getBackColor() const;
    void setHelpText(const FXWString& text);
    FXWString getHelpText() const;
    void setTipText(const FXWString& text);
    FXWString getTipText() const;

    // The parts, for the programs' own look and for tests.
    FXTextField* getTextField() const { return field; }
    FXMenuButton* getButton() const { return button; }
    FXList* getList() const { return list; }
    FXPopup* getPane() const { return pane; }

    FXint onFocusUp(FXObject*, FXSelector, void*);
    FXint onFocusDown(FXObject*, FXSelector, void*);
    FXint onFocusSelf(FXObject*, FXSelector, void*);
    FXint onTextChanged(FXObject*, FXSelector, void*);
    FXint onTextCommand(FXObject*, FXSelector, void*);
    FXint onListPosted(FXObject*, FXSelector, void*);
    FXint onListUnposted(FXObject*, FXSelector, void*);
    FXint onUpdFmText(FXObject*, FXSelector, void*);
    FXint onListClicked(FXObject*, FXSelector, void*);
    FXint onListChanged(FXObject*, FXSelector, void*);
    FXint onTextButton(FXObject*, FXSelector, void*);
    FXint onFieldChanged(FXObject*, FXSelector, void*);
    FXint onFieldCommand(FXObject*, FXSelector, void*);
    FXint onFwdToText(FXObject*, FXSelector, void*);
    FXint onListLeave(FXObject*, FXSelector, void*);
    FXint onButtonKeyPress(FXObject*, FXSelector, void*);
    FXint onButtonKeyRelease(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXComboBox() override;

private:
    // Makes the item current and commits its text as if typed.
    void chooseItem(FXint index);
};
