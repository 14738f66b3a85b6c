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

# The build's tools: dactl, whose keyword table the generator must cover,
# and the ReiserFS fixture tool.
TOOLS = os.environ.get("TOOLS_DIR", os.path.join(HERE, "..", "..", "..", "build", "bin"))


def build_keywords():
    p = subprocess.run([os.path.join(TOOLS, "dactl"), "--keywords"], capture_output=True, text=True, timeout=60)
    if p.returncode != 0:
        raise AssertionError("dactl --keywords of the build failed: " + p.stderr)
    return partition_scripts.Keywords(p.stdout)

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


class Labels(unittest.TestCase):
    def test_round_trip(self):
        for label in partition_scripts.LABELS + [bytes(range(1, 256))]:
            with self.subTest(label=label):
                text = partition_scripts.encode_label(label)
                self.assertRegex(text, "^[a-p]+$")
                self.assertEqual(partition_scripts.decode_label(text), label or b"\0")
        # dactl refuses a label past its 64-byte buffer when it reads a
        # script: the whole script would go unrun.
        for label in partition_scripts.LABELS:
            self.assertLessEqual(len(partition_scripts.encode_label(label)), 128, label)
        # (buffer, kind, text its kind's tool prints): the text ends at the
        # first zero, NTFS's at the first zero unit.
        cases = [(b"A\0B", "ext2", b"A"), (b"NEW", "vfat", b"NEW"), ("New".encode("utf-16-le"), "ntfs", b"New"),
                 ("\u00e9t\u00e9".encode("utf-16-le") + b"\0\0X\0", "ntfs", "\u00e9t\u00e9".encode()),
                 (b"NEW", "ntfs", "\u454eW".encode()), (b"\0\xd8", "ntfs", None)]
        for buffer, kind, text in cases:
            with self.subTest(buffer=buffer, kind=kind):
                self.assertEqual(J.label_text(buffer, kind), text)

    def test_given_and_read_back(self):
        lines = ["cur_disk 1", "find_interior 2048", "label " + partition_scripts.encode_label(b"NEW"),
                 "label " + partition_scripts.encode_label(b"lower")]
        given = J.given_labels(lines, refused={4})
        self.assertEqual(given, {b"NEW"})
        # (read back, kind, as given)
        cases = [(b"NEW", "vfat", True), (b"NEW        ", "vfat", True), (b"NEW ", "ext2", False),
                 (b"new", "vfat", False), (b"NEW", "ntfs", False), ("\u454eW".encode(), "ntfs", True),
                 (b"lower", "ext2", False)]
        for read, kind, want in cases:
            with self.subTest(read=read, kind=kind):
                self.assertEqual(J.label_as_given(read, given, kind), want)

    def test_relabelled_places(self):
        # A label judged where the volume ends up; one that a later format
        # of the same partition makes anew, or that a later delete takes
        # away (a copy may then fill the same place), not at all.
        plan = J.parse_plan("op 1 label id=7 disk=1 begin=63 size=100 type=0x07\n"
                            "op 2 label id=8 disk=1 begin=200 size=50 type=0x06\n"
                            "op 3 context id=8 disk=1 begin=300 size=60 type=0x06\n"
                            "op 4 label id=9 disk=1 begin=400 size=10 type=0x83\n"
                            "op 5 format id=7 disk=1 begin=63 size=100 type=0x82\n"
                            "op 6 label id=11 disk=1 begin=500 size=20 type=0x07\n"
                            "op 7 delete id=11 disk=1 begin=500 size=20 type=0x07\n"
                            "op 8 copy id=12 disk=1 begin=500 size=20 type=0x82\n")
        view, _ = J.parse_dump("part disk=1 id=7 begin=63 size=100 type=0x82 fs=7\n"
                               "part disk=1 id=8 begin=300 size=60 type=0x06 fs=1\n"
                               "part disk=1 id=12 begin=500 size=20 type=0x82 fs=7\n")
        self.assertEqual(J.relabelled_places(plan, view), {(300, 60), (400, 10)})

    def test_checker_allowances(self):
        def boot(fats):
            return bytes(16) + bytes([fats]) + bytes(495)
        # (kind, FAT count, allowed)
        for kind, fats, allowed in [("vfat", 2, False), ("vfat", 1, False), ("vfat", 3, True),
                                    ("vfat", 0, True), ("ext2", 3, False), ("ntfs", 0, False)]:
            with self.subTest(kind=kind, fats=fats):
                reason = J.checker_allowance(kind, boot(fats))
                self.assertEqual(reason is not None, allowed)
                if allowed:
                    self.assertIn(reason, J.ALLOWANCES)


