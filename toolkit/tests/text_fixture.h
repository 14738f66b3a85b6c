#pragma once
// What the editor tests share: a face whose glyphs and space are all 8
// pixels wide on rows of 10, a reader of the editor's inner state, an
// editor on the stand-in screen, a target that records what it is sent,
// and the damage a change leaves on the screen.
#include "graphics/fonts/tests/font_files.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXText.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/icu_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The editor's inner state, for tests.
struct FXTextProbe {
    FXText* t;
    FXint gapstart() const { return t->gapstart; }
    FXint gapend() const { return t->gapend; }
    FXint gap() const { return t->gapend - t->gapstart; }
    FXuint unitsMoved() const { return t->gapUnitsMoved; }
    FXuint growths() const { return t->gapGrowths; }
    FXuint& entriesComputed() { return t->rowEntriesComputed; }
    void sizegap(FXint n) { t->sizegap(n); }
    FXint nrows() const { return t->nrows; }
    FXint nvisrows() const { return t->nvisrows; }
    FXint toprow() const { return t->toprow; }
    FXint toppos() const { return t->toppos; }
    FXint keeppos() const { return t->keeppos; }
    FXint posY() const { return t->pos_y; }
    FXint posX() const { return t->pos_x; }
    FXint cursorrow() const { return t->cursorrow; }
    FXint cursorcol() const { return t->cursorcol; }
    FXint prefcol() const { return t->prefcol; }
    FXint wrapwidth() const { return t->wrapwidth; }
    FXint tabwidth() const { return t->tabwidth; }
    FXint textWidth() const { return t->textWidth; }
    FXint textHeight() const { return t->textHeight; }
    FXuint matchtime() const { return t->matchtime; }
    FXuint flags() const { return t->getFlags(); }
    std::vector<FXint> visrows() const {
        return std::vector<FXint>(t->visrows, t->visrows + t->nvisrows + 1);
    }
    void setWrapWidth(FXint w) { t->wrapwidth = w; }
    void setNRows(FXint n) { t->nrows = n; }
    void setTabWidth(FXint w) { t->tabwidth = w; }
    void setSelection(FXint s, FXint e) { t->selstartpos = s, t->selendpos = e; }
    void setAnchor(FXint a) { t->anchorpos = a; }
    void setCursor(FXint c) { t->cursorpos = c; }
    const FXWString& help() const { return t->help; }
    const FXWString& tip() const { return t->tip; }
    void setHelp(const FXWString& h) { t->help = h; }
    void setTip(const FXWString& s) { t->tip = s; }
    void setMatchTime(FXuint m) { t->matchtime = m; }
    void setColors(FXColor a, FXColor b, FXColor c, FXColor d) {
        t->textColor = a, t->selbackColor = b, t->seltextColor = c, t->cursorColor = d;
    }
    std::vector<FXColor> colors() const {
        return {t->textColor, t->selbackColor, t->seltextColor, t->cursorColor};
    }
    FXint wrap(FXint start) { return t->wrap(start); }
    FXint charWidth(FXint pos, FXint indent) const { return t->charWidth(pos, indent); }
    FXint lineWidth(FXint pos, FXint n) const { return t->lineWidth(pos, n); }
    FXint countRows(FXint s, FXint e) { return t->countRows(s, e); }
    FXint changeBeg(FXint p) { return t->changeBeg(p); }
    FXint changeEnd(FXint p) const { return t->changeEnd(p); }
    FXint findMatching(FXint pos, FXint ch) const {
        return t->findMatching(pos, 0, t->getLength(), FXwchar(ch), 1);
    }
    void recompute() { t->recompute(); }
    static FXuint& deleteType() { return FXText::deleteType; }
    static FXuint& textType() { return FXText::textType; }
};

namespace texttest {

constexpr FXint glyph = 8, fh = 10;

// The process's font container holds one face: every glyph advances 8.
inline void use_editor_font() {
    qmfw::Face face = fonttest::hand_face(1, 400, false, "");
    for (char c : std::string(" abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789^()[]{}.,")) {
        qmfw::Glyph g = fonttest::hand_glyph(uint8_t(c));
        g.advance = glyph;
        face.glyphs.push_back(g);
    }
    fonttest::use_faces({face});
}

inline FXWString w(const char* s) {
    const std::string b(s);
    return FXWString(std::u16string(b.begin(), b.end()).c_str());
}

inline std::string narrow(const FXWString& s) {
    std::string out;
    for (FXint i = 0; i < s.length(); ++i) out += char(s.charAt(i));
    return out;
}

// Records the change messages it is sent, with the data they carry; other
// messages (update queries, window events passed on) are not recorded.
struct Recorder : FXObject {
    struct entry {
        FXuint type;
        std::vector<FXint> data;
    };
    std::vector<entry> got;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_REPLACED && FXSELTYPE(sel) != SEL_CHANGED) return 0;
        entry e{FXSELTYPE(sel), {}};
        if (FXSELTYPE(sel) == SEL_REPLACED) {
            const FXint* what = static_cast<const FXint*>(ptr);
            e.data.assign(what, what + 3);
        } else {
            e.data.push_back(FXint(reinterpret_cast<std::intptr_t>(ptr)));
        }
        got.push_back(e);
        return 1;
    }
};

// An editor on a shell of the stand-in screen, created and laid out.
class EditorTest : public testing::Test {
protected:
    EditorTest() { tktest::bring_up(shell); }
    bool fontLoaded = (use_editor_font(), true);  // before the application opens its fonts
    tktest::headless_app h{tktest::headless_options{"16", 320, 240}};
    FXShell shell{&h.app(), 0, 0, 0, 320, 240};

    FXText* editor(FXuint opts, FXint width = 200, FXint height = 100, const char* text = "",
                   FXObject* target = nullptr) {
        FXText* t = new FXText(&shell, target, 1, opts | LAYOUT_EXPLICIT, 0, 0, width, height);
        tktest::bring_up(*t);
        t->setText(w(text));
        shell.recalc();
        h.run_until_idle();
        return t;
    }

    // The smallest rectangle of the editor's window that is out of date on
    // the screen now, in window coordinates; empty when all is up to date.
    // A width leaves out what lies right of it (a scroll bar).
    GrRect damage(FXText* t, FXint width = -1) {
        GrWindow* gw = t->grWindow();
        GrRegion out;
        out.setRect(GrRect{0, 0, 320, 240});
        out.subtract(gr_valid_region());
        out.intersectRect(GrRect{gw->x1, gw->y1, width < 0 ? gw->x2 : gw->x1 + width, gw->y2});
        GrRect r{0, 0, 0, 0};
        out.bounds(r);
        if (r.x2 > r.x1) r = GrRect{r.x1 - gw->x1, r.y1 - gw->y1, r.x2 - gw->x1, r.y2 - gw->y1};
        return r;
    }
};

}  // namespace texttest
