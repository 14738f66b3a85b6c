#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// A test that needs an event outside itself (a FUSE mount appearing, a loop
// device going away, a text on an emulated machine's screen) polls for that
// event; it never sleeps a fixed time and then looks, since a busy machine
// only makes the event come later. The deadline is generous: it only ends a
// run that hangs, and the failure names the event that never came.
inline constexpr std::chrono::seconds event_deadline{300};

// Polls `happened` until it answers true (true), or until `deadline` has
// passed with the event still missing (false).
bool wait_until(const std::function<bool()>& happened, std::chrono::milliseconds deadline = event_deadline);

// "gave up after N s waiting for WHAT": the message of a missed event.
std::string missed_event(const std::string& what, std::chrono::milliseconds deadline = event_deadline);

// Bash functions with the same deadline, for the scripts of the tests:
//   wait_for WHAT COMMAND...   runs COMMAND until it succeeds; when the
//                              deadline passes first, prints the missed-event
//                              message on standard error and fails.
//   wait_mounted DIR PID       waits for the mount on DIR that the daemon PID
//                              is making; fails at once when the daemon exits
//                              without mounting.
std::string shell_wait_functions();

}  // namespace testsupport
