#pragma once
// Something that can be drawn on: a window or an image, with its visual and
// its size.
#include "toolkit/FXId.h"

class FXVisual;
class GrContext;

class FXDrawable : public FXId {
    FXDECLARE_ABSTRACT(FXDrawable)
protected:
    FXVisual* visual;
    FXint width;
    FXint height;

    FXDrawable();
    FXDrawable(FXApp* a, FXint w, FXint h);

public:
    FXint getWidth() const { return width; }
    FXint getHeight() const { return height; }
    FXVisual* getVisual() const { return visual; }
    // Only before create, and never none.
    void setVisual(FXVisual* vis);
    // The drawable's drawing context of the graphics layer, and its release.
    virtual GrContext* getContext() = 0;
    virtual void releaseContext(GrContext* context) = 0;
    // Sizes below 1 are taken as 1.
    virtual void resize(FXint w, FXint h);
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXDrawable() override;
};
