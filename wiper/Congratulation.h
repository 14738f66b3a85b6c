#pragma once
// The dialog that tells of a wipe that went well: the finish dialog with a
// View button beside OK, which hides it and opens the disk map so that the
// user can look at what the wipe left.
#include "framework/FXQFinishDialog.h"

class Congratulation : public FXQFinishDialog {
    FXDECLARE(Congratulation)
protected:
    Congratulation() {}

public:
    enum : FXuint { ID_VIEW = 61 };

    explicit Congratulation(FXWindow* owner);

    // Runs the viewer over the owner of this dialog, then ends this dialog
    // as OK does.
    FXint onView(FXObject*, FXSelector, void*);
};
