#include "toolkit/FXWindow.h"

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXVisual.h"

FXIMPLEMENT(FXWindow, FXDrawable, NULL, 0)

namespace {
constexpr FXuint child_flags = FLAG_UPDATE | FLAG_DIRTY | FLAG_RECALC;
}  // namespace

FXWindow::FXWindow()
    : parent(fxInvalidPointer<FXWindow>()),
      owner(fxInvalidPointer<FXWindow>()),
      first(fxInvalidPointer<FXWindow>()),
      last(fxInvalidPointer<FXWindow>()),
      next(fxInvalidPointer<FXWindow>()),
      prev(fxInvalidPointer<FXWindow>()),
      focus(NULL),
      wkey(0),
      defaultCursor(fxInvalidPointer<FXCursor>()),
      dragCursor(fxInvalidPointer<FXCursor>()),
      accelTable(fxInvalidPointer<FXAccelTable>()),
      target(NULL),
      message(0),
      xpos(0),
      ypos(0),
      backColor(0),
      flags(child_flags),
      options(0),
      initialOptions(0),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {}

FXWindow::FXWindow(FXApp* a, FXVisual* vis)
    : FXDrawable(a, 1, 1),
      parent(NULL),
      owner(NULL),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(1),
      defaultCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(0),
      ypos(0),
      backColor(0),
      flags(child_flags | FLAG_SHELL | FLAG_SHOWN),
      options(LAYOUT_EXPLICIT),
      initialOptions(LAYOUT_EXPLICIT),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    visual = vis;
}

FXWindow::FXWindow(FXApp* a, FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDrawable(a, w, h),
      parent(a->getRootWindow()),
      owner(own),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(0),
      defaultCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(x),
      ypos(y),
      backColor(a->getBaseColor()),
      flags(child_flags | FLAG_SHELL),
      options(opts),
      initialOptions(opts),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    visual = a->getDefaultVisual();
    linkAsLastChild();
}

