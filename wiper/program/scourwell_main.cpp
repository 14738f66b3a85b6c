// The wiper program. Its message table is loaded before main runs.
#include "wiper/WiperApplication.h"

int main(int argc, char** argv) { return scourwell_main(argc, argv); }
