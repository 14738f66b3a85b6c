#pragma once
// A packer that shows one of its children at a time, the current panel, at
// its whole inner size; the others stay hidden. Commands ID_OPEN_FIRST + n
// choose panel n and their update queries check the sender of the current
// one. Change bits given to the switcher go to the current panel only.
#include "toolkit/FXPacker.h"

class FXSwitcher : public FXPacker {
    FXDECLARE(FXSwitcher)
protected:
    FXint current;

    FXSwitcher();

public:
    enum : FXuint {
        ID_UNCHECK = 9,
        ID_CHECK = 10,
        ID_SETINTVALUE = 18,
        ID_GETINTVALUE = 23,
        ID_OPEN_FIRST = 56,
        ID_OPEN_LAST = ID_OPEN_FIRST + 100,
    };

    explicit FXSwitcher(FXWindow* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                        FXint pl = DEFAULT_SPACING, FXint pr = DEFAULT_SPACING, FXint pt = DEFAULT_SPACING,
                        FXint pb = DEFAULT_SPACING);

    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void propagateChanges(FXuint bits) override;

    // Shows panel index; a negative index or the current one changes
    // nothing. With notify the target hears (SEL_COMMAND, message) with the
    // index as the data value.
    void setCurrent(FXint index, FXbool notify = FALSE);
    FXint getCurrent() const { return current; }

    FXint onCmdOpen(FXObject*, FXSelector, void*);
    FXint onUpdOpen(FXObject*, FXSelector, void*);
    FXint onCmdSetValue(FXObject*, FXSelector, void*);
    FXint onCmdSetIntValue(FXObject*, FXSelector, void*);
    FXint onCmdGetIntValue(FXObject*, FXSelector, void*);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
};
