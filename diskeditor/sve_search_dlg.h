#pragma once
// The search of the edited area: the pattern typed as text or entered as
// bytes, the code page in which both correspond, whether letters are
// compared ignoring case, and an optional byte offset within every sector.
// The dialog edits the window's pattern in place as the controls change,
// so a cancelled run keeps what was edited for the next search. Text and
// bytes follow whichever of the two the user changed last.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXButton;
class FXCheckButton;
class FXComboBox;
class FXFont;
class FXTextField;
class sve_editor;
struct sve_codepages;
class sve_hex_field;
class sve_pattern;

class sve_search_dlg : public FXDialogBox {
    FXDECLARE(sve_search_dlg)
protected:
    sve_search_dlg() {}

public:
    enum : FXuint {
        ID_TEXT = 61,
        ID_BYTES = 62,
        ID_CODEPAGE = 63,
        ID_MATCH_CASE = 64,
        ID_AT_OFFSET = 65,
        ID_OFFSET = 66,
        ID_HELP = 67,
    };

    // The font and character width of the byte field (the editor's fixed
    // font); the pattern's code page is one of pages, which the dialog
    // offers; the sector size bounds the offset.
    sve_search_dlg(FXWindow* owner, FXFont* font, FXint char_width, const sve_codepages& pages,
                   sve_pattern& pattern, uint32_t sector_size);
    ~sve_search_dlg() override;
    // Opens with the whole text selected and focused, so typing replaces it.
    void create() override;

    FXTextField* getTextField() const { return textField; }
    sve_hex_field* getHexField() const { return hexField; }
    FXComboBox* getCodePageBox() const { return codePageBox; }
    FXCheckButton* getMatchCaseButton() const { return matchCaseButton; }
    FXCheckButton* getAtOffsetButton() const { return atOffsetButton; }
    FXTextField* getOffsetField() const { return offsetField; }
    FXButton* getAcceptButton() const { return acceptButton; }

    FXint onChangedText(FXObject*, FXSelector, void*);
    FXint onVerifyText(FXObject*, FXSelector, void*);
    FXint onChangedBytes(FXObject*, FXSelector, void*);
    FXint onCmdCodePage(FXObject*, FXSelector, void*);
    FXint onCmdMatchCase(FXObject*, FXSelector, void*);
    FXint onCmdAtOffset(FXObject*, FXSelector, void*);
    FXint onChangedOffset(FXObject*, FXSelector, void*);
    FXint onUpdAccept(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);

private:
    const sve_codepages* pages = nullptr;
    sve_pattern* pattern = nullptr;
    uint32_t sectorSize = 0;
    FXTextField* textField = nullptr;
    sve_hex_field* hexField = nullptr;
    FXComboBox* codePageBox = nullptr;
    FXCheckButton* matchCaseButton = nullptr;
    FXCheckButton* atOffsetButton = nullptr;
    FXTextField* offsetField = nullptr;
    FXButton* acceptButton = nullptr;
};

// Runs the dialog modally, centred on the screen, over the owner in the
// editor's fixed font and with its code pages; whether it was accepted.
bool run_search_dlg(sve_editor& editor, FXWindow* owner, sve_pattern& pattern, uint32_t sector_size);
