#pragma once
// The recovery program's application: the disk application whose model
// starts without the local computer (the wizard opens it when the welcome
// page is left), whose pending-operations dialog has the program's panel
// colour, and whose name and vendor are the program's own texts.
#include "framework/FXQDaApp.h"

class recover_app : public FXQDaApp {
public:
    recover_app();
    ~recover_app() override;

    FXQDaPendingDialog* createPendingDialog() override;
    FXuint modelOptions() override;
    // Releases what the drive mounter mounted, then ends as a disk
    // application does.
    void destroy() override;
};

// The whole program: the model, the application on the command line, the
// wizard run until it closes; answers the exit status.
int recover_main(int argc, char** argv);
