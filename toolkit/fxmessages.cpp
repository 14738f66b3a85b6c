/*
 * Prints formatted reports to standard error. The error and assertion routines close the screen
 * before printing, but only the error routine ends the process; tracing is filtered by the global
 * level.
 */
#include "toolkit/fxmessages.h"

#include "graphics/screen/screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

FXuint fxTraceLevel = 0;

void fxmessage(const FXchar* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void fxwarning(const FXchar* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void fxerror(const FXchar* format, ...) {
    gr_close_screen();
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void fxassert(const FXchar* expression, const FXchar* filename, FXuint lineno) {
    gr_close_screen();
    std::fprintf(stderr, "%s:%u: FXASSERT(%s) failed.\n", filename, lineno, expression);
}

void fxtrace(FXuint level, const FXchar* format, ...) {
    // At the starting level 0 nothing prints; level 1 lets only level 0 messages through.
    if (fxTraceLevel <= level) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
