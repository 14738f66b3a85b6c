"""The partition campaign's judge: its readings and allowances on fixed
texts, its disks and scripts, and its verdicts over a stand-in dactl that
misbehaves on purpose (each way must be caught and named, and a sound one
must raise nothing)."""
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import partition_campaign  # noqa: E402
import partition_disks  # noqa: E402
import partition_judge as J  # noqa: E402
import partition_scripts  # noqa: E402

DUMP = (
    "disk 1 sectors=262144 sector_size=512 heads=16 spt=63\n"
    "free disk=1 begin=1 size=2047\n"
    "part disk=1 id=219 begin=2048 size=20480 type=0x06 fs=5 active=0 hidden=0 number=1 letter=C\n"
    "part disk=1 id=221 begin=22528 size=20480 type=0x83 fs=3 active=0 hidden=0 number=2 letter=-\n"
    "part disk=1 id=223 begin=45056 size=8192 type=0x0b fs=6 active=0 hidden=1 number=5 letter=-\n"
    "free disk=1 begin=53248 size=208896\n")


def row(start, size, t, active=False, number=1, kept=None):
    return {"start": start, "size": size, "type": t, "active": active, "number": number, "kept": kept}


class Readings(unittest.TestCase):
    def test_dump(self):
        parts, free = J.parse_dump(DUMP)
        self.assertEqual([p["id"] for p in parts], ["219", "221", "223"])
        self.assertEqual(free, [(1, 2047), (53248, 208896)])
        rows = J.view_rows(parts)
        # The hidden FAT32 partition is 0x1b on disk.
        self.assertEqual([r["type"] for r in rows], [0x06, 0x83, 0x1B])
        self.assertNotIn("id=", " ".join(J.dump_lines(DUMP)))

    def test_hidden_states_on_disk(self):
        # (type, hidden, number): the type byte with the extension record,
        # and the real type an MBR entry keeps without it.
        cases = [
            (0x06, 1, 1, 0x16, None),
            (0x83, 1, 5, 0xBB, None),
            (0x83, 1, 2, 0xBB, 0x83),
            (0x83, 2, 7, 0x00, None),
            (0x0B, 2, 1, 0x00, 0x0B),
        ]
        for t, hidden, number, on_disk, kept in cases:
            with self.subTest(t=t, hidden=hidden, number=number):
                part = {"begin": "2048", "size": "100", "type": "0x%02x" % t, "active": "0",
                        "hidden": str(hidden), "number": str(number)}
                r = J.view_rows([part])[0]
                self.assertEqual((r["type"], r["kept"]), (on_disk, kept))

    def test_plan_and_progress(self):
        plan = ("op 1 context id=219 disk=1 begin=2048 size=150160 type=0x06\n"
                "op 2 lba_flag id=0 disk=1 begin=0 size=1 type=0x01\n")
        ops = J.parse_plan(plan)
        self.assertEqual(J.planned_steps(ops), ["move/resize/convert", "set the LBA flag"])
        progress = ("progress [1/2] move/resize/convert: 43% 1 MiB/2 MiB\n"
                    "progress [1/2] move/resize/convert: 100% 2 MiB/2 MiB\n"
                    "progress [2/2] set the LBA flag\n"
                    "progress write the partition tables\n"
                    "progress [3] create\n")
        self.assertEqual(J.progress_steps(progress), ["move/resize/convert", "set the LBA flag", "create"])
        self.assertEqual(J.parse_errors("error 2 at line 5: size 9: no room\nerror 7 at line 9: x\n"),
                         [(2, 5), (7, 9)])

    def test_sfdisk_and_extended(self):
        text = ('{"partitiontable": {"label": "dos", "partitions": ['
                '{"node": "d.img1", "start": 1008, "size": 100000, "type": "5"},'
                '{"node": "d.img2", "start": 6144, "size": 2048, "type": "c", "bootable": true},'
                '{"node": "d.img5", "start": 1071, "size": 945, "type": "83"}]}}')
        entries = J.parse_sfdisk("warning first\n" + text)
        self.assertEqual([(e["number"], e["type"], e["active"], e["extended"]) for e in entries],
                         [(1, 5, False, True), (2, 0x0C, True, False), (5, 0x83, False, False)])
        self.assertEqual(len(J.primaries_inside_extended(entries)), 1)
        self.assertEqual([e["number"] for e in J.table_rows(entries)], [2, 5])

    def test_named_by_plan(self):
        parts, _ = J.parse_dump(DUMP)
        ops = J.parse_plan("op 1 create id=230 disk=1 begin=21000 size=1000 type=0x06\n"
                           "op 2 lba_flag id=0 disk=1 begin=0 size=1 type=0x01\n")
        # 219 by the place the create takes; 221 and 223 by nothing.
        self.assertEqual([J.named_by_plan(p, ops) for p in parts], [True, False, False])
        self.assertTrue(all(J.named_by_plan(p, [("clear_disk", {"id": "0"})]) for p in parts))


