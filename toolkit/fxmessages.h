#pragma once
// Reporting on the standard error stream with printf formatting. The fatal
// routines leave graphics mode first: while the frame buffer is mapped the
// console shows no text, so a message printed before would never be seen.
#include "toolkit/fxdefs.h"

// Trace level of the process; fxtrace prints what lies below it. The
// application sets it from "-tracelevel".
extern FXuint fxTraceLevel;

void fxmessage(const FXchar* format, ...) __attribute__((format(printf, 1, 2)));
// Recoverable misuse: printed, and the program goes on on the screen.
void fxwarning(const FXchar* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the screen, prints and aborts: no exit handler runs.
[[noreturn]] void fxerror(const FXchar* format, ...) __attribute__((format(printf, 1, 2)));
// Closes the screen and prints "file:line: FXASSERT(expression) failed.";
// returns to the caller, which can no longer draw.
void fxassert(const FXchar* expression, const FXchar* filename, FXuint lineno);
// Prints only while fxTraceLevel is above the level.
void fxtrace(FXuint level, const FXchar* format, ...) __attribute__((format(printf, 2, 3)));
