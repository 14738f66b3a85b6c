// The network-share credentials question. One dialog serves the outermost
// question and every question asked from inside its modal loop; those
// nested ones answer FALSE at once, so that the user never sees two.
#include "framework/FXQPasswordDialog.h"
#include "framework/FXQMessages.h"
#include "framework/FXQuenmarApp.h"
#include "framework/text_markup.h"

#include "files/layer/dir.h"
#include "files/mounter/mounter_dir.h"
#include "toolkit/FXRootWindow.h"

#include <unicode/msgfmt.h>

namespace {

constexpr FXuint kDialogOptions = PASSWORD_USER | 0x320000;

FXQPasswordDialog* credentialsDialog = NULL;
FXint credentialsNesting = 0;

bool usable(const file_object* object) { return object && object->error == 0; }

// The prompt: the share's name and its host's in title case, both shown
// literally in the label (no hot keys, no tip fields).
FXWString prompt(i_dir::iterator* share, i_dir::iterator* host) {
    icu::UnicodeString hostName(host->name() ? host->name() : u"");
    hostName.toTitle(NULL);
    const icu::Formattable arguments[] = {icu::Formattable(labelEscape(share->name() ? share->name() : u"")),
                                          icu::Formattable(labelEscape(hostName))};
    const icu::UnicodeString pattern(FXQText(MSG_SHARE_CREDENTIALS_TEXT));
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format(pattern, icu::Locale::getDefault(), status);
    icu::UnicodeString out;
    icu::FieldPosition ignore;
    if (U_SUCCESS(status)) format.format(arguments, 2, out, ignore, status);
    return U_SUCCESS(status) ? FXWString(out) : FXWString(pattern);
}

// Hands the typed credentials to the directory, then overwrites every copy
// of the password this side holds.
void handOver(i_dir* directory, FXQPasswordDialog* dialog) {
    FXWString user = dialog->getUser();
    FXWString password = dialog->getPassword();
    credentials_request record{request_credentials, user.getTerminatedBuffer(), password.getTerminatedBuffer()};
    directory->command(&record);
    FXQPasswordDialog::wipe(password);
    dialog->clearPasswords();
}

}  // namespace

FXbool FXQuenmarApp::askShareCredentials(i_dir* directory, const FXWString& user) {
    if (credentialsNesting == 0) suspend();
    ++credentialsNesting;
    const FXuint waits = waitCount;
    endWaitCursor();

    FXbool result = FALSE;
    i_dir::iterator* self = directory ? directory->self_entry() : NULL;
    i_dir* parent = usable(self) ? directory->open_dir(u"..") : NULL;
    i_dir::iterator* parentSelf = usable(parent) ? parent->self_entry() : NULL;
    if (usable(parentSelf)) {
        if (!credentialsDialog)
            credentialsDialog = new FXQPasswordDialog(getRootWindow(), FXWString(FXQText(MSG_SHARE_CREDENTIALS_TITLE)),
                                                      prompt(self, parentSelf), kDialogOptions);
        credentialsDialog->setUser(user);
        // Shown already: a question from inside its own modal loop.
        if (!credentialsDialog->id()) {
            result = credentialsDialog->execute(PLACEMENT_OWNER) != 0;
            if (result) handOver(directory, credentialsDialog);
        }
    }
    delete parentSelf;
    delete parent;
    delete self;

    if (waits != 0) {
        beginWaitCursor();
        waitCount = waits;
    }
    --credentialsNesting;
    if (credentialsNesting == 0) {
        if (credentialsDialog) {
            credentialsDialog->clearPasswords();
            credentialsDialog->destroy();
            delete credentialsDialog;
            credentialsDialog = NULL;
        }
        // Every outermost question resumes what it suspended, dialog or not.
        resume();
    }
    return result;
}