class Allowances(unittest.TestCase):
    """compare_rows: (view rows, disk rows, number of differences)."""
    CASES = [
        ("equal", [row(2048, 100, 0x06)], [row(2048, 100, 0x06)], 0),
        ("FAT16 type by size", [row(2048, 100, 0x06)], [row(2048, 100, 0x04)], 0),
        ("FAT32 LBA form", [row(2048, 100, 0x0B)], [row(2048, 100, 0x0C)], 0),
        ("hidden FAT16 by size", [row(2048, 100, 0x16)], [row(2048, 100, 0x14)], 0),
        ("hidden lost", [row(2048, 100, 0x1B)], [row(2048, 100, 0x0B)], 1),
        ("FAT16 to FAT32", [row(2048, 100, 0x06)], [row(2048, 100, 0x0B)], 1),
        ("size", [row(2048, 100, 0x06)], [row(2048, 101, 0x06)], 1),
        ("number", [row(2048, 100, 0x06, number=2)], [row(2048, 100, 0x06, number=3)], 1),
        ("missing on disk", [row(2048, 100, 0x06)], [], 1),
        ("extra on disk", [], [row(2048, 100, 0x83)], 1),
        ("first FAT entry made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, True, number=2)], 0),
        ("a non-FAT entry made active beside a FAT one by an earlier table write of the commit",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, True, number=1), row(4096, 100, 0x06, number=2)], 0),
        ("a logical entry made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=5)],
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, True, number=5)], 1),
        ("two entries made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, True, number=1), row(4096, 100, 0x06, True, number=2)], 2),
        ("the first data entry made active where none is FAT",
         [row(2048, 100, 0x83, number=2), row(4096, 100, 0x82, number=1)],
         [row(2048, 100, 0x83, number=2), row(4096, 100, 0x82, True, number=1)], 0),
        ("activity changed where the view has an active entry",
         [row(2048, 100, 0x06, True, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x06, True, number=1), row(4096, 100, 0x06, True, number=2)], 1),
        ("an active entry cleared", [row(2048, 100, 0x06, True)], [row(2048, 100, 0x06)], 1),
        ("a primary hidden by clearing keeps its type in an MBR without the record",
         [row(2048, 100, 0x00, kept=0x0B)], [row(2048, 100, 0x0B)], 0),
        ("or is cleared with the record", [row(2048, 100, 0x00, kept=0x0B)], [row(2048, 100, 0x00)], 0),
        ("but takes no other type", [row(2048, 100, 0x00, kept=0x0B)], [row(2048, 100, 0x83)], 1),
        ("a logical entry hidden by clearing is cleared on disk",
         [row(2048, 100, 0x00, number=5)], [row(2048, 100, 0x83, number=5)], 1),
    ]

    def test_cases(self):
        for name, view, disk, n in self.CASES:
            with self.subTest(name):
                self.assertEqual(len(J.compare_rows(view, disk)), n, J.compare_rows(view, disk))

    def test_a_logical_entry_of_type_0_as_sfdisk_lists_it(self):
        view = [row(2048, 100, 0x83, number=1), row(4096, 100, 0x00, number=5),
                row(8192, 100, 0x83, number=6), row(12288, 100, 0x00, kept=0x0B, number=2)]
        # Read in its record's first slot: listed as it is.
        disk = [row(2048, 100, 0x83, number=1), row(4096, 100, 0x00, number=5),
                row(8192, 100, 0x83, number=6), row(12288, 100, 0x0B, number=2)]
        self.assertEqual(J.compare_rows(J.as_sfdisk_lists(view, disk), disk), [])
        # In another slot: left out, and the next logical partition is 5.
        disk = [row(2048, 100, 0x83, number=1), row(8192, 100, 0x83, number=5), row(12288, 100, 0x0B, number=2)]
        listed = J.as_sfdisk_lists(view, disk)
        self.assertEqual([(r["start"], r["number"]) for r in listed], [(2048, 1), (8192, 5), (12288, 2)])
        self.assertEqual(J.compare_rows(listed, disk), [])
        # Another number after it is still a difference.
        self.assertEqual(len(J.compare_rows(listed, [dict(r, number=6) if r["start"] == 8192 else r
                                                     for r in disk])), 1)


