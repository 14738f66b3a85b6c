// Long calls off the GUI thread. The worker reaches the GUI only under the
// GUI lock; the GUI thread holds that lock except while it waits for input,
// so it must never wait for the worker while holding it. The worker
// therefore publishes its result and its done flag inside one locked
// section that ends with the wake, and touches no lock afterwards: once the
// GUI thread sees the flag, the worker is bound to end and the join cannot
// block on the lock.
#include "framework/FXQuenmarApp.h"

#include "files/posix/current_dir.h"
#include "files/random_bytes.h"
#include "files/text/name_conversion.h"
#include "framework/locked_step.h"
#include "graphics/events/gui_lock.h"

#include <atomic>
#include <csignal>

FXQThreadStart FXQuenmarApp::threadStart = pthread_create;

namespace {

struct WorkerCall {
    FXQWorkerFunction function;
    void* argument;
    std::atomic<int> done;
    FXQuenmarApp* application;
    FXint result;
};

// The file layer's one-time set-ups are not safe on two threads at once:
// they run here, on the GUI thread, before the first worker exists.
void prepareFileLayer() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    current_dir();
    open_name_converter();
    unsigned char seed;
    random_bytes(&seed, 1);
}

void* workerMain(void* data) {
    WorkerCall* call = static_cast<WorkerCall*>(data);
    FXint result = call->function(call->argument);
    gr_lock();
    call->result = result;
    call->done.store(1, std::memory_order_release);
    gr_unlock(true);
    return NULL;
}

}  // namespace

FXint FXQuenmarApp::runWorker(FXQuenmarApp* app, FXQWorkerFunction function, void* argument) {
    prepareFileLayer();
    WorkerCall call{function, argument, {0}, app, 0};
    // The new thread inherits the mask: it runs with every signal blocked,
    // so that SIGUSR1 and the console's signals reach the GUI thread alone.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t thread;
    int started = threadStart(&thread, NULL, workerMain, &call);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    // Without a thread the call runs here; the GUI lock is recursive, so
    // the function's locked calls still work.
    if (started != 0) return function(argument);
    while (!call.done.load(std::memory_order_acquire)) app->runOneEvent();
    pthread_join(thread, NULL);
    return call.result;
}

FXint FXQuenmarApp::callLocked(void*, FXQWorkerFunction function, void* argument) {
    gr_lock();
    gr_lock();
    FXint result = function(argument);
    gr_unlock(false);
    gr_unlock(true);
    return result;
}

void FXQuenmarApp::wakeGui() {
    gr_lock();
    gr_unlock(true);
}

bool onGuiThread() { return gr_screen_is_open() && pthread_equal(pthread_self(), gr_screen.gui_thread); }
