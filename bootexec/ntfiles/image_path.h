#pragma once
// The program's own path, from which it names all its files.

#include "platform/nt/nt_string.h"

// The image path of the process parameters as a DOS path, computed once:
// a path that starts with "\" loses everything through the next "\" (so
// "\??\C:\x.exe" gives "C:\x.exe"; without a second one it is empty); any
// other path is taken whole.
const char16_t* image_path();
// image_path without a final ".exe" in any case; a path of four characters
// or fewer keeps it.
nt_string base_path();

nt_string image_path_of(const UNICODE_STRING& image_name);
nt_string base_path_of(const char16_t* path);
