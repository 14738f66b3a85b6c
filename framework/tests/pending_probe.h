#pragma once
// The pending-operations dialog opened up for tests: its children, the
// cancel commands it was given, an application that counts the pictures
// asked for by name, the estimate's clock by hand, and the message texts
// whose remaining-time patterns take their arguments.
#include "framework/FXQPendingDialog.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/framework_test_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <map>
#include <string>

namespace fwtest {

class PendingProbe : public FXQPendingDialog {
    FXDECLARE(PendingProbe)
protected:
    PendingProbe() {}

public:
    using FXQPendingDialog::FXQPendingDialog;
    int cancelCommands = 0;
    FXint onCountCancel(FXObject* sender, FXSelector sel, void* ptr);

    FXLabel* operation() const { return operationLabel; }
    FXLabel* remaining() const { return remainingLabel; }
    FXLabel* caption() const { return timeCaption; }
    FXSwitcher* switcher() const { return panels; }
    FXProgressBar* step() const { return stepBar; }
    FXProgressBar* overall() const { return overallBar; }
    FXLabel* note() const { return noteLabel; }
    FXLabel* altNote() const { return altNoteLabel; }
    FXButton* cancelButtonOf() const { return cancelButton; }
    FXVerticalFrame* side() const { return sidePanel; }
    FXIcon* bannerOf() const { return banner; }
    FXIcon* logoOf() const { return logo; }
    FXQTextView* descriptionOf() const { return description; }
};

// Counts the pictures asked for by name, with the options of the last.
class PictureCountingApp : public FXQuenmarApp {
public:
    using FXQuenmarApp::FXQuenmarApp;
    std::map<std::string, int> asked;
    FXuint lastOptions = ~0u;
    FXColor lastColour = ~0u;
    FXIcon* createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName = FALSE) override;
};

// While alive, the estimate's clock reads `now`, which the test sets.
class hand_clock {
public:
    hand_clock();
    ~hand_clock();
    hand_clock(const hand_clock&) = delete;
    hand_clock& operator=(const hand_clock&) = delete;
    static FXlong now;
};

// Texts "M<n>", the remaining-time ones as patterns with their arguments
// ("M1082 {0} {1}"), under the program's own numbers.
std::map<std::uint32_t, std::u16string> pending_texts(const message_profile& profile);

std::u16string text_of(const FXWString& s);

}  // namespace fwtest
