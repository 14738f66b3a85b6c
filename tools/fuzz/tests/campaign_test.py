"""The campaign's verdicts over stand-in tools that misbehave on purpose: each
way of failing must be caught and named, a clean refusal must not be, and a
failing mutant must leave a reproducer shrunk back to the bytes that matter."""
import gzip
import os
import shutil
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import campaign  # noqa: E402

# A stand-in fsctl: its behaviour is chosen by FAKE_MODE; a copy writes the
# source to the destination (or garbage when asked), as a sound copy of a
# swap area would look to the checker.
FSCTL = r'''#!/bin/sh
cmd=$1; src=$2; dst=$3
case "$FAKE_MODE:$cmd" in
  crash:check) kill -SEGV $$ ;;
  hang:info) sleep 60 ;;
  asan:info) echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow" >&2; exit 1 ;;
  modify:check) printf x | dd of="$src" bs=1 seek=100 conv=notrunc 2>/dev/null ;;
  refuse:copy) echo "message=8 Resize impossible"; exit 1 ;;
  garbage:copy) head -c 4096 /dev/zero > "$dst"; exit 0 ;;
  marker:check)
    # Fails only while byte 5000 of the source still holds the mutation.
    if [ "$(dd if="$src" bs=1 skip=5000 count=1 2>/dev/null | od -An -tx1 | tr -d ' ')" = "ab" ]; then
      kill -SEGV $$
    fi ;;
esac
if [ "$cmd" = copy ]; then cp "$src" "$dst"; fi
exit 0
'''


class Verdicts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="campaign-test-")
        self.tools = os.path.join(self.dir, "bin")
        os.makedirs(self.tools)
        for name, text in (("fsctl", FSCTL), ("dactl", "#!/bin/sh\nexit 0\n"),
                           ("reiserfs-fixture", "#!/bin/sh\nexit 0\n")):
            path = os.path.join(self.tools, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        seeds = os.path.join(self.dir, "seeds")
        os.makedirs(seeds)
        with open(campaign.make_seed("swap", seeds, self.tools), "rb") as f:
            self.seed = f.read()

    def tearDown(self):
        os.environ.pop("FAKE_MODE", None)
        shutil.rmtree(self.dir, ignore_errors=True)

    def judge(self, mode, data=None, timeout=20):
        os.environ["FAKE_MODE"] = mode
        return campaign.judge("swap", data or self.seed, os.path.join(self.dir, "scratch"), self.tools, timeout)

    def test_outcomes(self):
        rows = [
            ("none", "success", 20),
            ("refuse", "error", 20),
            ("crash", "crash", 20),
            ("asan", "crash", 20),
            ("hang", "hang", 2),
            ("modify", "modified", 20),
            ("garbage", "rejected", 20),
        ]
        for mode, outcome, timeout in rows:
            with self.subTest(mode=mode):
                v = self.judge(mode, timeout=timeout)
                self.assertEqual(v.outcome, outcome, v.detail)
                self.assertEqual(v.failed(), outcome not in ("success", "error"))

    def test_rejected_output_of_a_rejected_source_is_no_fault(self):
        # A source the checker rejects may give an output it rejects too.
        broken = bytes(len(self.seed))
        self.assertEqual(self.judge("garbage", broken).outcome, "success")

    def test_reproducer_is_shrunk_to_the_bytes_that_matter(self):
        data = bytearray(self.seed)
        data[5000] = 0xAB
        data[9000] ^= 0xFF  # does not matter to the failure
        del data[len(data) - 4096:]
        os.environ["FAKE_MODE"] = "marker"
        scratch = os.path.join(self.dir, "scratch")
        small = campaign.shrink("swap", self.seed, bytes(data), "crash", scratch, self.tools, 20)
        self.assertEqual(campaign.diff_ranges(self.seed, small), [(5000, 5001)])
        self.assertEqual(len(small), len(self.seed))
        out = campaign.keep_finding(os.path.join(self.dir, "out"), "swap", 7, self.seed, small,
                                    campaign.Verdict("crash", "fsctl check"), "byte@5000")
        with gzip.open(os.path.join(out, "mutant.img.gz")) as f:
            self.assertEqual(f.read(), small)
        with open(os.path.join(out, "finding.txt")) as f:
            self.assertIn("5000: 00 -> ab", f.read())

    def test_mutants_are_the_same_for_the_same_seed_number(self):
        meta = campaign.metadata_sectors(self.seed)
        self.assertTrue(meta)
        first = [campaign.mutate(self.seed, meta, campaign.random.Random("129/swap/%d" % i)) for i in range(20)]
        again = [campaign.mutate(self.seed, meta, campaign.random.Random("129/swap/%d" % i)) for i in range(20)]
        self.assertEqual(first, again)
        # A step may happen to write what was there; most change something.
        self.assertGreater(sum(m[0] != self.seed for m in first), 15)


if __name__ == "__main__":
    unittest.main()
