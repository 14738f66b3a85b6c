#pragma once
// What the native image's start-up needs of the run-time services it links
// in place of a C library (runtime_shim.cpp).

// Runs the functions registered with atexit, the last registered first;
// each runs once.
void native_run_exit_handlers();
