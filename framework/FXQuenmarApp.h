#pragma once
// The base of both programs' application objects: the caches of the images
// and icons the GUI asks for, the settings store beside the program, the one
// pointer through which the hook trampolines of lower layers reach the
// running application, and long calls on a worker thread while the GUI
// thread goes on dispatching events.
#include "toolkit/FXApp.h"

#include <pthread.h>

#include <map>
#include <string>

class i_dir;
class FXWindow;

// A long call: one pointer-sized argument, a 32-bit result.
using FXQWorkerFunction = FXint (*)(void* argument);
// Starts a thread as pthread_create does; replaceable for tests.
using FXQThreadStart = int (*)(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                               void* argument);

class FXQuenmarApp : public FXApp {
    FXDECLARE(FXQuenmarApp)
protected:
    FXQuenmarApp();

public:
    // The third text is accepted and not used.
    FXQuenmarApp(const FXWString& name, const FXWString& vendor = FXWString(), const FXWString& program = FXWString());
    ~FXQuenmarApp() override;

    // Formatting, the toolkit's resources, then the hooks.
    void create() override;
    // The hooks, the toolkit's resources (the settings are written there),
    // then formatting.
    void destroy() override;

    FXRegistry* createRegistry() override;
    // One object per embedded data pointer or per resource name, owned by the
    // application until it is destroyed; options 0 stand for IMAGE_OPAQUE.
    // The key is the pointer or the name alone: a later request with other
    // options answers the first object. A resource that is missing or empty
    // answers none and is read again on the next request. The objects are
    // not created on the display.
    FXImage* createImage(const void* data, FXuint size, FXuint opts, FXbool byName = FALSE) override;
    FXIcon* createIcon(const void* data, FXuint size, FXuint opts, FXColor clr, FXbool byName = FALSE) override;
    // Does nothing: the caches own every image and icon.
    void releaseImage(FXImage* image) override;

    // Makes this the current application and installs the file layer's
    // credentials hook; derived classes call this first, then install theirs.
    virtual void installHooks();
    // Puts back exactly what installHooks found, so that applications
    // unwind in reverse order.
    virtual void restoreHooks();
    // A value of the program's own; 0 here.
    virtual FXlong contextValue();
    // The program's title; empty here.
    virtual FXWString getTitle();
    // The network-share credentials question for the share directory and
    // the user name: asks once for a user name and a password and hands
    // them to the directory's control operation. TRUE when the user
    // confirmed; FALSE when cancelled, when the share or its host cannot
    // be named, or when asked again while the question is up.
    virtual FXbool askShareCredentials(i_dir* directory, const FXWString& user);

    // The running application, none until the first is created.
    static FXQuenmarApp* currentApp;

    // Runs function(argument) on a new thread with every signal blocked,
    // dispatching events on the calling (GUI) thread until it is done, and
    // answers its result. When no thread can be started the function runs
    // on the calling thread. Call on the GUI thread only.
    static FXint runWorker(FXQuenmarApp* app, FXQWorkerFunction function, void* argument);
    // For a worker that touches windows: the GUI lock held twice, so that a
    // modal loop run by the function keeps the GUI thread out, then given
    // back once without and once with a wake of the GUI thread.
    static FXint callLocked(void* ignored, FXQWorkerFunction function, void* argument);
    // Takes and gives back the GUI lock with a wake, so that the GUI thread
    // leaves its wait for input.
    static void wakeGui();
    // How runWorker starts its thread; pthread_create unless a test sets it.
    static FXQThreadStart threadStart;

protected:
    std::map<const void*, FXImage*> imagesByData;
    std::map<std::string, FXImage*> imagesByName;
    std::map<const void*, FXIcon*> iconsByData;
    std::map<std::string, FXIcon*> iconsByName;
    bool (*savedCredentialsHook)(i_dir*, const char16_t*);
    FXQuenmarApp* previousApp;

private:
    // Whether installHooks ran without its restoreHooks yet.
    FXbool hooksInstalled;
};

// Asked by the sector editor's file dialog before it shows a default name:
// answers FALSE and leaves the name unchanged.
FXbool fileNameHook(FXWindow* owner, FXWString& fileName, const FXWString& caption, FXbool saving);
