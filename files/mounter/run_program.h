#pragma once

// Runs a program (argv[0] is its path; no search path) with "/dev/null" as
// standard input and error and no descriptor of ours but those three, and
// waits for it. With a callback, standard output comes back line by line
// (without the '\n'; a last piece without one is dropped) and the process
// ignores SIGPIPE from then on. The child's exit status, or -1 when it could
// not be started or did not exit normally (127: the program could not run).
using program_line_fn = void (*)(const char* line, void* context);
int run_program(const char* const* argv, program_line_fn callback, void* context);
