#pragma once
// The window trace: with the environment variable GUI_TRACE set (to anything
// but "0"), a program reports on stdout, one line each, what it shows and
// does, so that a driver outside it can follow and click by rectangles:
//   PAGE id                      a wizard page was shown
//   SHOWN class                  a dialog or top window was shown
//   WIN class x y w h "text"     a button, radio, check box, text field or
//                                visible list row of the wizard or window,
//                                its frame's title buttons included (listed
//                                at the next IDLE, once the layout is done)
//   ITEM kind disk begin x y w h an item of a disk view (by its listers)
//   CLICK x y class              a button was pressed
//   IDLE                         the loop dispatched everything and repainted
//   PROGRESS done total          the overall bar (at most ten a second)
// plus the programs' own lines (SEARCH-END, RUN). Coordinates are the
// screen's. Off by default: nothing is printed and nothing is walked.
#include "toolkit/fxdefs.h"

class FXWindow;
class FXMetaClass;

FXbool fxTraceOn();
// One line on stdout, flushed at once; nothing when the trace is off.
void fxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

void fxTracePage(const FXWindow* wizard, FXint id);
void fxTraceShown(const FXWindow* window);
void fxTraceClick(const FXWindow* window, FXint rootx, FXint rooty);
void fxTraceProgress(FXlong done, FXlong total);
// An input event came in: the next idle moment is reported.
void fxTraceActivity();
// Called by the event loop before it blocks with nothing left to do.
void fxTraceIdle(const FXWindow* root);

// Windows of `cls` (and of classes derived from it) list their items with
// `lister` when the windows are listed; the lister reports them through
// fxTraceItem. A view registers its lister from a static initialiser.
using FXTraceLister = void (*)(const FXWindow* window);
void fxTraceAddLister(const FXMetaClass* cls, FXTraceLister lister);
// ITEM line of a rectangle given in `window`'s coordinates.
void fxTraceItem(const FXWindow* window, const char* kind, FXint disk, FXlong begin, FXint x, FXint y, FXint w,
                 FXint h);