class KeywordGroup(unittest.TestCase):
    """The generator sends every keyword of the group the build's code table
    names, with values of its argument kind."""

    def sent(self, words, count=1500):
        lines = []
        for i in range(count):
            rng = random.Random(i)
            parts = [{"id": "219", "begin": "2048", "size": "40960"}, {"id": "221", "begin": "43008", "size": "8192"}]
            t = partition_scripts.Target(262144, parts, [(1, 2047), (51200, 210944)], [60000] if i % 2 else [])
            lines += partition_scripts.random_script(rng, t, words)
        return lines

    def test_every_keyword_of_the_group_is_sent_or_excluded(self):
        words = build_keywords()
        self.assertIn("create", words.group)
        self.assertIn("label", words.group)
        lines = self.sent(words)
        sent = {l.split()[0] for l in lines}
        missing = set(words.group) - sent - set(partition_scripts.EXCLUSIONS)
        self.assertEqual(missing, set(), "keywords of the group neither sent nor excluded")
        self.assertEqual(set(partition_scripts.EXCLUSIONS) - set(words.group), set(), "stale exclusions")
        self.assertEqual(sent - set(words.all), set(), "words that are no keyword")
        # Every line reads: a keyword alone where it takes nothing, else with one value.
        for line in set(lines):
            k = words.all[line.split()[0]]
            self.assertEqual(len(line.split()), 1 if k.argument == "-" else 2, line)

    def test_values_reach_the_edges(self):
        words = build_keywords()
        lines = self.sent(words)
        for line in ["type 238", "type 0", "disk 1", "disk 2", "format none", "fats 3", "fs ntfs", "fs 7",
                     "size 4294967295", "label " + partition_scripts.encode_label(b"\xff" * 12),
                     "label " + partition_scripts.encode_label(b"lower")]:
            self.assertTrue(line in lines, line)
        # A format to no file system, then a change of kind of the same partition.
        text = "\n".join(lines)
        self.assertRegex(text, r"(find_interior|id) (\d+)\ncontext\nformat none\nflush\n(find_interior|id) \2\n"
                               r"context\nfs \w+\nflush")
        # disk given to each opener, before and after other parameters.
        for opener in words.openers:
            self.assertRegex(text, r"\n%s\n(\w+ \w+\n)*disk 1\n" % opener, opener)
        # Parameters in either order.
        self.assertRegex(text, r"\nsize \d+\nbegin \d+\n")
        self.assertRegex(text, r"\nbegin \d+\nsize \d+\n")

    def test_a_keyword_added_to_the_table_is_sent(self):
        listing = ("create                               9 -       recorded,opens_operation create\n"
                   "size                                73 number  recorded,operation_parameter,query -\n"
                   "squeeze                            250 number  recorded,operation_parameter -\n"
                   "polish                             251 -       recorded polish the volume\n"
                   "probe                              252 number  recorded,query -\n")
        words = partition_scripts.Keywords(listing)
        self.assertEqual(words.group, ["create", "polish", "size", "squeeze"])
        self.assertEqual(words.all["polish"].operation, "polish the volume")
        sent = {l.split()[0] for l in self.sent(words, 300)}
        self.assertTrue({"create", "size", "squeeze", "polish"} <= sent, sent)
        self.assertNotIn("probe", sent)


