#pragma once
// For boot-screen tests: a stand-in whose screen goes to ROOT/screen.txt,
// and whose keyboard, when asked for, types the keys of ROOT/keys.txt.

#include "platform/ntnative/testsupport/test_root.h"

namespace screen_file {

inline ntnative::options with_screen(bool keys = false) {
    ntnative::options o;
    o.screen = "screen.txt";
    if (keys) o.keyboard = "keys.txt";
    return o;
}

}  // namespace screen_file
