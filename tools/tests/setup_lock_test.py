"""tools/setup over stand-in package tools: a package run that holds the
package manager's lock is waited for with one line said, a lock held past the
wait fails with the reason, and any other failure of apt fails at once."""
import os
import stat
import subprocess
import tempfile
import unittest

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "setup")

# Every package is missing; apt-get fails with the lock message while the
# count file says the lock is still held, then installs.
DPKG_QUERY = "#!/bin/sh\nexit 1\n"
ID = "#!/bin/sh\necho 0\n"
APT_GET = r'''#!/bin/sh
echo "$*" >> "$STUB_DIR/calls"
n=$(cat "$STUB_DIR/held" 2>/dev/null || echo 0)
case "$STUB_MODE" in
  broken) echo "E: Unable to locate package nothing-like-this" >&2; exit 100 ;;
esac
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) > "$STUB_DIR/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
echo "installed"
exit 0
'''


class SetupLockWait(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for name, text in (("dpkg-query", DPKG_QUERY), ("id", ID), ("apt-get", APT_GET)):
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, stat.S_IRWXU)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.dir], check=False)

    def run_setup(self, held, mode="", wait="60"):
        with open(os.path.join(self.dir, "held"), "w") as f:
            f.write(str(held))
        env = dict(os.environ, PATH=self.dir + ":" + os.environ["PATH"], STUB_DIR=self.dir,
                   STUB_MODE=mode, SETUP_LOCK_WAIT_SECONDS=wait, SETUP_LOCK_POLL_SECONDS="0.1")
        return subprocess.run(["bash", SETUP], env=env, capture_output=True, text=True, timeout=120)

    def calls(self):
        with open(os.path.join(self.dir, "calls")) as f:
            return f.read().splitlines()

    def test_a_held_lock_is_waited_for_with_one_line(self):
        r = self.run_setup(held=4)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        waits = [l for l in (r.stdout + r.stderr).splitlines() if "waiting for it" in l]
        self.assertEqual(len(waits), 1, r.stdout + r.stderr)
        self.assertNotIn("Could not get lock", r.stdout + r.stderr)
        # Update and install both ran to the end, after the four refusals.
        self.assertEqual(len(self.calls()), 6)
        self.assertTrue(self.calls()[-1].startswith("install"))

    def test_a_lock_held_past_the_wait_fails_with_the_reason(self):
        r = self.run_setup(held=1000, wait="1")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("still held after 1 s", r.stderr)
        self.assertFalse(any(c.startswith("install") for c in self.calls()))

    def test_any_other_failure_is_not_waited_for(self):
        r = self.run_setup(held=0, mode="broken")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("Unable to locate package", r.stdout)
        self.assertNotIn("waiting", r.stdout + r.stderr)
        self.assertEqual(len(self.calls()), 1)


if __name__ == "__main__":
    unittest.main()
