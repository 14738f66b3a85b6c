#pragma once
#include <string>

#include "tools/testsupport/event_wait.h"

namespace testsupport {

// Prefixes a bash script with the helpers for a FUSE daemon the script starts
// in the foreground (`daemon DEV DIR & pid=$!`):
//   wait_mounted DIR PID    waits for the mount to appear (see event_wait.h);
//   release_mount DIR PID   the clean-up: unmount by path, retrying while the
//                           mount is still busy, detach lazily as a last
//                           resort, then give the daemon time to flush and
//                           exit. A plain `umount; wait` hangs the test for
//                           good when the unmount fails.
// Both wait for their events with the tests' generous deadline, never a
// fixed time.
inline std::string with_release_mount(const std::string& script) {
    return shell_wait_functions() + R"sh(
unmounted() { umount "$1" 2>/dev/null || ! mountpoint -q "$1"; }
exited() { ! kill -0 "$1" 2>/dev/null; }
release_mount() {
  wait_for "the unmount of $1" unmounted "$1" || umount -l "$1" 2>/dev/null || true
  wait_for "the daemon of $1 to exit" exited "$2" || kill "$2" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
}
)sh" + script;
}

}  // namespace testsupport
