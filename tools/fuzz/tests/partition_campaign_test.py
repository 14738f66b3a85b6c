"""The partition campaign's judge: its readings and comparisons on fixed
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
import partition_tree  # noqa: E402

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


def row(start, size, t, active=False, number=1):
    return {"start": start, "size": size, "type": t, "active": active, "number": number}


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
        # (type, hidden, number): the type byte the disk must hold, an MBR
        # entry's as a logical one's.
        cases = [
            (0x06, 1, 1, 0x16),
            (0x83, 1, 5, 0xBB),
            (0x83, 1, 2, 0xBB),
            (0x83, 2, 7, 0x00),
            (0x0B, 2, 1, 0x00),
            (0x83, 0, 2, 0x83),
        ]
        for t, hidden, number, on_disk in cases:
            with self.subTest(t=t, hidden=hidden, number=number):
                part = {"begin": "2048", "size": "100", "type": "0x%02x" % t, "active": "0",
                        "hidden": str(hidden), "number": str(number)}
                self.assertEqual(J.view_rows([part])[0]["type"], on_disk)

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


class Comparisons(unittest.TestCase):
    """compare_rows: (view rows, disk rows, number of differences). Every
    field a user sees must agree: a type of the same family, an active flag
    the commit set on its own, a hidden state lost are differences."""
    CASES = [
        ("equal", [row(2048, 100, 0x06)], [row(2048, 100, 0x06)], 0),
        ("FAT16 type by size", [row(2048, 100, 0x06)], [row(2048, 100, 0x04)], 1),
        ("FAT32 LBA form", [row(2048, 100, 0x0B)], [row(2048, 100, 0x0C)], 1),
        ("hidden FAT16 by size", [row(2048, 100, 0x16)], [row(2048, 100, 0x14)], 1),
        ("hidden lost", [row(2048, 100, 0x1B)], [row(2048, 100, 0x0B)], 1),
        ("FAT16 to FAT32", [row(2048, 100, 0x06)], [row(2048, 100, 0x0B)], 1),
        ("size", [row(2048, 100, 0x06)], [row(2048, 101, 0x06)], 1),
        ("number", [row(2048, 100, 0x06, number=2)], [row(2048, 100, 0x06, number=3)], 1),
        ("missing on disk", [row(2048, 100, 0x06)], [], 1),
        ("extra on disk", [], [row(2048, 100, 0x83)], 1),
        ("first FAT entry made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, True, number=2)], 1),
        ("a non-FAT entry made active beside a FAT one by an earlier table write of the commit",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, True, number=1), row(4096, 100, 0x06, number=2)], 1),
        ("a logical entry made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=5)],
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, True, number=5)], 1),
        ("two entries made active",
         [row(2048, 100, 0x83, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x83, True, number=1), row(4096, 100, 0x06, True, number=2)], 2),
        ("the first data entry made active where none is FAT",
         [row(2048, 100, 0x83, number=2), row(4096, 100, 0x82, number=1)],
         [row(2048, 100, 0x83, number=2), row(4096, 100, 0x82, True, number=1)], 1),
        ("activity changed where the view has an active entry",
         [row(2048, 100, 0x06, True, number=1), row(4096, 100, 0x06, number=2)],
         [row(2048, 100, 0x06, True, number=1), row(4096, 100, 0x06, True, number=2)], 1),
        ("an active entry cleared", [row(2048, 100, 0x06, True)], [row(2048, 100, 0x06)], 1),
        ("a primary hidden by clearing that keeps its type",
         [row(2048, 100, 0x00)], [row(2048, 100, 0x0B)], 1),
        ("a primary hidden by clearing, cleared on disk", [row(2048, 100, 0x00)], [row(2048, 100, 0x00)], 0),
        ("a primary hidden by type without a hidden form that keeps its type",
         [row(2048, 100, 0xBB)], [row(2048, 100, 0x83)], 1),
        ("type and active at once", [row(2048, 100, 0x06)], [row(2048, 100, 0x0E, True)], 1),
        ("a logical entry hidden by clearing is cleared on disk",
         [row(2048, 100, 0x00, number=5)], [row(2048, 100, 0x83, number=5)], 1),
    ]

    def test_cases(self):
        for name, view, disk, n in self.CASES:
            with self.subTest(name):
                self.assertEqual(len(J.compare_rows(view, disk)), n, J.compare_rows(view, disk))

    def test_a_logical_entry_of_type_0_as_sfdisk_lists_it(self):
        view = [row(2048, 100, 0x83, number=1), row(4096, 100, 0x00, number=5),
                row(8192, 100, 0x83, number=6), row(12288, 100, 0x0B, number=2)]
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


class FailedCommit(unittest.TestCase):
    """After a commit that failed, the view is judged for what it finished:
    the places the unfinished operations name are left out, the places
    their partitions had before the script too."""
    PLAN = ("op 1 context id=219 disk=1 begin=4096 size=20480 type=0x06\n"
            "op 2 context id=221 disk=1 begin=30000 size=10000 type=0x83\n"
            "op 3 delete id=223 disk=1 begin=45056 size=8192 type=0x0b\n")

    def test_unfinished_operations_and_their_places(self):
        ops = J.parse_plan(self.PLAN)
        parts0, _ = J.parse_dump(DUMP)
        # (progress steps, the unfinished operations' keywords and ids)
        cases = [([], [("context", "219"), ("context", "221"), ("delete", "223")]),
                 (["move/resize/convert"], [("context", "219"), ("context", "221"), ("delete", "223")]),
                 (["move/resize/convert", "move/resize/convert"], [("context", "221"), ("delete", "223")]),
                 (["move/resize/convert", "move/resize/convert", "delete"], [("delete", "223")])]
        for steps, left in cases:
            with self.subTest(steps=steps):
                self.assertEqual([(k, f["id"]) for k, f in J.unfinished_ops(ops, steps)], left)
        unfinished = J.unfinished_ops(ops, ["move/resize/convert", "move/resize/convert"])
        # 221's place in the plan and before the script; 223's.
        self.assertEqual(sorted(J.unfinished_places(unfinished, parts0)),
                         [(22528, 43008), (30000, 40000), (45056, 53248), (45056, 53248)])
        rows = [row(2048, 20480, 0x06), row(22528, 20480, 0x83), row(45056, 8192, 0x1B), row(60000, 10, 0x83)]
        self.assertEqual([r["start"] for r in J.outside(rows, J.unfinished_places(unfinished, parts0))],
                         [2048, 60000])


class SwapIdentity(unittest.TestCase):
    """swap_difference: (found label and UUID, origin, formatted, copied,
    relabelled, wrong)."""
    MADE = [("SWAPA", "u-a"), ("SWAPB", "u-b")]
    CASES = [
        ("moved or resized keeps both", ("SWAPA", "u-a"), ("SWAPA", "u-a"), False, False, False, False),
        ("moved, UUID lost", ("SWAPA", "u-new"), ("SWAPA", "u-a"), False, False, False, True),
        ("moved, label lost", ("", "u-a"), ("SWAPA", "u-a"), False, False, False, True),
        ("relabelled", ("NEW", "u-a"), ("SWAPA", "u-a"), False, False, True, False),
        ("relabelled, UUID lost", ("NEW", "u-x"), ("SWAPA", "u-a"), False, False, True, True),
        ("a copy takes a new UUID and keeps the label", ("SWAPA", "u-new"), None, False, True, False, False),
        ("a copy keeping the UUID", ("SWAPA", "u-a"), None, False, True, False, True),
        ("a copy losing the label", ("", "u-new"), None, False, True, False, True),
        ("a format's fresh UUID", ("", "u-new"), ("SWAPA", "u-a"), True, False, False, False),
        ("a format keeping the UUID", ("SWAPA", "u-a"), ("SWAPA", "u-a"), True, False, False, True),
        ("a new area with an old UUID", ("", "u-b"), None, False, False, False, True),
        ("a new area", ("", "u-new"), None, False, False, False, False),
    ]

    def test_cases(self):
        for name, found, origin, formatted, copied, relabelled, wrong in self.CASES:
            with self.subTest(name):
                got = J.swap_difference(found, origin, self.MADE, formatted, copied, relabelled)
                self.assertEqual(got is not None, wrong, got)

    def test_the_area_a_partition_holds(self):
        made = {63488: ("PART3", "u-3"), 2048: ("PART1", "u-1")}
        first = {"219": 2048, "223": 63488}
        plan = [("delete", {"id": "223", "begin": "63488"}), ("undelete", {"id": "222", "begin": "63488"}),
                ("context", {"id": "222", "begin": "6048"})]
        for pid, origin in [("219", ("PART1", "u-1")), ("222", ("PART3", "u-3")), ("230", None)]:
            with self.subTest(pid):
                self.assertEqual(J.swap_origin(pid, plan, first, made), origin)
        # An undeleted area moved on keeps its identity: not a new area.
        found = ("PART3", "u-3")
        self.assertIsNone(J.swap_difference(found, J.swap_origin("222", plan, first, made), list(made.values()),
                                            False, False, False))
        self.assertIsNotNone(J.swap_difference(found, None, list(made.values()), False, False, False))
        # A partition of the disk as made, undeleted in another one's place,
        # holds the area found there.
        undeleted = [("delete", {"id": "223", "begin": "63488"}), ("undelete", {"id": "219", "begin": "63488"})]
        self.assertEqual(J.swap_origin("219", undeleted, first, made), ("PART3", "u-3"))

    def test_a_copy_create_makes_a_new_area(self):
        # A copy_create formats a partition shaped like its source: the area
        # is new, its label free, as a format's; a copy carries it over.
        for kinds, made_as in [({"copy_create"}, (True, False)), ({"copy_create", "context"}, (True, False)),
                               ({"copy"}, (False, True)), ({"copy", "format"}, (True, True)),
                               ({"context"}, (False, False)), (set(), (False, False))]:
            with self.subTest(sorted(kinds)):
                self.assertEqual(J.swap_made_as(kinds), made_as)
        formatted, copied = J.swap_made_as({"copy_create"})
        self.assertIsNone(J.swap_difference(("", "u-new"), None, self.MADE, formatted, copied, False))


class Trees(unittest.TestCase):
    def test_a_tree_fills_its_room_from_its_seed(self):
        room = 8 << 20
        dirs, files = partition_tree.plan_tree("s/PART1", room)
        self.assertEqual((dirs, files), partition_tree.plan_tree("s/PART1", room))
        self.assertNotEqual(files, partition_tree.plan_tree("s/PART2", room)[1])
        used = sum(size for _, size in files)
        self.assertTrue(room - partition_tree.MAX_FILE <= used <= room, used)
        sizes = [size for _, size in files]
        self.assertIn(0, sizes)
        self.assertTrue(max(sizes) > 100 * 1024 and max(sizes) <= partition_tree.MAX_FILE)
        self.assertTrue(any(d.count("/") >= 1 for d in dirs), dirs)
        # Every file's directory is one of the tree's; flat, none.
        self.assertTrue(all(p.rpartition("/")[0] in set(dirs) | {""} for p, _ in files))
        self.assertTrue(all("/" not in p for p, _ in partition_tree.plan_tree("s/PART1", room, True)[1]))

    def test_each_difference_is_named(self):
        d = tempfile.mkdtemp(prefix="partition-tree-")
        try:
            partition_tree.write_tree(d, "t", 2 << 20)
            files, dirs = partition_tree.read_tree(d)
            self.assertEqual(partition_tree.tree_differences("t", 2 << 20, False, files, dirs), [])
            path = max(files, key=lambda p: len(files[p]))
            cases = [("changed", dict(files, **{path: files[path][:-1] + b"x"}), dirs),
                     ("is gone", {p: b for p, b in files.items() if p != path}, dirs),
                     ("was not written", dict(files, EXTRA=b""), dirs),
                     ("directory", files, dirs | {"NEWDIR"})]
            for words, f, ds in cases:
                with self.subTest(words):
                    got = partition_tree.tree_differences("t", 2 << 20, False, f, ds)
                    self.assertEqual(len(got), 1, got)
                    self.assertIn(words, got[0])
        finally:
            shutil.rmtree(d)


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
                    self.assertEqual(reason, J.FATS_ALLOWANCE)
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
        # Two contexts in a row on one partition: a resize then fs none, a
        # format none then a move.
        two = r"id (\d+)\ncontext\n%s\n(flush\n)?id \1\ncontext\n%s\n"
        self.assertRegex(text, two % (r"size \d+", "fs none"))
        self.assertRegex(text, two % ("format none", r"begin \d+"))
        # A begin drawn at another partition's place: its begin and end.
        parts = [{"id": "219", "begin": "2048", "size": "40960"}, {"id": "221", "begin": "50000", "size": "8192"}]
        t = partition_scripts.Target(262144, parts, [(1, 2047)], [])
        self.assertTrue({50000, 58192} <= set(partition_scripts._limits(t, parts[0])))
        self.assertTrue({2048, 43008} <= set(partition_scripts._limits(t, parts[1])))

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
        # tree reads back file by file.
        disk = partition_disks.Disk(128 * partition_disks.MIB, "mib")
        disk.seed_text = "every kind"
        begin = partition_disks.MIB
        for kind in partition_disks.KINDS:
            size = partition_disks.KIND_MIB[kind][0] * partition_disks.MIB
            disk.volumes.append(partition_disks.Volume("K" + kind.upper(), begin, size, kind, entry=False))
            begin += size + partition_disks.MIB
        d = tempfile.mkdtemp(prefix="partition-disks-")
        env = dict(os.environ, REISERFS_FIXTURE=os.path.join(TOOLS, "reiserfs-fixture"),
                   PARTITION_TREE=partition_campaign.TREE_WRITER)
        try:
            p = subprocess.run(["sh", "-c", disk.build_script()], cwd=d, env=env, capture_output=True, text=True,
                               timeout=300)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            os.environ["REISERFS_FIXTURE"] = env["REISERFS_FIXTURE"]
            expected = partition_campaign.made_contents(disk, os.path.join(d, "d.img"), d)
            self.assertTrue(all(expected.values()), expected.keys())
            for v in disk.volumes:
                if v.kind not in ("swap", "reiserfs"):
                    self.assertGreater(len(partition_tree.plan_tree(*disk.tree(v))[1]), 3, v.kind)
            blkid_kind = {"fat12": "vfat", "fat16": "vfat", "fat32": "vfat"}
            for v in disk.volumes:
                with self.subTest(v.kind):
                    got = partition_campaign.volume_verdict(os.path.join(d, "d.img"), v.begin, v.size, d, expected)
                    self.assertEqual((got.kind, got.label, got.own_label, got.wrong),
                                     (blkid_kind.get(v.kind, v.kind), v.name, v.name.encode(), None))
            # A volume whose tree differs from the one it was made with is
            # caught, file by file (a tree of half the room is a share of
            # the whole one: the files after it were not written); on
            # ReiserFS by its listing.
            for kind in ("fat16", "ext2", "ntfs", "reiserfs"):
                with self.subTest("a differing tree", kind=kind):
                    v = disk.volumes[partition_disks.KINDS.index(kind)]
                    seed, room, flat = disk.tree(v)
                    other = dict(expected, **{v.name: b"other" if kind == "reiserfs" else (seed, room // 2, flat)})
                    got = partition_campaign.volume_verdict(os.path.join(d, "d.img"), v.begin, v.size, d, other)
                    self.assertIn("listing changed" if kind == "reiserfs" else "was not written", got.wrong or "")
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
def of_type(t):
    return [e for e in entries() if e["type"] == t][0]
def write(at, data):
    with open(image, "r+b") as f:
        f.seek(at)
        f.write(data)
if mode == "fail" and "--plan" in args:
    # A move of the first partition, listed and then failed by the engine.
    e = sorted(entries(), key=lambda e: e["start"])[0]
    print("op 1 context id=219 disk=1 begin=%d size=%d type=0x%s" % (e["start"] + 2048, e["size"], e["type"]))
if commit:
    first = [e for e in entries() if e["type"] not in ("5", "f")][0]
    if mode == "fail":
        print("progress [1/1] move/resize/convert: 0%", file=sys.stderr)
        print("engine: the volume could not be read", file=sys.stderr)
        print("error 5 at line %d: commit: the operation failed" % len(lines), file=sys.stderr)
    if mode == "active":
        write(446, b"\x80")
    if mode == "ambivalent":
        # An ext2 superblock laid into the FAT volume: blkid finds both.
        with open(image, "rb") as f:
            f.seek(int(of_type("83")["start"]) * 512 + 1024)
            block = f.read(1024)
        write(int(of_type("1")["start"]) * 512 + 1024, block)
    if mode == "swap-uuid":
        write(int(of_type("82")["start"]) * 512 + 1036, bytes(range(16)))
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
sys.exit(1 if mode == "sticky" or (mode == "fail" and commit) else 0)
'''


class Verdicts(unittest.TestCase):
    # A disk of NTFS, FAT12, ext2 and swap partitions.
    SEED = 10
    EXPECTED = [("sound", None), ("crash", "crash"), ("asan", "sanitizer"),
                ("overwrite", "untouched-partition-changed"), ("stale", "commit-error-after-writing"),
                ("progress", "progress-differs-from-plan"), ("overlap", "parted-refuses"),
                ("sticky", "refused-parameter-changes-result"), ("shrink", "fs-damaged"),
                ("fail", "commit-fails-listed-operation"), ("active", "disk-differs-from-dump"),
                ("ambivalent", "blkid-ambivalent"), ("swap-uuid", "swap-identity-differs")]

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
                            "--seed", str(self.SEED), "--count", "1", "--out", out],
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
