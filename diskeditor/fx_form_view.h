#pragma once
// The base of the structure views of the sector editor: the sector under
// the cursor shown as a scrolling form of captioned fields, each bound to a
// run of bytes of that sector. The base owns the content frame, the title
// line and the list of fields, and makes the editor-view behaviour out of
// them: refreshing, selecting fields by a vertical band of the mouse,
// reporting the selection and the cursor as byte places, keeping the
// field under the cursor focused and in sight, storing pending input, and
// moving by sector with the page keys. Derived forms only build their rows.
#include <cstdint>

#include <unicode/ucnv.h>

#include "diskeditor/sve_control.h"
#include "diskeditor/sve_form.h"
#include "toolkit/FXWString.h"
#include "toolkit/fox/FXScrollWindow.h"

class FXLabel;
class FXVerticalFrame;
class fx_byte_field;
class fx_dword_field;
class fx_hex_byte_field;
class fx_hex_dword_field;
class fx_hex_word_field;
class fx_logic;
class fx_qword_field;
class fx_text;
class fx_word_field;
struct FXEvent;

class fx_form_view : public FXScrollWindow, public sve_control {
    FXDECLARE_ABSTRACT(fx_form_view)
public:
    enum : FXSelector {
        ID_REPEAT_CHORE = 13,
        // Presses on the content frame, the title and the labels.
        ID_LABEL = 56,
        ID_SCROLL_UP = 57,
        ID_SCROLL_DOWN = 58,
    };

    using sve_control::first;
    using sve_control::last;
    using sve_control::hasSelection;

    fx_form_view(FXComposite* parent, sve_view_host* switcher);
    ~fx_form_view() override;

    void layout() override;
    FXbool canFocus() const override { return TRUE; }

    // Captions and labels whose presses start a mouse selection.
    FXLabel* addLabel(FXComposite* parent, const FXWString& text);
    FXLabel* addCaption(FXComposite* parent, const FXWString& text);
    FXLabel* addFillLabel(FXComposite* parent, const FXWString& text);
    FXLabel* addFillLabelTight(FXComposite* parent, const FXWString& text);

    // A caption, then the field, appended to the field list. A link is a
    // variable holding (or that will hold) the field to refresh after this
    // one refreshed or committed.
    fx_byte_field* addByteField(FXComposite* parent, uint32_t offset, const FXWString& caption);
    fx_hex_byte_field* addHexByteField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                       sve_form** link);
    fx_word_field* addWordField(FXComposite* parent, uint32_t offset, const FXWString& caption);
    fx_hex_word_field* addHexWordField(FXComposite* parent, uint32_t offset, const FXWString& caption);
    fx_dword_field* addDwordField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                  sve_form** link);
    fx_hex_dword_field* addHexDwordField(FXComposite* parent, uint32_t offset, const FXWString& caption,
                                         sve_form** link);
    fx_qword_field* addQwordField(FXComposite* parent, uint32_t offset, const FXWString& caption);
    // The check box carries the caption itself.
    fx_logic* addLogicField(FXComposite* parent, uint32_t offset, uint8_t mask, const FXWString& caption,
                            sve_form** link);
    fx_text* addTextField(FXComposite* parent, uint32_t length, uint32_t offset, const FXWString& caption);

    // A walk over the fields; every walk ends with endFields, also when it
    // stops early.
    virtual sve_form* firstField(sve_list_iterator*& holder);
    virtual sve_form* nextField(sve_list_iterator*& holder);
    virtual void endFields(sve_list_iterator*& holder);
    // Focuses the first field without moving the cursor.
    virtual void focusFirstField();
    // Focuses the first field over the cursor's byte without moving the
    // cursor; false when no field covers it.
    bool focusCursorField();
    void nextSector();
    void previousSector();

    // sve_control
    void refresh() override;
    void showSelection() override;
    void refreshAt(const sve_position& place) override;
    int32_t scrollbarWidth() override;
    bool isSelectionEmpty() override;
    void ensureCursorVisible(sve_form* field) override;
    void resetView() override { positioned = false; }
    void releaseGrab() override;
    FXWindow* window() override { return this; }
    // The focused field is the cursor of a form.
    void drawCursor(bool) override {}
    void updateCursor(bool) override {}
    void applyEdits() override;
    void getSelection(sve_range& run) override;
    void getCursor(sve_position& place) override;

    // The fields in the band of the mouse selection, first and last in list
    // order (null when none).
    void selectedFields(sve_form*& first_field, sve_form*& last_field);
    // The fields whose rows meet the band between the content heights y1
    // and y2.
    void fieldsInBand(sve_form*& first_field, sve_form*& last_field, FXint y1, FXint y2);
    // The bytes the fields first..last cover: first byte as the previous
    // place, last byte as the current place, on the cursor's sector.
    void fieldRange(sve_range& place, sve_form* first_field, sve_form* last_field);
    // The current code page's converter (null: plain ASCII).
    UConverter* converter();

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onPressLabel(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onChore(FXObject*, FXSelector, void*);
    FXint onScrollUp(FXObject*, FXSelector, void*);
    FXint onScrollDown(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onFocusUpDown(FXObject*, FXSelector, void*);

    FXVerticalFrame* content = nullptr;
    FXLabel* title = nullptr;
    sve_list fields{true};
    FXint anchorY = 0;
    FXint currentY = 0;
    bool positioned = false;
    // The sector the fields show.
    uint32_t shownSector = 0;

protected:
    // Focuses the field's focus widget with the cursor left in place.
    void placeFocus(sve_form* field);
    // A window's top in content coordinates.
    FXint contentY(FXWindow* w);
    FXint viewportHeight();
    // One automatic scroll step of the mouse selection.
    void scrollStep(FXint dy, FXSelector id);

private:
    template <typename Field>
    Field* addField(Field* field, sve_form** link = nullptr);
    FXLabel* makeLabel(FXComposite* parent, const FXWString& text, FXuint options, FXint margin);
};
