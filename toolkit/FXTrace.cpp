// The window trace (FXTrace.h).
#include "toolkit/FXTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fox/FXList.h"

namespace {

// Writes a line-based trace of the GUI to stdout while the GUI_TRACE environment variable turns it
// on. Page and shown events queue a window in the shared state and mark it active; clicks and
// other activity only mark it. At the next idle call the live tree is walked from the root, the
// visible contents of the queued windows are printed as WIN lines, and the queue is emptied. IDLE
// comes last, so a reader that sees it already has the whole listing.
struct trace_state {
    // The windows of a PAGE or SHOWN since the last IDLE, listed then. Only
    // compared with the windows of the live tree, never followed.
    std::vector<const FXWindow*> toList;
    bool active = true;        // something happened since the last IDLE
    // -1 means no progress has been printed yet, which lets the first report through the rate
    // limit.
    long long lastProgress = -1;
    std::vector<std::pair<const FXMetaClass*, FXTraceLister>> listers;
};

// Built on first use, so a lister can be added even from another file's static initialiser.
trace_state& state() {
    static trace_state s;
    return s;
}

long long millis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// The text in double quotes, with the quote and the backslash escaped.
std::string quoted(const FXWString& text) {
    std::string utf8, out = "\"";
    text.toUTF8String(utf8);
    for (char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        // Line breaks and tabs become spaces because each record must stay on one line.
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    return out + "\"";
}

// The rows of a list that lie in its viewport, at the list's screen
// position (x, y).
void listRows(const FXList* list, FXint x, FXint y) {
    auto* area = const_cast<FXList*>(list);
    const FXint width = area->getViewportWidth();
    const FXint height = area->getViewportHeight();
    long long top = (long long)list->getYPosition();
    for (FXint i = 0; i < list->getNumItems(); ++i) {
        const FXint h = list->getItemHeight(i);
        // A partly visible row counts. With a start of -30 and rows 20 high, row 0 ends at -10 and
        // is skipped, while row 1 spans -10 to 10 and is printed with its full height.
        if (top + h > 0 && top < height)
            fxTrace("WIN %s %d %lld %d %d %s", list->getClassName(), x, y + top, width, h,
                    quoted(list->getItemText(i)).c_str());
        top += h;
    }
}

void listWindow(const FXWindow* w) {
    const FXWindow* root = w;
    while (root->getParent()) root = root->getParent();
    FXint x = 0, y = 0;
    w->translateCoordinatesTo(x, y, root, 0, 0);
    const char* cls = w->getClassName();
    if (w->isMemberOf(&FXButton::metaClass) || w->isMemberOf(&FXRadioButton::metaClass) ||
        w->isMemberOf(&FXCheckButton::metaClass))
        fxTrace("WIN %s %d %d %d %d %s", cls, x, y, w->getWidth(), w->getHeight(),
                quoted(static_cast<const FXLabel*>(w)->getText()).c_str());
    else if (w->isMemberOf(&FXTextField::metaClass))
        fxTrace("WIN %s %d %d %d %d %s", cls, x, y, w->getWidth(), w->getHeight(),
                quoted(static_cast<const FXTextField*>(w)->getText()).c_str());
    else if (w->isMemberOf(&FXList::metaClass))
        listRows(static_cast<const FXList*>(w), x, y);
    // Added listers run on top of the built-in cases, in the order they were added, and several
    // may match one window.
    for (const auto& [metaclass, lister] : state().listers)
        if (w->isMemberOf(metaclass)) lister(w);
}

bool wanted(const FXWindow* w) {
    for (const FXWindow* p : state().toList)
        if (p == w) return true;
    return false;
}

// The shown windows below `w`; those of a window to list are listed.
void walkTree(const FXWindow* w, bool listing) {
    for (const FXWindow* c = w->getFirst(); c; c = c->getNext()) {
        // A hidden window cuts off its whole subtree, even if a window inside it is queued.
        if (!c->shown()) continue;
        // Once a queued window is met, everything shown below it is listed too. A window queued
        // twice is still printed once, since the walk visits it once.
        const bool l = listing || wanted(c);
        if (l) listWindow(c);
        walkTree(c, l);
    }
}

}  // namespace

FXbool fxTraceOn() {
    // Read once per run: unset, empty or exactly "0" means off, and any other text means on.
    static const bool on = [] {
        const char* v = std::getenv("GUI_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

void fxTrace(const char* format, ...) {
    if (!fxTraceOn()) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stdout, format, ap);
    va_end(ap);
    std::fputc('\n', stdout);
    // Flushed per line so that a reader on a pipe gets each event at once.
    std::fflush(stdout);
}

void fxTracePage(const FXWindow* wizard, FXint id) {
    if (!fxTraceOn()) return;
    fxTrace("PAGE %d", id);
    state().toList.push_back(wizard);
    state().active = true;
}

void fxTraceShown(const FXWindow* window) {
    if (!fxTraceOn()) return;
    fxTrace("SHOWN %s", window->getClassName());
    state().toList.push_back(window);
    // The frame's title buttons too: a window without a close button of its
    // own is closed by its frame's.
    if (window->isMemberOf(&FXTopWindow::metaClass))
        if (const FXWindow* frame = static_cast<const FXTopWindow*>(window)->getFrame())
            state().toList.push_back(frame);
    state().active = true;
}

void fxTraceClick(const FXWindow* window, FXint rootx, FXint rooty) {
    if (!fxTraceOn()) return;
    fxTrace("CLICK %d %d %s", rootx, rooty, window->getClassName());
    state().active = true;
}

void fxTraceProgress(FXlong done, FXlong total) {
    if (!fxTraceOn()) return;
    const long long now = millis();
    // At most one report per 100 ms, except that a finished one is never dropped. After a line at
    // 1000 ms, 5 of 10 at 1060 is skipped, but 10 of 10 is printed.
    if (done < total && state().lastProgress >= 0 && now - state().lastProgress < 100) return;
    state().lastProgress = now;
    fxTrace("PROGRESS %lld %lld", (long long)done, (long long)total);
}

void fxTraceActivity() {
    if (fxTraceOn()) state().active = true;
}

void fxTraceIdle(const FXWindow* root) {
    // Repeated idle calls stay silent until something happens again.
    if (!fxTraceOn() || !state().active) return;
    if (!state().toList.empty() && root) walkTree(root, false);
    // Emptied even when there was no root to walk, so no pointer is kept past this idle.
    state().toList.clear();
    state().active = false;
    fxTrace("IDLE");
}

void fxTraceAddLister(const FXMetaClass* cls, FXTraceLister lister) { state().listers.emplace_back(cls, lister); }

void fxTraceItem(const FXWindow* window, const char* kind, FXint disk, FXlong begin, FXint x, FXint y, FXint w,
                 FXint h) {
    if (!fxTraceOn()) return;
    const FXWindow* root = window;
    while (root->getParent()) root = root->getParent();
    FXint rx = 0, ry = 0;
    // x and y arrive relative to the window and are printed relative to the root, like the WIN
    // lines.
    window->translateCoordinatesTo(rx, ry, root, x, y);
    fxTrace("ITEM %s %d %lld %d %d %d %d", kind, disk, (long long)begin, rx, ry, w, h);
}