class DisksAndScripts(unittest.TestCase):
    def test_layouts_hold_together(self):
        for i in range(300):
            rng = random.Random(i)
            disk = None
            while disk is None:
                disk = partition_disks.random_disk(rng, "t")
            vols = sorted(disk.volumes, key=lambda v: v.begin)
            for a, b in zip(vols, vols[1:]):
                self.assertLessEqual(a.end(), b.begin, (i, a.name, b.name))
            self.assertLessEqual(vols[-1].end(), disk.sectors)
            lead = partition_disks.TRACK if disk.style == "track" else partition_disks.MIB
            primaries = [v for v in disk.entries() if not v.logical]
            self.assertLessEqual(len(primaries) + (1 if disk.extended else 0), 4)
            for v in disk.entries():
                if v.logical:
                    eb, es = disk.extended
                    self.assertTrue(eb + lead <= v.begin and v.end() <= eb + es, (i, v.name))
                elif disk.extended:
                    eb, es = disk.extended
                    self.assertTrue(v.end() <= eb or eb + es <= v.begin, (i, v.name))
                if disk.style == "mib":
                    self.assertEqual((v.begin % 2048, v.size % 2048), (0, 0))
            # Every extended boot record inside the extended partition and
            # outside every volume.
            for sector, _, _ in disk.table_patches():
                if sector:
                    eb, es = disk.extended
                    self.assertTrue(eb <= sector < eb + es, (i, sector))
                    self.assertFalse(any(v.begin <= sector < v.end() for v in vols), (i, sector))

    def test_deterministic_for_a_seed(self):
        def one(seed):
            rng = random.Random(seed)
            disk = None
            while disk is None:
                disk = partition_disks.random_disk(rng, "s")
            t = partition_scripts.Target(disk.sectors, [{"id": "219", "begin": "2048", "size": "4096"}],
                                         [(1, 2047)], [v.begin for v in disk.deleted()])
            return disk.build_script(), partition_scripts.random_script(rng, t)
        self.assertEqual(one("7/3"), one("7/3"))
        self.assertNotEqual(one("7/3"), one("7/4"))

    def test_digest_ignores_holes(self):
        d = tempfile.mkdtemp(prefix="partition-judge-")
        try:
            a, b = os.path.join(d, "a"), os.path.join(d, "b")
            with open(a, "wb") as f:
                f.truncate(1 << 20)
                f.seek(70000)
                f.write(b"x" * 100)
            with open(b, "wb") as f:
                f.write(b"\0" * 70000 + b"x" * 100)
                f.truncate(1 << 20)
            self.assertEqual(partition_campaign.digest(a), partition_campaign.digest(b))
            self.assertEqual(partition_campaign.digest(a, 100, 100), partition_campaign.digest(b, 100, 100))
            with open(b, "r+b") as f:
                f.seek(70099)
                f.write(b"y")
            self.assertNotEqual(partition_campaign.digest(a), partition_campaign.digest(b))
        finally:
            shutil.rmtree(d)


