// The event loop: timers, chores, signals, one pass, the nested loops and
// the modal filter.
#include "graphics/events/event_wait.h"
#include "toolkit/FXTrace.h"
#include "graphics/events/gr_event.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmessages.h"

#include <ctime>

// The monotonic clock does not jump when the wall time is set, so timers keep their distance. 2 s
// and 3500000 ns give 2003500.
FXlong fxMonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return FXlong(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The loop reads time and waits only through these two pointers, so both can be replaced. A
// replacement clock must count microseconds, the unit of the timers' due times.
FXLoopClock fxLoopClock = fxMonotonicMicroseconds;
FXLoopWait fxLoopWait = gr_wait_event;

// Timers.

FXTimer* FXApp::addTimeout(FXint ms, FXObject* tgt, FXSelector sel) {
    // Records are taken from the spare list first and allocated only when it is empty.
    FXTimer* t = timerrecs;
    if (t)
        timerrecs = t->next;
    else
        t = new FXTimer;
    t->target = tgt;
    t->message = sel;
    // The due time is absolute: 250 ms lie 250000 ahead of the clock's present reading.
    t->due = fxLoopClock() + FXlong(ms) * 1000;
    // Before the first timer due at the same time or later: of two timers
    // due together, the newer fires first.
    FXTimer** at = &timers;
    while (*at && (*at)->due < t->due) at = &(*at)->next;
    t->next = *at;
    *at = t;
    // The pointer is good for removeTimeout only until the timer has fired. After that the record
    // is spare and may come back as a different timer.
    return t;
}

namespace {

// Walking the addresses of the links lets the head be unlinked like any other record. The record
// itself is neither freed nor changed.
template <class R>
bool unlink_record(R** list, R* r) {
    for (R** at = list; *at; at = &(*at)->next) {
        if (*at == r) {
            *at = r->next;
            return true;
        }
    }
    return false;
}

}  // namespace

FXTimer* FXApp::removeTimeout(FXTimer* t) {
    if (!t) return NULL;
    // The parked lists count only while suspended. A timer whose handler is running is in neither
    // list, so removing it from there ends in the warning.
    if (unlink_record(&timers, t) || (suspended && unlink_record(&parkedTimers, t))) {
        t->next = timerrecs;
        timerrecs = t;
    } else {
        fxwarning(" FXApp::removeTimeout timer not found!\r\n");
    }
    // Returning NULL lets a caller remove the timer and clear its own pointer in one assignment.
    return NULL;
}

// Chores.

FXChore* FXApp::addChore(FXObject* tgt, FXSelector sel) {
    FXChore* c = chorerecs;
    if (c)
        chorerecs = c->next;
    else
        c = new FXChore;
    c->target = tgt;
    c->message = sel;
    c->next = NULL;
    // Chores are appended at the end, so they run in the order they were added.
    FXChore** at = &chores;
    while (*at) at = &(*at)->next;
    *at = c;
    return c;
}

FXChore* FXApp::removeChore(FXChore* c) {
    if (!c) return NULL;
    if (unlink_record(&chores, c) || (suspended && unlink_record(&parkedChores, c))) {
        c->next = chorerecs;
        chorerecs = c;
    } else {
        fxwarning(" FXApp::removeChore chore not found!\r\n");
    }
    return NULL;
}

// The timers and chores aimed at a going target go with it: fired later,
// they would call into freed memory.
void FXApp::dropRecordsAimedAt(FXObject* target) {
    // The generic lambda serves timers and chores alike; each record goes to the spare list of its
    // own kind.
    auto drop = [target](auto** list, auto*& spare) {
        // The link moves on only past a record that stays. After an unlink it already points at
        // the next one, so neighbours with the same target are both caught.
        for (auto** at = list; *at;) {
            auto* r = *at;
            if (r->target != target) {
                at = &r->next;
                continue;
            }
            *at = r->next;
            r->next = spare;
            spare = r;
        }
    };
    drop(&timers, timerrecs);
    drop(&chores, chorerecs);
    if (suspended) {
        drop(&parkedTimers, timerrecs);
        drop(&parkedChores, chorerecs);
    }
}

// Signals.

void FXApp::signalHandler(int sig) {
    FXApp* app = instance();
    // Only a flag is raised here; deliverSignals sends the message from the loop. Several arrivals
    // before that pass make a single message.
    if (app && app->signals) app->signals[sig].notified = 1;
}

// Sends from inside the handler: only targets safe to run there may ask.
void FXApp::immediateSignalHandler(int sig) {
    FXApp* app = instance();
    if (!app || !app->signals) return;
    FXSignal& s = app->signals[sig];
    if (s.target) s.target->handle(app, FXSEL(SEL_SIGNAL, s.message), reinterpret_cast<void*>(std::intptr_t(sig)));
}

void FXApp::addSignal(FXint sig, FXObject* tgt, FXSelector sel, FXbool immediate, FXuint flags) {
    if (sig < 0 || sig >= fxSignalCount) fxerror("%s::addSignal: bad signal number\n", getClassName());
    // The table lives as long as a handler is installed: made for the first signal, deleted with
    // the last.
    if (nsignals == 0) {
        signals = new FXSignal[fxSignalCount];
        for (FXint i = 0; i < fxSignalCount; ++i) signals[i] = FXSignal{NULL, 0, FALSE, 0};
    }
    FXSignal& s = signals[sig];
    s.target = tgt;
    s.message = sel;
    // A repeated call for the same signal changes only target and message. The immediate and flags
    // arguments of the first call stay in force until removeSignal.
    if (s.handlerset) return;
    struct sigaction action {};
    action.sa_handler = immediate ? immediateSignalHandler : signalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = int(flags);
    if (sigaction(sig, &action, NULL) != 0) fxwarning("%s::addSignal: error setting signal handler\n", getClassName());
    s.notified = 0;
    s.handlerset = TRUE;
    ++nsignals;
}

void FXApp::removeSignal(FXint sig) {
    if (sig < 0 || sig >= fxSignalCount) fxerror("%s::removeSignal: bad signal number\n", getClassName());
    if (!signals || !signals[sig].handlerset) return;
    struct sigaction action {};
    // The default action is restored before the record is cleared and the table possibly deleted,
    // as the handlers index into that table.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    if (sigaction(sig, &action, NULL) != 0)
        fxwarning("%s::removeSignal: error removing signal handler\n", getClassName());
    signals[sig] = FXSignal{NULL, 0, FALSE, 0};
    if (--nsignals == 0) {
        delete[] signals;
        signals = NULL;
    }
}

void FXApp::deliverSignals() {
    // The table is tested on every turn, because a handler may remove the last signal and so
    // delete it.
    for (FXint sig = 0; signals && sig < fxSignalCount; ++sig) {
        if (!signals[sig].notified) continue;
        // The flag is cleared before the message goes out, so a signal that arrives during the
        // handler is kept for a later pass.
        signals[sig].notified = 0;
        if (FXObject* tgt = signals[sig].target) {
            if (tgt->handle(this, FXSEL(SEL_SIGNAL, signals[sig].message), reinterpret_cast<void*>(std::intptr_t(sig))))
                refresh();
        }
    }
}

FXbool FXApp::addInput(FXint, FXuint mode, FXObject*, FXSelector) { return mode != 0; }

FXbool FXApp::removeInput(FXint, FXuint mode) { return mode != 0; }

// One pass.

FXbool FXApp::getNextEvent(GrEvent& ev, FXbool blocking) {
    // The time is read once for the whole timer loop, so timers that re-arm themselves with a
    // delay cannot hold the pass here for good.
    const FXlong now = fxLoopClock();

    // A timer added by a handler fires in this pass only when it was already
    // due at the time read above.
    while (timers && timers->due <= now) {
        FXTimer* t = timers;
        // The timer is unlinked before its handler runs, as the handler may change the list. It
        // becomes spare only afterwards, so an addTimeout from inside cannot take the same record.
        timers = t->next;
        if (t->target && t->target->handle(this, FXSEL(SEL_TIMEOUT, t->message), &event)) refresh();
        t->next = timerrecs;
        timerrecs = t;
    }

    if (nsignals) deliverSignals();

    // While a GUI-update walk runs, one window per pass and no input.
    if (runGUIUpdateStep()) return FALSE;

    // A zero timeout only polls. Input found here is returned ahead of the chores.
    timeval zero{};
    if (fxLoopWait(ev, &zero)) {
        fxTraceActivity();
        return TRUE;
    }

    if (chores) {
        FXChore* c = chores;
        chores = c->next;
        if (c->target && c->target->handle(this, FXSEL(SEL_CHORE, c->message), &event)) refresh();
        c->next = chorerecs;
        chorerecs = c;
        // One chore runs per pass. While others remain, including one that its own handler added
        // again, the pass ends without waiting and input is polled between them.
        if (chores) return FALSE;
    }

    // A loop that a timer or a chore of this pass ended returns now: waiting
    // would hold it until the next input came.
    if (!blocking || (invocation && invocation->done)) return FALSE;

    fxTraceIdle(root);
    if (timers) {
        // The clock is read again because the handlers above took time; a timer that came due
        // meanwhile gives a negative wait, cut to 0. A wait of 2500000 becomes 2 s and 500000
        // microseconds.
        FXlong wait = timers->due - fxLoopClock();
        if (wait < 0) wait = 0;
        timeval timeout{time_t(wait / 1000000), suseconds_t(wait % 1000000)};
        return fxLoopWait(ev, &timeout);
    }
    return fxLoopWait(ev, NULL);
}

// Due timers and waiting chores do not count here, so runWhileEvents does not stay for them.
FXbool FXApp::peekEvent() { return refreshPending || refresher || gr_events_pending(); }

void FXApp::runOneEvent() {
    GrEvent ev;
    if (getNextEvent(ev, TRUE)) dispatchEvent(ev);
}

// Loops.

FXbool FXApp::runPasses(FXInvocation& inv) {
    while (!inv.done) runOneEvent();
    return inv.done;
}

FXint FXApp::run() {
    // The record lives on the stack for as long as the loop runs. invocation points at the
    // innermost one, and upper leads outwards.
    FXInvocation inv(&invocation, NULL, MODAL_FOR_NONE);
    runPasses(inv);
    return inv.code;
}

FXint FXApp::runModal() {
    // With no window named, acceptsInput lets all windows through; the modality only makes this
    // loop a target for stopModal.
    FXInvocation inv(&invocation, NULL, MODAL_FOR_WINDOW);
    runPasses(inv);
    return inv.code;
}

FXint FXApp::runModalFor(FXWindow* window) {
    // A window that is modal already: its loop goes on, and ends together
    // with this one.
    for (FXInvocation* inv = invocation; inv; inv = inv->upper) {
        if (inv->window == window && inv->modality != MODAL_FOR_NONE) {
            // The outer loop's own record is used again, so an earlier stop and its code must be
            // wiped first.
            inv->code = 0;
            inv->done = FALSE;
            runPasses(*inv);
            return inv->code;
        }
    }
    FXInvocation inv(&invocation, window, MODAL_FOR_WINDOW);
    runPasses(inv);
    return inv.code;
}

FXbool FXApp::runModalWhileShown(FXWindow* window) {
    FXInvocation inv(&invocation, window, MODAL_FOR_WINDOW);
    while (!inv.done && window->shown()) runOneEvent();
    // TRUE means the loop was stopped, FALSE that the window was hidden without a stop.
    return inv.done;
}

FXint FXApp::runPopup(FXWindow* window) {
    FXInvocation inv(&invocation, window, MODAL_FOR_POPUP);
    while (!inv.done && window->shown()) runOneEvent();
    return inv.code;
}

FXint FXApp::runUntil(FXuint& condition) {
    // Inside a window's modal loop no new record is pushed: one with MODAL_FOR_NONE on top would
    // switch the modal filter off and open the other windows to input.
    if (invocation && invocation->modality == MODAL_FOR_WINDOW && invocation->window) {
        FXInvocation* inv = invocation;
        while (!inv->done && condition == 0) runOneEvent();
        return FXint(condition);
    }
    FXInvocation inv(&invocation, NULL, MODAL_FOR_NONE);
    while (!inv.done && condition == 0) runOneEvent();
    // Zero tells the caller that the loop was stopped before the condition was set.
    return FXint(condition);
}

FXbool FXApp::runWhileEvents(FXWindow* window) {
    if (invocation && invocation->modality == MODAL_FOR_WINDOW && invocation->window) {
        FXInvocation* inv = invocation;
        while (!inv->done && peekEvent()) runOneEvent();
        // TRUE means the pending events ran out, FALSE that the loop was stopped.
        return !inv->done;
    }
    FXInvocation inv(&invocation, window, MODAL_FOR_WINDOW);
    while (!inv.done && peekEvent()) runOneEvent();
    return !inv.done;
}

// This runs no loop. The record is on the heap so that it outlasts the call, and endModal must
// delete it.
void FXApp::beginModal(FXWindow* window) { new FXInvocation(&invocation, window, MODAL_FOR_WINDOW); }

FXint FXApp::endModal(FXWindow* window) {
    // Only the innermost record can be ended; for any other window nothing happens and 0 is
    // returned.
    if (!invocation || invocation->window != window) return 0;
    FXint code = invocation->code;
    delete invocation;  // unlinks itself
    return code;
}

FXbool FXApp::isModal(FXWindow* window) const {
    for (FXInvocation* inv = invocation; inv; inv = inv->upper)
        if (inv->window == window && inv->modality != MODAL_FOR_NONE) return TRUE;
    return FALSE;
}

FXWindow* FXApp::getModalWindow() const { return invocation ? invocation->window : NULL; }

FXuint FXApp::getModality() const { return invocation ? invocation->modality : MODAL_FOR_NONE; }

// Stopping.

void FXApp::stop(FXint value) {
    for (FXInvocation* inv = invocation; inv; inv = inv->upper) {
        inv->done = TRUE;
        // The value goes to the outermost loop alone. With three nested loops stop(5) leaves 0, 0
        // and 5, so the first run() returns 5.
        inv->code = inv->upper ? 0 : value;
    }
}

void FXApp::stopModal(FXWindow* window, FXint value) {
    // Without this test the walk below would find no match and end every loop.
    if (!isModal(window)) return;
    for (FXInvocation* inv = invocation; inv; inv = inv->upper) {
        inv->done = TRUE;
        inv->code = 0;
        // Loops nested inside this one were ended with 0 on the way; those outside it go on.
        if (inv->window == window && inv->modality != MODAL_FOR_NONE) {
            inv->code = value;
            return;
        }
    }
}

void FXApp::stopModal(FXint value) {
    for (FXInvocation* inv = invocation; inv; inv = inv->upper) {
        inv->done = TRUE;
        inv->code = 0;
        // Plain loops further in are ended too. If no loop is modal, the walk reaches the end and
        // all of them stop with code 0.
        if (inv->modality != MODAL_FOR_NONE) {
            inv->code = value;
            return;
        }
    }
}

// The modal filter.

FXbool FXApp::acceptsInput(FXWindow* window) const {
    if (!invocation || invocation->modality == MODAL_FOR_NONE || !invocation->window) return TRUE;
    FXWindow* modal = invocation->window;
    FXWindow* shell = window->getShell();
    if (invocation->modality == MODAL_FOR_WINDOW) {
        if (modal->containsChild(window)) return TRUE;
        // Shells owned directly by the modal window stay usable, such as a dialog it has opened.
        if (shell == modal || (shell && shell->getOwner() == modal)) return TRUE;
    }
    // Shells that save what lies under them pass in either modality. For a popup loop this is the
    // only way through, even for the popup itself.
    return shell && shell->doesSaveUnder();
}

FXWindow* FXApp::findWindowAt(FXint x, FXint y) const {
    GrWindow* gw = gr_window_at(x, y, false);
    if (!gw) return NULL;
    FXWindow* window = static_cast<FXWindow*>(gw->user);
    // childAtPoint wants coordinates relative to the window: x 130 on a window whose x1 is 100
    // becomes 30.
    if (window && (window->getFlags() & FLAG_WINDOWLESS_CHILDREN))
        return window->childAtPoint(x - gw->x1, y - gw->y1);
    return window;
}

namespace {
void send_update(FXApp* app, FXWindow* window) {
    window->handle(app, FXSEL(SEL_UPDATE, 0), NULL);
    // A parent is updated before its children. The next sibling is read after the child's handler
    // has run, so an update handler must not delete its own window.
    for (FXWindow* c = window->getFirst(); c; c = c->getNext()) send_update(app, c);
}
}  // namespace

void FXApp::forceRefresh() {
    if (root) send_update(this, root);
}

void FXApp::repaint() {
    if (!initialized) return;
    // The update walk is run to its end first, so that pending layouts are done before the
    // exposures below are painted.
    while (runGUIUpdateStep()) {
    }
    GrEvent ev;
    while (gr_next_expose(&ev)) dispatchEvent(ev);
}
