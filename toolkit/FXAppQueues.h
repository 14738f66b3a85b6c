#pragma once
// The records of the event loop's queues, private to the application.
#include "toolkit/FXObject.h"

#include <csignal>

struct FXTimer {
    FXTimer* next;
    FXObject* target;
    FXSelector message;
    FXlong due;  // microseconds of the loop's clock
};

struct FXChore {
    FXChore* next;
    FXObject* target;
    FXSelector message;
};

// One per signal number, in a table of FXApp::signalCount records.
struct FXSignal {
    FXObject* target;
    FXSelector message;
    FXbool handlerset;
    volatile std::sig_atomic_t notified;
};

constexpr FXint fxSignalCount = 64;