class DisksAndScripts(unittest.TestCase):
    def test_layouts_hold_together(self):
        # Seed 315 draws a deleted swap volume whose whole first unit is its
        # distance from the table.
        for i in range(1000):
            rng = random.Random(i)
            disk = None
            while disk is None:
                disk = partition_disks.random_disk(rng, "t")
            vols = sorted(disk.volumes, key=lambda v: v.begin)
            for v in vols:
                self.assertGreater(v.size, 0, (i, v.name, v.kind))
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
            return disk.build_script(), partition_scripts.random_script(rng, t, build_keywords())
        self.assertEqual(one("7/3"), one("7/3"))
        self.assertNotEqual(one("7/3"), one("7/4"))

    def test_every_kind_is_made_and_read_back(self):
        # Each kind once, in the gaps of a disk without a table: its checker
        # passes, blkid and the kind's own tool read its label, and its
        # known file reads back.
        disk = partition_disks.Disk(128 * partition_disks.MIB, "mib")
        disk.seed_text = "every kind"
        begin = partition_disks.MIB
        for kind in partition_disks.KINDS:
            size = partition_disks.KIND_MIB[kind][0] * partition_disks.MIB
            disk.volumes.append(partition_disks.Volume("K" + kind.upper(), begin, size, kind, entry=False))
            begin += size + partition_disks.MIB
        d = tempfile.mkdtemp(prefix="partition-disks-")
        env = dict(os.environ, REISERFS_FIXTURE=os.path.join(TOOLS, "reiserfs-fixture"))
        try:
            p = subprocess.run(["sh", "-c", disk.build_script()], cwd=d, env=env, capture_output=True, text=True,
                               timeout=300)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            os.environ["REISERFS_FIXTURE"] = env["REISERFS_FIXTURE"]
            expected = partition_campaign.known_contents(disk, d)
            self.assertTrue(all(expected.values()), expected.keys())
            blkid_kind = {"fat12": "vfat", "fat16": "vfat", "fat32": "vfat"}
            for v in disk.volumes:
                with self.subTest(v.kind):
                    got = partition_campaign.volume_verdict(os.path.join(d, "d.img"), v.begin, v.size, d, expected)
                    self.assertEqual((got.kind, got.label, got.own_label, got.wrong),
                                     (blkid_kind.get(v.kind, v.kind), v.name, v.name.encode(), None))
            # A volume whose known file changed is caught.
            v = disk.volumes[partition_disks.KINDS.index("ntfs")]
            expected[v.name] = b"other"
            got = partition_campaign.volume_verdict(os.path.join(d, "d.img"), v.begin, v.size, d, expected)
            self.assertIn("known file is changed", got.wrong or "")
        finally:
            shutil.rmtree(d)

    def test_a_fat_volume_fsck_fat_cannot_read_has_its_label_read(self):
        # fatlabel reads no volume of other than one or two FATs: under the
        # fats allowance the label is read by mtools, as blkid reads it.
        d = tempfile.mkdtemp(prefix="partition-judge-")
        try:
            for fats, label in [(4, "FOURFATS"), (2, "TWO"), (4, None)]:
                with self.subTest(fats=fats, label=label):
                    vol = os.path.join(d, "v.img")
                    if os.path.exists(vol):
                        os.remove(vol)
                    named = ["-n", label] if label else []
                    subprocess.run(["mkfs.fat", "-f", str(fats), *named, "-C", vol, "20000"], check=True,
                                   capture_output=True, timeout=60)
                    got = partition_campaign.volume_verdict(vol, 0, 40000, d, {})
                    self.assertEqual((got.kind, got.wrong), ("vfat", None))
                    self.assertEqual(got.allowed is not None, fats == 4)
                    self.assertEqual((got.label, got.own_label), (label or "", (label or "").encode()))
        finally:
            shutil.rmtree(d)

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
if args == ["--keywords"]:
    print("context 8 - recorded,opens_operation move/resize/convert\n"
          "create 9 - recorded,opens_operation create\n"
          "delete 10 - recorded delete\n"
          "label 39 label recorded,query set the label\n"
          "size 73 number recorded,operation_parameter,query -\n"
          "fs 60 kind recorded,operation_parameter,query -")
    sys.exit(0)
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
        # The disks' ReiserFS volumes are written by the build's fixture tool.
        os.symlink(os.path.abspath(os.path.join(TOOLS, "reiserfs-fixture")), os.path.join(self.tools, "reiserfs-fixture"))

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
