#pragma once
// A whole number within a range: a right-aligned integer field with two
// auto-repeating arrow buttons beside it that step the value up and down by
// a fixed increment, optionally wrapping round at the ends. Up and Down
// step too. The target hears (SEL_CHANGED, message) while a number is typed
// and (SEL_COMMAND, message) after each step and each commit of the field;
// the value travels as the data word itself, not through a pointer.
#include "toolkit/FXPacker.h"

class FXArrowButton;
class FXFont;
class FXTextField;

constexpr FXuint SPIN_NORMAL = 0;
constexpr FXuint SPIN_CYCLIC = 0x00020000;
constexpr FXuint SPIN_NOTEXT = 0x00040000;
constexpr FXuint SPIN_NOMAX = 0x00080000;
constexpr FXuint SPIN_NOMIN = 0x00100000;
// Plain "%d" digits instead of the locale's number style.
constexpr FXuint SPIN_PLAIN = 0x00200000;
// The bits setSpinnerStyle replaces (SPIN_PLAIN stays).
constexpr FXuint SPIN_MASK = 0x001E0000;

class FXSpinner : public FXPacker {
    FXDECLARE(FXSpinner)
public:
    enum : FXuint {
        ID_SETINTVALUE = 18,
        ID_SETINTRANGE = 21,
        ID_GETINTVALUE = 23,
        ID_GETINTRANGE = 26,
        ID_INCREMENT = 56,
        ID_DECREMENT,
        ID_ENTRY,
        ID_LAST,
    };
    // Width of the arrow column.
    static constexpr FXint ARROW_WIDTH = 14;

protected:
    FXTextField* textField;
    FXArrowButton* upButton;
    FXArrowButton* downButton;
    FXint range[2];
    FXint incr;
    FXint pos;

    FXSpinner();

public:
    FXSpinner(FXComposite* p, FXint cols, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = SPIN_NORMAL,
              FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = DEFAULT_SPACING / 2,
              FXint pr = DEFAULT_SPACING / 2, FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);

    void create() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;

    // Clamped to the range; shown at once; the target is not told.
    virtual void setValue(FXint value);
    FXint getValue() const { return pos; }
    // A lower bound above the upper one ends the program.
    void setRange(FXint lo, FXint hi);
    void getRange(FXint& lo, FXint& hi) const {
        lo = range[0];
        hi = range[1];
    }
    // A step below 1 ends the program.
    void setIncrement(FXint inc);
    FXint getIncrement() const { return incr; }
    // One step; the target is not told. Nothing moves in a range of one
    // value.
    void increment();
    void decrement();
    FXbool isCyclic() const { return (options & SPIN_CYCLIC) != 0; }
    void setCyclic(FXbool cyclic);
    // Shows or hides the field; without it the arrows take the whole width.
    void setTextVisible(FXbool shown);
    FXbool isTextVisible() const;
    void setSpinnerStyle(FXuint style);
    FXuint getSpinnerStyle() const { return options & SPIN_MASK; }

    void setFont(FXFont* fnt);
    FXFont* getFont() const;
    void setEditable(FXbool edit = TRUE);
    FXbool isEditable() const;
    void setHelpText(const FXWString& text);
    FXWString getHelpText() const;
    void setTipText(const FXWString& text);
    FXWString getTipText() const;

    // The parts, for the programs' own look and for tests.
    FXTextField* getTextField() const { return textField; }
    FXArrowButton* getUpButton() const { return upButton; }
    FXArrowButton* getDownButton() const { return downButton; }

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onUpdIncrement(FXObject*, FXSelector, void*);
    FXint onCmdIncrement(FXObject*, FXSelector, void*);
    FXint onUpdDecrement(FXObject*, FXSelector, void*);
    FXint onCmdDecrement(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdGetIntRange(FXObject*, FXSelector, void*);
    FXint onCmdEntry(FXObject*, FXSelector, void*);
    FXint onChgEntry(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXSpinner() override;

private:
    // Clamps a step's 64-bit result into 32 bits, then sets it.
    void stepTo(FXlong value);
    // Tells the target the value with (SEL_COMMAND, message).
    void notifyCommand();
    // Shows or hides the field window to match SPIN_NOTEXT.
    void matchTextShown();
};
