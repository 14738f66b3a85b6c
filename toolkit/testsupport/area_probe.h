#pragma once
// A scroll area over a content of a set size that counts its content moves
// and shows its inner state, for the tests of scroll areas of either
// position width.
#include "toolkit/FXWindow.h"

namespace tktest {

template <class Area>
struct area_probe : Area {
    using Pos = typename Area::Pos;
    FXint cw;
    Pos ch;
    FXint moves = 0;
    // An area of w x h at its parent's origin.
    area_probe(FXComposite* p, FXuint opts, FXint w, FXint h, FXint contentW, Pos contentH)
        : Area(p, opts | LAYOUT_EXPLICIT, 0, 0, w, h), cw(contentW), ch(contentH) {}
    FXint getContentWidth() override { return cw; }
    Pos getContentHeight() override { return ch; }
    void moveContents(FXint x, Pos y) override {
        ++moves;
        Area::moveContents(x, y);
    }
    FXTimer* pending() const { return this->scrollTimer; }
    FXint viewportW() const { return this->viewport_w; }
    FXint viewportH() const { return this->viewport_h; }
    FXint contentW() const { return this->content_w; }
    Pos contentH() const { return this->content_h; }
};

}  // namespace tktest
