#pragma once
// Everything the editor's core asks of the application and the framework,
// in one seam: message boxes, the progress dialog of long operations, the
// save question, timers and chores, and the collator. The application's own
// services stand behind the default; tests put a scripted one in its place.
#include <vector>

#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

#include <unicode/coll.h>

class FXObject;
class FXWindow;
class sve_sector;
struct FXChore;
struct FXTimer;

class sve_ui {
public:
    virtual ~sve_ui() = default;

    // A message box over the owner (kind 0 to 3, a button set); the pressed
    // button.
    virtual FXuint messageBox(FXWindow* owner, FXuint kind, const FXWString& text, FXuint buttons) = 0;

    // The one progress dialog of a long operation: opened over the owner
    // with a title and the operation's cancel flag (which its cancel button
    // sets), stepped, given the count of what is left, closed. Pending
    // events are processed in step, message and end.
    virtual void progressStart(FXWindow* owner, const FXWString& title, FXuchar* cancel) = 0;
    virtual void progressStep(FXint step) = 0;
    virtual void progressMessage(FXlong count) = 0;
    virtual void progressEnd() = 0;

    // Whether to save (0), discard (1) or keep and cancel the step (2):
    // about one cached sector, or about every changed one when sector is
    // null.
    virtual FXint askSave(FXWindow* owner, sve_sector* sector) = 0;
    // The same about the changed sectors listed.
    virtual FXint askSaveList(FXWindow* owner, const std::vector<sve_sector*>& sectors) = 0;

    virtual FXTimer* addTimeout(FXint ms, FXObject* target, FXSelector selector) = 0;
    // Answers null, to be stored over the caller's handle.
    virtual FXTimer* removeTimeout(FXTimer* timer) = 0;
    virtual FXChore* addChore(FXObject* target, FXSelector selector) = 0;
    virtual FXChore* removeChore(FXChore* chore) = 0;

    // The application's collator for the default locale, made on first use.
    virtual icu::Collator* collator() = 0;
};

// The seam in use: the one set last, else the application's.
sve_ui& sve_current_ui();
// Puts ui in place (null: the application's again); answers the one before.
sve_ui* sve_set_ui(sve_ui* ui);
