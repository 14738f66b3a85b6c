// The recovery program. Its message table is loaded before main runs.
#include "recovery/recover_app.h"

int main(int argc, char** argv) { return recover_main(argc, argv); }
