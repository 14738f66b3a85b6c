#pragma once
#include "files/layer/dir.h"

// The directory relative names are taken from: the working directory at the
// first call ("/" when it cannot be read), kept for the life of the process
// whatever the process does with its working directory later. Not to be
// deleted. The first call must come before a second thread exists.
rio_dir* current_dir();

// The running program file's own path as bytes (at most 4095), read afresh
// on each call into one shared buffer; the empty text when it cannot be read.
const char* program_path();
