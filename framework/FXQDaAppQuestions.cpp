// The model's disk-error and lock questions, asked from whichever thread
// does the disk work; the splash is hidden while a question is up.
#include "framework/FXQDaApp.h"

#include "files/text/formatting.h"
#include "framework/FXQDaLockDialog.h"
#include "framework/FXQProgressDialog.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "framework/locked_step.h"
#include "framework/text_markup.h"

namespace {

constexpr FXuint kLockDialogDecorations = DECOR_TITLE | DECOR_BORDER;

// The question composed for the lock dialog's second paragraph: by the
// drive letter (escaped, the only outside part) and the case.
FXWString lockQuestion(const FXWString& letter, FXuint flags, FXuint mode) {
    using namespace app_message;
    // Bit 0 of flags is tested before the mode, so flags 1 with mode 0 picks the handles pattern
    // and not the mode 0 one. Modes 1 and 2 share the "other" text and differ only in the button
    // that askLockFailure adds.
    const bool handles = flags & 1;
    if (letter.isEmpty())
        return displayString(handles ? lock_question_handles : mode == 0 ? lock_question_mode_0 : lock_question_other);
    const std::uint32_t pattern =
        handles ? lock_question_letter_handles : mode == 0 ? lock_question_letter_mode_0 : lock_question_letter_other;
    // The letter is escaped because the result goes to setQuestion as marked-up text, where a
    // markup character in the name would otherwise be read as formatting.
    icu::Formattable argument(markupEscape(letter));
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(displayString(pattern), &argument, 1, out, status);
    return FXWString(out);
}

}  // namespace

// Returns whether the splash was visible, which the caller keeps until the question is answered.
// The window is only hidden, not discarded, so showSplashAgain can bring the same one back.
FXbool FXQDaApp::hideProgressForQuestion() {
    return lockedStep([&]() -> FXbool {
        const FXbool shown = splash && splash->shown();
        if (splash) splash->hide();
        return shown;
    });
}

void FXQDaApp::showSplashAgain() {
    lockedStep([&] {
        if (splash) splash->show(PLACEMENT_SCREEN);
    });
}

FXuint FXQDaApp::askDiskError(FXuint disk, FXuint op, FXuint sector) {
    const FXbool shown = hideProgressForQuestion();
    const FXuint answer = FXQFdiskApp::askDiskError(disk, op, sector);
    if (shown) showSplashAgain();
    return answer;
}

FXuint FXQDaApp::askLockFailure(FXuint holder, FXuint flags, const char*) {
    const FXbool shown = hideProgressForQuestion();
    const FXuint mode = lockQuestionMode();
    const FXWString question = lockQuestion(holderName(holder, FALSE), flags, mode);
    FXuint options = LOCK_RETRY | LOCK_CANCEL | kLockDialogDecorations;
    if (flags & 1) options |= LOCK_CLOSE_HANDLES;
    if (mode == 1) options |= LOCK_EXTRA_1;
    if (mode == 2) options |= LOCK_EXTRA_2;
    const FXuint answer = lockedStep([&]() -> FXuint {
        // The wait cursor is taken off entirely while the user has to click, and one
        // beginWaitCursor puts it back only if some wait was active before.
        const bool waiting = waitCount != 0;
        endWaitCursor(TRUE);
        FXQDaLockDialog* dialog = new FXQDaLockDialog(messageOwner(), options);
        dialog->setQuestion(question);
        dialog->setTarget(this);
        dialog->setSelector(ID_LOCK_TEXT);
        const FXuint value = dialog->execute(PLACEMENT_SCREEN);
        delete dialog;
        if (waiting) beginWaitCursor();
        return value;
    });
    // A splash that was not visible before the question is discarded here and not left hidden;
    // closeSplash does nothing when there is none. Answer 3 drops it even if it was visible.
    if (answer == 3 || !shown)
        closeSplash();
    else
        showSplashAgain();
    // Translates the dialog's answers into the codes handed back to the lock query: retry (1)
    // becomes 5 and closing the handles (2) becomes 6. Cancel and the close box both give 0 and so
    // fall to the default, 1.
    switch (answer) {
    case 1: return 5;
    case 2: return 6;
    case 3: return lockExtraAnswer();
    case 4: return 4;
    default: return 1;
    }
}