FXWindow::FXWindow(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDrawable(p->getApp(), w, h),
      parent(p),
      owner(p),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(0),
      defaultCursor(p->getApp()->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(p->getApp()->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(x),
      ypos(y),
      backColor(p->getApp()->getBaseColor()),
      flags(child_flags),
      options(opts),
      initialOptions(opts),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    visual = p->getVisual();
    linkAsLastChild();
}

void FXWindow::linkAsLastChild() {
    prev = parent->last;
    next = NULL;
    if (prev) {
        prev->next = this;
        wkey = prev->wkey + 1;
    } else {
        parent->first = this;
        wkey = 1;
    }
    parent->last = this;
}

void FXWindow::unlink() {
    if (prev) prev->next = next; else if (parent) parent->first = next;
    if (next) next->prev = prev; else if (parent) parent->last = prev;
    prev = next = NULL;
}

FXWindow* FXWindow::getShell() const {
    const FXWindow* w = this;
    while (w && !(w->flags & FLAG_SHELL)) w = w->owner;
    return const_cast<FXWindow*>(w);
}

FXWindow* FXWindow::getRoot() const {
    const FXWindow* w = this;
    while (w->parent) w = w->parent;
    return const_cast<FXWindow*>(w);
}

FXbool FXWindow::containsChild(const FXWindow* w) const {
    for (; w; w = w->parent)
        if (w == this) return TRUE;
    return FALSE;
}

FXbool FXWindow::isChildOf(const FXWindow* w) const {
    if (!w) return FALSE;
    for (const FXWindow* p = parent; p; p = p->parent)
        if (p == w) return TRUE;
    return FALSE;
}

FXWindow* FXWindow::getChildAt(FXint x, FXint y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return NULL;
    FXWindow* found = NULL;
    for (FXWindow* c = first; c; c = c->next)
        if (c->shown() && c->contains(x, y)) found = c;
    return found;
}

FXint FXWindow::numChildren() const {
    FXint n = 0;
    for (FXWindow* c = first; c; c = c->next) ++n;
    return n;
}

FXint FXWindow::indexOfChild(const FXWindow* window) const {
    if (!window || window->parent != this) return -1;
    FXint i = 0;
    for (FXWindow* c = first; c && c != window; c = c->next) ++i;
    return i;
}

FXWindow* FXWindow::childAtIndex(FXint index) const {
    if (index < 0) return NULL;
    FXWindow* c = first;
    while (c && index-- > 0) c = c->next;
    return c;
}

FXWindow* FXWindow::commonAncestor(FXWindow* a, FXWindow* b) {
    if (!a) return b ? b->getRoot() : NULL;
    if (!b) return a->getRoot();
    auto depth = [](FXWindow* w) {
        FXint d = 0;
        for (; w->parent; w = w->parent) ++d;
        return d;
    };
    FXint da = depth(a), db = depth(b);
    while (da > db) a = a->parent, --da;
    while (db > da) b = b->parent, --db;
    while (a != b) a = a->parent, b = b->parent;
    return a;
}

void FXWindow::linkBefore(FXWindow* sibling) {
    if (sibling == this || !parent) return;
    unlink();
    if (sibling) {
        next = sibling;
        prev = sibling->prev;
        sibling->prev = this;
        if (prev) prev->next = this; else parent->first = this;
    } else {
        prev = parent->last;
        if (prev) prev->next = this; else parent->first = this;
        parent->last = this;
    }
    recalc();
}

void FXWindow::linkAfter(FXWindow* sibling) {
    if (sibling == this || !parent) return;
    unlink();
    if (sibling) {
        prev = sibling;
        next = sibling->next;
        sibling->next = this;
        if (next) next->prev = this; else parent->last = this;
    } else {
        next = parent->first;
        if (next) next->prev = this; else parent->last = this;
        parent->first = this;
    }
    recalc();
}

FXWindow* FXWindow::findActiveChild() const {
    for (FXWindow* c = first; c; c = c->next)
        if (c->flags & FLAG_ACTIVE) return c;
    return NULL;
}

void FXWindow::setLayoutHints(FXuint lout) {
    FXuint opts = (options & ~LAYOUT_MASK) | (lout & LAYOUT_MASK);
    if (opts != options) {
        options = opts;
        recalc();
    }
}

// The graphics-layer side of windows (contexts, mapping, shapes, exposure)
// comes with window creation; until a window is created it has none.
GrContext* FXWindow::getContext() { return NULL; }
void FXWindow::releaseContext(GrContext*) {}

void FXWindow::resize(FXint w, FXint h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (!(flags & FLAG_DIRTY) && w == width && h == height) return;
    width = w;
    height = h;
    if (width > 1 && height > 0) layout();
}

void FXWindow::layout() { flags &= ~FLAG_DIRTY; }
FXint FXWindow::getDefaultWidth() { return 1; }
FXint FXWindow::getDefaultHeight(FXint) { return 1; }
FXbool FXWindow::canFocus() const { return FALSE; }
void FXWindow::killFocus() { flags &= ~FLAG_FOCUSED; }

void FXWindow::show() { flags |= FLAG_SHOWN; }

void FXWindow::hide() {
    if (!(flags & FLAG_SHOWN)) return;
    killFocus();
    flags &= ~FLAG_SHOWN;
}

void FXWindow::recalc() {
    if (parent) parent->recalc();
    flags |= FLAG_DIRTY;
}

FXbool FXWindow::isComposite() const { return FALSE; }

FXbool FXWindow::contains(FXint parentx, FXint parenty) const {
    return xpos <= parentx && parentx < xpos + width && ypos <= parenty && parenty < ypos + height;
}

FXbool FXWindow::doesSaveUnder() const { return FALSE; }
FXWindow* FXWindow::childAtPoint(FXint, FXint) { return this; }

void FXWindow::save(FXStream& store) const {
    FXDrawable::save(store);
    store << parent << owner << first << last << next << prev << focus;
    store << defaultCursor << dragCursor << accelTable << target;
    store << message << xpos << ypos << backColor << options << wkey;
}

void FXWindow::load(FXStream& store) {
    FXDrawable::load(store);
    store >> parent >> owner >> first >> last >> next >> prev >> focus;
    store >> defaultCursor >> dragCursor >> accelTable >> target;
    store >> message >> xpos >> ypos >> backColor >> options >> wkey;
}

FXWindow::~FXWindow() {
    if (accelTable != fxInvalidPointer<FXAccelTable>()) delete accelTable;
    // A window made for loading and never loaded has no place in a tree.
    if (parent != fxInvalidPointer<FXWindow>()) {
        unlink();
        if (parent && parent->focus == this) parent->focus = NULL;
        if (app != fxInvalidPointer<FXApp>() && app) app->forgetWindow(this);
        if (parent) parent->recalc();
    }
    destroy();
    parent = owner = first = last = next = prev = focus = fxInvalidPointer<FXWindow>();
    defaultCursor = dragCursor = fxInvalidPointer<FXCursor>();
    accelTable = fxInvalidPointer<FXAccelTable>();
    target = fxInvalidPointer<FXObject>();
}