# A stand-in dactl over the disk's own table: a model that reads the table
# and changes nothing, unless FAKE_MODE asks it to misbehave.
FAKE_DACTL = r'''#!/usr/bin/env python3
import json, os, subprocess, sys
args = sys.argv[1:]
image = args[args.index("--disk") + 1]
script = [a for a in args if not a.startswith("--") and a != image]
lines = open(script[0]).read().split("\n")[:-1] if script else []
mode = os.environ.get("FAKE_MODE", "sound")
commit = "commit" in lines
def entries():
    p = subprocess.run(["sfdisk", "-J", image], capture_output=True, text=True)
    return json.loads(p.stdout)["partitiontable"]["partitions"] if p.returncode == 0 else []
if mode == "crash" and commit:
    os.kill(os.getpid(), 11)
if mode == "asan" and commit:
    print("==1==ERROR: AddressSanitizer: heap-use-after-free", file=sys.stderr)
    sys.exit(1)
if mode == "sticky":
    for n, l in enumerate(lines, 1):
        if l == "cur_disk 1":
            print("error 2 at line %d: cur_disk 1: there is no room" % n, file=sys.stderr)
if commit:
    first = [e for e in entries() if e["type"] not in ("5", "f")][0]
    if mode in ("overwrite", "stale"):
        with open(image, "r+b") as f:
            f.seek(first["start"] * 512)
            f.write(b"\xff" * 4096)
    if mode == "stale":
        print("error 2 at line %d: commit: there is no room" % len(lines), file=sys.stderr)
    if mode == "progress":
        print("progress [1/1] delete", file=sys.stderr)
    if mode == "shrink":
        # The first entry of the MBR a MiB shorter than its volume.
        with open(image, "r+b") as f:
            f.seek(446 + 12)
            size = int.from_bytes(f.read(4), "little")
            f.seek(446 + 12)
            f.write((size - 2048).to_bytes(4, "little"))
    if mode == "overlap":
        # The fourth entry laid over the first partition.
        entry = bytes([0, 0, 0, 0, 0x83, 0, 0, 0]) + (first["start"] + 1).to_bytes(4, "little") + \
            (100).to_bytes(4, "little")
        with open(image, "r+b") as f:
            f.seek(446 + 16 * 3)
            f.write(entry)
if "--dump" in args:
    size = os.path.getsize(image) // 512
    print("disk 1 sectors=%d sector_size=512 heads=16 spt=63" % size)
    if mode == "sticky":
        print("free disk=1 begin=1 size=%d" % len(lines))
    for i, e in enumerate(sorted(entries(), key=lambda e: e["start"])):
        t = int(e["type"], 16)
        if t in (5, 15):
            continue
        print("part disk=1 id=%d begin=%d size=%d type=0x%02x fs=0 active=%d hidden=0 number=%s letter=-" %
              (219 + 2 * i, e["start"], e["size"], t, 1 if e.get("bootable") else 0, e["node"][len(image):]))
sys.exit(1 if mode == "sticky" else 0)
'''


class Verdicts(unittest.TestCase):
    EXPECTED = [("sound", None), ("crash", "crash"), ("asan", "sanitizer"),
                ("overwrite", "untouched-partition-changed"), ("stale", "commit-error-after-writing"),
                ("progress", "progress-differs-from-plan"), ("overlap", "parted-refuses"),
                ("sticky", "refused-parameter-changes-result"), ("shrink", "fs-damaged")]

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="partition-campaign-test-")
        self.tools = os.path.join(self.dir, "bin")
        os.makedirs(self.tools)
        path = os.path.join(self.tools, "dactl")
        with open(path, "w") as f:
            f.write(FAKE_DACTL)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def campaign(self, mode):
        out = os.path.join(self.dir, "out-" + mode)
        p = subprocess.run([sys.executable, os.path.join(HERE, "..", "partition_campaign.py"), "--tools", self.tools,
                            "--seed", "3", "--count", "1", "--out", out],
                           capture_output=True, text=True, env=dict(os.environ, FAKE_MODE=mode), timeout=600)
        counts = {m.group(1): int(m.group(2)) for m in re.finditer(r"^\| ([a-z-]+) \| (\d+) \|", p.stdout, re.M)}
        return p, counts, out

    def test_each_way_of_failing_is_named(self):
        for mode, cls in self.EXPECTED:
            with self.subTest(mode):
                p, counts, out = self.campaign(mode)
                if cls is None:
                    self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
                    self.assertFalse(os.path.exists(out))
                    continue
                self.assertEqual(p.returncode, 1, p.stdout + p.stderr)
                self.assertEqual(counts.get(cls), 1, p.stdout)
                cases = sorted(os.listdir(out))
                self.assertEqual(len(cases), 1)
                for name in ("make-disk.sh", "disk.sfdisk", "script.txt", "run.sh", "findings.txt"):
                    self.assertTrue(os.path.exists(os.path.join(out, cases[0], name)), name)
                with open(os.path.join(out, cases[0], "findings.txt")) as f:
                    self.assertIn(cls + ":", f.read())


if __name__ == "__main__":
    unittest.main()
