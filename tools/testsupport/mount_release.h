#pragma once
#include <string>

namespace testsupport {

// Prefixes a bash script with `release_mount MOUNTPOINT PID`, the clean-up for a
// FUSE daemon the script started in the foreground: unmount by path, retrying while
// the mount is still busy, detach lazily as a last resort, then give the daemon a
// bounded time to flush and exit. A plain `umount; wait` hangs the test for good
// when the unmount fails.
inline std::string with_release_mount(const std::string& script)
{
    return R"sh(
release_mount() {
  local i
  for i in $(seq 100); do umount "$1" 2>/dev/null && break; sleep 0.1; done
  if mountpoint -q "$1"; then umount -l "$1" 2>/dev/null || true; fi
  for i in $(seq 100); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  kill "$2" 2>/dev/null || true
  wait "$2" 2>/dev/null || true
}
)sh" + script;
}

} // namespace testsupport
