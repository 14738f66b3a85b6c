/*
 * Waits for outside events by polling against a deadline, in C++ and in Bash. The shell text is
 * built around the same default limit in seconds, used both for its end time and for its message.
 */
#include "tools/testsupport/event_wait.h"

#include <thread>

namespace testsupport {

namespace {

// Short enough that a test hardly notices it, long enough that polling does
// not compete with the process it waits for.
constexpr std::chrono::milliseconds poll_interval{50};

}  // namespace

bool wait_until(const std::function<bool()>& happened, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (happened()) return true;
        // One last look once the time is up, so that an event arriving just before counts. A
        // deadline of zero thus looks twice and never sleeps.
        if (std::chrono::steady_clock::now() >= end) return happened();
        std::this_thread::sleep_for(poll_interval);
    }
}

std::string missed_event(const std::string& what, std::chrono::milliseconds deadline) {
    return "gave up after " +
           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(deadline).count()) +
           " s waiting for " + what;
}

// mounted_or_daemon_gone also succeeds when the daemon has exited, which ends the wait early;
// wait_mounted therefore asks mountpoint again to tell the two cases apart.
std::string shell_wait_functions() {
    const std::string limit = std::to_string(event_deadline.count());
    return R"sh(
wait_for() {
  local what=$1; shift
  local end=$((SECONDS + )sh" +
           limit + R"sh())
  until "$@"; do
    if ((SECONDS >= end)); then
      echo "gave up after )sh" +
           limit + R"sh( s waiting for $what" >&2
      return 1
    fi
    sleep 0.05
  done
}
mounted_or_daemon_gone() {
  mountpoint -q "$1" && return 0
  if ! kill -0 "$2" 2>/dev/null; then
    echo "the daemon for $1 exited without mounting it" >&2
    return 0
  fi
  return 1
}
wait_mounted() {
  wait_for "the mount on $1" mounted_or_daemon_gone "$1" "$2" && mountpoint -q "$1"
}
)sh";
}

}  // namespace testsupport
