#pragma once
// A label and a colour well for one of the disk views' kind colours:
// primary partitions, logical partitions, unallocated space or unsupported
// areas. A colour chosen in the well becomes that kind's colour for every
// disk browser of the process, and every disk map redraws with it.
#include "toolkit/fox/FXHorizontalFrame.h"

class FXColorWell;
class FXLabel;
class FXQDaBrowser;

class FXQDaColorControl : public FXHorizontalFrame {
    FXDECLARE(FXQDaColorControl)
public:
    enum { ID_COLORWELL = 56 };

    // kind: 0 primary, 1 logical, 2 unallocated, 3 unsupported.
    FXQDaColorControl(FXComposite* p, FXQDaBrowser* browser, FXint kind, FXuint opts);

    FXint onCmdColor(FXObject*, FXSelector, void*);

    FXQDaBrowser* getBrowser() const { return browser; }
    FXint getKind() const { return kind; }
    FXLabel* getLabel() const { return label; }
    FXColorWell* getWell() const { return well; }

protected:
    FXQDaColorControl() = default;

    FXQDaBrowser* browser = nullptr;
    FXint kind = 0;
    FXLabel* label = nullptr;
    FXColorWell* well = nullptr;
};
