#pragma once
// What a single frame buffer needs of a visual: the screen depth once
// created, and a colour limit that may be set before.
#include "toolkit/FXId.h"

enum : FXuint {
    VISUAL_DEFAULT = 0,
    VISUAL_MONOCHROME = 1,
};

class FXVisual : public FXId {
    FXDECLARE(FXVisual)
protected:
    FXuint flags;
    FXuint hint;
    FXuint depth;
    FXuint maxcolors;
    FXuint numred = 0, numgreen = 0, numblue = 0, numcolors = 0;

    FXVisual();

public:
    FXVisual(FXApp* a, FXuint flgs, FXuint hnt = 32);
    void create() override;
    void detach() override;
    void destroy() override;
    FXuint getFlags() const { return flags; }
    FXuint getHint() const { return hint; }
    FXuint getDepth() const { return depth; }
    FXuint getMaxColors() const { return maxcolors; }
    // Before create only; at least 2 is kept.
    void setMaxColors(FXuint maxcols);
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXVisual() override;
};
