#pragma once
// The question before changes of the sector cache would be lost: save,
// discard or cancel the step. One form lists changed sectors (every one of
// the cache, or those given), the other names one sector. The dialog only
// answers; the caller saves or drops.
#include <vector>

#include "toolkit/FXDialogBox.h"

class sve_sector;

enum : FXint {
    save_answer_save = 0,
    save_answer_discard = 1,
    save_answer_cancel = 2,
};

class sve_save_dlg : public FXDialogBox {
    FXDECLARE(sve_save_dlg)
protected:
    sve_save_dlg() {}

public:
    enum : FXuint {
        ID_SAVE = 61,
        ID_DISCARD = 62,
    };

    // A null sector gives the list form of every changed sector of the
    // cache.
    sve_save_dlg(FXWindow* owner, sve_sector* sector);
    // The list form of those sectors.
    sve_save_dlg(FXWindow* owner, const std::vector<sve_sector*>& sectors);
    ~sve_save_dlg() override;

    FXint getAnswer() const { return answer; }

    FXint onCmdSave(FXObject*, FXSelector, void*);
    FXint onCmdDiscard(FXObject*, FXSelector, void*);
    FXint onCmdCancel(FXObject*, FXSelector, void*);

private:
    void listSectors(const std::vector<sve_sector*>& sectors);
    void addButtons();

    FXint answer = save_answer_cancel;
};

// Run centred on the screen; the answer.
FXint askSaveAll(FXWindow* owner);
FXint askSaveSector(FXWindow* owner, sve_sector* sector);
FXint askSaveSectors(FXWindow* owner, const std::vector<sve_sector*>& sectors);
