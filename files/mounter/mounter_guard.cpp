// The wiper's drive mounter over the whole run: the file-name code page
// ("utf8", for the mounts' file names) is named by the program's start-up
// before main; at exit every mount that can go is released and its mount
// point removed.
#include "files/mounter/drive_mounter.h"

namespace {

struct mounter_guard {
    ~mounter_guard() { release_all_mounts(); }
};

mounter_guard guard;

}  // namespace
