#pragma once
// The parameters of a copy between the edited area and a file, and the
// dialog that edits them: the file name, the byte offset in the file and
// the number of bytes. Saving writes bytes of the area into the file,
// loading writes bytes of the file into the area; the dialog itself reads
// no sector and writes no file.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXTextField;

// Kept by the editor window from one copy to the next.
struct file_copy_params {
    FXWString fileName;  // relative to the current directory
    uint32_t fileOffset = 0;
    uint32_t byteCount = 0;
};

class fx_file_dlg : public FXDialogBox {
    FXDECLARE(fx_file_dlg)
protected:
    fx_file_dlg() {}

public:
    enum : FXuint {
        ID_NAME = 61,
        ID_BROWSE = 62,
        ID_OFFSET = 63,
        ID_COUNT = 64,
        ID_HELP = 65,
    };
    enum : FXint {
        mode_save = 0,
        mode_load = 1,
    };

    // Saving `count` bytes, which becomes the parameters' count.
    fx_file_dlg(FXWindow* owner, file_copy_params* params, uint32_t count);
    // Loading: the count follows the named file's size.
    fx_file_dlg(FXWindow* owner, file_copy_params* params);
    ~fx_file_dlg() override;

    FXint getMode() const { return mode; }
    FXTextField* getNameField() const { return nameField; }

    FXint onUpdAccept(FXObject*, FXSelector, void*);
    FXint onCmdAccept(FXObject*, FXSelector, void*);
    FXint onUpdCount(FXObject*, FXSelector, void*);
    FXint onChangedName(FXObject*, FXSelector, void*);
    FXint onChangedOffset(FXObject*, FXSelector, void*);
    FXint onChangedCount(FXObject*, FXSelector, void*);
    FXint onCmdBrowse(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);

private:
    void build();

    FXint mode = mode_save;
    file_copy_params* params = nullptr;
    bool offsetValid = true;
    bool countValid = true;
    FXTextField* nameField = nullptr;
};
