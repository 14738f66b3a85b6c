#pragma once
// The wiper program's application: the disk application over the local
// computer that makes the wizard with the methods of "algoritm.ini", gives
// the run's dialog the program's look and tells the user of a run that
// failed; and the program's whole course in scourwell_main.
#include <string>

#include "diskeditor/sve_specimen.h"
#include "framework/FXQDaApp.h"
#include "wiper/FXWiperWizard.h"

class FXTooltip;

class WiperApplication : public FXQDaApp, public wiper_error_listener {
protected:
    FXWiperWizard* wizard = nullptr;

public:
    FXTooltip* tooltip = nullptr;

    WiperApplication();
    ~WiperApplication() override;

    // The disk application with its model started, then the wizard with
    // the algorithms of "algoritm.ini" when that opens.
    void create() override;
    // The wizard, the editor's registration, then the disk application.
    void destroy() override;
    FXQDaPendingDialog* createPendingDialog() override;

    // Tells of a failed run while the wizard shows no page: every wait
    // cursor ended, a box with the code and the engine's text. In every
    // case the code becomes the wizard's operationError.
    virtual void onOperationError(FXuint unused, FXint code, const char* text);
    void onOperationError(FXuint code) override;

    FXWiperWizard* getWizard() const { return wizard; }
};

// The editor opened by the wiper only looks: it may neither change nor
// write, and it is a window of the wiper, not an application of its own.
class wiper_sve_specimen : public sve_specimen {
public:
    bool canEdit() override { return false; }
    bool isStandalone() override { return false; }
};

// One step of scourwell_main, named for a test build's trace.
using scourwell_trace = void (*)(const char* step, WiperApplication* app);

// The whole program: set up, run the wizard until it is hidden, take
// everything down; the exit status. trace, when given, hears each step.
int scourwell_main(int argc, char** argv, scourwell_trace trace = nullptr);
