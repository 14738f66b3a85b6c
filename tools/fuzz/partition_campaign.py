#!/usr/bin/env python3
"""Campaign of random scripts over the partition model.

Each script gets a copy of a random MBR disk (partition_disks.py; DISK_SHARE
scripts in a row share a disk, each on a copy of its own) and one to six
random commands (partition_scripts.py), run as a user runs them:

  dactl --disk d.img --keep-going --plan --dump SCRIPT         the live view
  dactl --disk c.img --keep-going --plan SCRIPT+commit         on a copy

and is judged (partition_judge.py) by the outside tools and the model's own
dump:

  sanitizer, crash, hang      a report of a sanitizer, a signal, a timeout;
  dry-run-wrote               the run without `commit` changed the disk;
  commit-error-after-writing  the commit reported an error that names no
                              failed operation, and the disk changed;
  disk-differs-from-dump      the disk after the commit (sfdisk, and a fresh
                              dump) is not the view before it: place,
                              number, type, active flag and hidden state
                              alike (after a failed commit, for what it
                              finished);
  commit-fails-listed-operation
                              the commit failed an operation the view
                              listed, on a disk whose table the model read
                              and whose volumes that operation names pass
                              their checkers as made;
  progress-differs-from-plan  the commit's steps are not the listed ones;
  untouched-partition-lost, untouched-partition-changed
                              a partition that no listed operation names
                              lost its place, or its bytes;
  refused-parameter-changes-result
                              the script without a line that dactl refused
                              gives another view or another disk (RERUNS
                              refused lines a script, each taken out in a
                              run of its own);
  parted-refuses, sfdisk-refuses, primary-inside-extended
                              the table after the commit;
  fs-damaged                  a file system after the commit fails its
                              checker (but where ALLOWANCES name a layout
                              it cannot read), or a volume the script did
                              not make anew differs from the tree it was
                              made with, file by file;
  blkid-ambivalent            blkid -p names more than one kind in a
                              partition;
  swap-identity-differs       a swap area moved, resized or untouched lost
                              its UUID or label, a copy kept the UUID or
                              took another label, a formatted or new area
                              (a copy_create's among them) kept an old
                              UUID, or two areas share one;
  label-not-as-given          a volume a listed `label` names reads back,
                              by its kind's own tool, a label the script
                              did not give;
  model-misreads-disk         the first dump is not the table sfdisk reads.

A script with findings leaves its reproducer in --out/seed-S-script-I/: the
disk's shell script (make-disk.sh) and its table as sfdisk reads it
(disk.sfdisk), the dactl script (script.txt), how to run them (run.sh), and
what was found with the runs' outputs (findings.txt). The table by class goes
to standard output.

  partition_campaign.py --tools DIR [--seed N] [--first I] [--count N | --only I]
                        [--jobs N] [--timeout S] [--out DIR]

(--first: the scripts I to I+N-1 of the seed, a share of a longer run.)

Deterministic for a seed: script I of seed S is the same disk and script on
every run. Exit status: 0 no finding, 1 findings, 2 usage, a missing tool or
a fault of the campaign itself (its traceback is printed).
"""
import argparse
import concurrent.futures
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from campaign import run, sanitizer_env  # noqa: E402
import partition_disks  # noqa: E402
import partition_judge as J  # noqa: E402
import partition_scripts  # noqa: E402
import partition_tree  # noqa: E402

TREE_WRITER = os.path.abspath(partition_tree.__file__)

SECTOR = 512
BLOCK = 1 << 16
CLASSES = ["sanitizer", "crash", "hang", "dry-run-wrote", "commit-error-after-writing", "disk-differs-from-dump",
           "commit-fails-listed-operation", "progress-differs-from-plan", "untouched-partition-lost", "untouched-partition-changed",
           "refused-parameter-changes-result",
           "parted-refuses", "sfdisk-refuses", "primary-inside-extended", "fs-damaged", "label-not-as-given",
           "blkid-ambivalent", "swap-identity-differs", "model-misreads-disk"]
RERUNS = 1  # refused lines taken out one at a time, at most
# Scripts run on copies of one disk (its share): making a disk and filling
# its volumes costs more than a script.
DISK_SHARE = 10


# ---------------------------------------------------------------- image bytes

def data_blocks(path, begin=0, count=None):
    """(offset from begin, bytes) of the blocks of a sector range that hold
    anything but zeros, in blocks at fixed offsets from begin, so that two
    images with the same bytes give the same blocks whatever their holes."""
    size = os.path.getsize(path)
    start = begin * SECTOR
    end = size if count is None else min(size, start + count * SECTOR)
    with open(path, "rb") as f:
        fd = f.fileno()
        pos = start
        while pos < end:
            try:
                data = os.lseek(fd, pos, os.SEEK_DATA)
            except OSError:
                return
            if data >= end:
                return
            at = max(pos, data - (data - start) % BLOCK)
            hole = os.lseek(fd, data, os.SEEK_HOLE)
            stop = min(end, hole + (-(hole - start)) % BLOCK)
            f.seek(at)
            while at < stop:
                chunk = f.read(min(BLOCK - (at - start) % BLOCK, stop - at))
                if not chunk:
                    return
                if chunk.count(0) != len(chunk):
                    yield at - start, chunk
                at += len(chunk)
            pos = stop


def digest(path, begin=0, count=None):
    h = hashlib.sha256()
    for at, chunk in data_blocks(path, begin, count):
        h.update(b"%d:" % at)
        h.update(chunk.rstrip(b"\0"))
    return h.hexdigest()


def cut(path, begin, count, out):
    """The sectors of a range as an image of their own."""
    with open(out, "wb") as f:
        for at, chunk in data_blocks(path, begin, count):
            f.seek(at)
            f.write(chunk)
        f.truncate(count * SECTOR)


# ---------------------------------------------------------------- runs

class Run:
    def __init__(self, status, out, err, timed_out):
        self.status, self.out, self.err, self.timed_out = status, out, err, timed_out


def tool(argv, timeout, cwd=None):
    env = sanitizer_env()
    # The model's disk speed measurement, shortened as the tests shorten it.
    env.setdefault("DA_SPEED_TEST_MS", "20")
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                         env=env, cwd=cwd, start_new_session=True)
    try:
        out, err = p.communicate(timeout=timeout)
        return Run(p.returncode, out.decode(errors="replace"), err.decode(errors="replace"), False)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, 9)
        out, err = p.communicate()
        return Run(None, out.decode(errors="replace"), err.decode(errors="replace"), True)


class Case:
    """One script: its findings by class, with details."""

    def __init__(self, index):
        self.index = index
        self.findings = {}
        self.skipped = ""
        self.refused = 0
        self.broken = False
        self.disk = None
        self.layout = ""  # sfdisk -d of the disk as made
        self.lines = []
        self.record = []  # (title, text) of the runs, for the reproducer
        self.allowed = set()  # the judge's allowances this script needed

    def add(self, cls, detail):
        self.findings.setdefault(cls, []).append(detail)


def check_run(case, r, what):
    """Sanitizer reports, signals and hangs of a dactl run; False when the
    run gave nothing to judge."""
    text = r.out + r.err
    if r.timed_out:
        case.add("hang", what)
        return False
    if "Sanitizer" in text or "runtime error:" in text:
        case.add("sanitizer", what + "\n" + text[-3000:])
        return False
    if r.status not in (0, 1):
        case.add("crash", "%s -> %s\n%s" % (what, r.status, text[-3000:]))
        return False
    return True


class Outcome:
    """What one script did: the dry run's view and plan, the commit run's
    plan, progress and errors, and the disk after it."""
    dry = commit = after = None
    table = None


def script_text(lines, commit):
    return "\n".join(lines + (["commit"] if commit else [])) + "\n"


def play(case, a, work, lines, name, fresh_dump=True):
    """The script on d.img (without commit) and on a copy (with it); with
    fresh_dump, the copy's dump after the commit."""
    dactl = os.path.join(a.tools, "dactl")
    o = Outcome()
    dry_path = os.path.join(work, name + "-dry.txt")
    with open(dry_path, "w") as f:
        f.write(script_text(lines, False))
    o.dry = tool([dactl, "--disk", "d.img", "--keep-going", "--plan", "--dump", dry_path], a.timeout, work)
    if not check_run(case, o.dry, "dry run of " + name):
        return None
    path = os.path.join(work, name + ".txt")
    with open(path, "w") as f:
        f.write(script_text(lines, True))
    o.image = os.path.join(work, name + ".img")
    subprocess.run(["cp", "--sparse=always", os.path.join(work, "d.img"), o.image], check=True)
    o.commit = tool([dactl, "--disk", o.image, "--keep-going", "--plan", path], a.timeout, work)
    if not check_run(case, o.commit, "commit run of " + name):
        return None
    if fresh_dump:
        o.after = tool([dactl, "--disk", o.image, "--dump", "--quiet"], a.timeout, work)
        if not check_run(case, o.after, "dump after the commit of " + name):
            return None
    o.table = table_entries(o.image)
    return o


def table_entries(image):
    """sfdisk's entries of the disk's table; none where it finds no table."""
    p = subprocess.run(["sfdisk", "-J", image], capture_output=True, text=True, timeout=60)
    return J.parse_sfdisk(p.stdout) if p.returncode == 0 and "{" in p.stdout else []


def table_readers(image):
    """(parted's verdict, sfdisk's verdict): None when it reads the table,
    else its words."""
    status, out, _ = run(["parted", "-s", image, "unit", "s", "print"], timeout=60)
    said = [l for l in out.splitlines() if l.startswith(("Error", "Warning"))] or ["status %s" % status]
    parted = None if status == 0 else said[0]
    status, out, _ = run(["sfdisk", "-V", image], timeout=60)
    sfdisk = None if status == 0 else out.strip().replace("\n", "; ")
    return parted, sfdisk


# ---------------------------------------------------------------- file systems

# Each kind blkid names: its checker and the reader of its label, each given
# the volume's image; swap has no checker but blkid's reading of its header.
VOLUME_TOOLS = {
    "vfat": (lambda vol: ["fsck.fat", "-n", vol], lambda vol: ["fatlabel", vol]),
    "ext2": (lambda vol: ["e2fsck", "-fn", vol], lambda vol: ["e2label", vol]),
    "ntfs": (lambda vol: ["ntfsfix", "-n", vol], lambda vol: ["ntfslabel", vol]),
    "reiserfs": (lambda vol: ["reiserfsck", "--check", "-y", "-q", vol], lambda vol: ["debugreiserfs", vol]),
    "swap": (None, lambda vol: ["swaplabel", vol]),
}
VOLUME_TOOLS["ext3"] = VOLUME_TOOLS["ext4"] = VOLUME_TOOLS["ext2"]
# What a volume's tree is judged by: the files read back, for the kinds
# filled with a tree of partition_tree.py; the fixture tool's listing of
# its tree (each file's digest among it) on ReiserFS.
LISTING_KINDS = {"reiserfs"}


def _output(argv):
    p = subprocess.run(argv, capture_output=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"), timeout=120)
    return p.stdout


def read_files(kind, vol, out):
    """(files, dirs) of a volume's tree, copied out into the directory out
    by the kind's own tools."""
    os.makedirs(out)
    if kind == "vfat":
        _output(["mcopy", "-s", "-n", "-i", vol, "::*", out + "/"])
    elif kind in ("ext2", "ext3", "ext4"):
        _output(["debugfs", "-R", "rdump / " + out, vol])
        shutil.rmtree(os.path.join(out, "lost+found"), ignore_errors=True)
    elif kind == "ntfs":
        for name in _output(["ntfsls", vol]).decode(errors="replace").splitlines():
            with open(os.path.join(out, name), "wb") as f:
                f.write(_output(["ntfscat", vol, name]))
    return partition_tree.read_tree(out)


def listing(vol):
    return _output([os.environ["REISERFS_FIXTURE"], "manifest", vol])


# The label of a FAT volume that fatlabel does not read (the allowance of
# its FAT count): mtools prints it padded to eleven bytes after these words.
MTOOLS_LABEL = b" Volume label is "


def read_label(kind, vol, allowed=None):
    """The label as the kind's own tool prints it: alone, or on the line
    that starts "LABEL: " among the others. A FAT volume whose checker is
    left out under the fats allowance has it read by mtools instead."""
    if kind == "vfat" and allowed == J.FATS_ALLOWANCE:
        out = _output(["mlabel", "-s", "-i", vol, "::"])
        return out[len(MTOOLS_LABEL):].rstrip(b"\n ") if out.startswith(MTOOLS_LABEL) else b""
    out = _output(VOLUME_TOOLS[kind][1](vol))
    for line in out.split(b"\n"):
        if line.startswith(b"LABEL: "):
            return line[len(b"LABEL: "):]
    return out.rstrip(b"\n")


class Volume:
    """What the judge read of the file system in a sector range."""
    kind = label = uuid = ""  # blkid's
    own_label = b""  # the kind's own tool's
    wrong = None  # what is wrong, or None
    allowed = None  # the allowance a check was left out under
    ambivalent = None  # blkid's words where it names more than one kind


def content_differences(kind, vol, want, scratch):
    """What differs between a volume's tree and the tree it was made with
    (want: a listing's bytes, or the tree's (seed, bytes, flat))."""
    if kind in LISTING_KINDS:
        return [] if listing(vol) == want else ["its tree's listing changed"]
    out = vol + ".files"
    try:
        files, dirs = read_files(kind, vol, out)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    return partition_tree.tree_differences(*want, files, dirs)


def volume_verdict(image, begin, size, scratch, expected):
    """The file system in a sector range, judged by its checker and its
    files. expected maps labels to the trees the volumes were made with."""
    v = Volume()
    vol = os.path.join(scratch, "vol-%d.img" % begin)
    cut(image, begin, size, vol)
    try:
        status, out, _ = run(["blkid", "-p", "-o", "export", vol], timeout=60)
        if status == 8 or "ambivalent" in out:
            v.ambivalent = " / ".join(out.strip().splitlines()) or "exit 8"
        info = dict(l.split("=", 1) for l in out.splitlines() if "=" in l) if status == 0 else {}
        v.kind, v.label, v.uuid = info.get("TYPE", ""), info.get("LABEL", ""), info.get("UUID", "")
        if v.kind not in VOLUME_TOOLS:
            return v
        check = VOLUME_TOOLS[v.kind][0]
        with open(vol, "rb") as f:
            v.allowed = J.checker_allowance(v.kind, f.read(512))
        where = "%s volume %r at %d+%d" % (v.kind, v.label, begin, size)
        if check and not v.allowed:
            status, out, timed_out = run(check(vol), timeout=120)
            if status != 0 or timed_out:
                v.wrong = "%s: %s fails: %s" % (where, check(vol)[0], " / ".join(out.strip().splitlines()[-6:]))
                return v
        v.own_label = read_label(v.kind, vol, v.allowed)
        if v.kind != "swap" and v.label in expected:
            diffs = content_differences(v.kind, vol, expected[v.label], scratch)
            if diffs:
                v.wrong = "%s: %s" % (where, "; ".join(diffs))
        return v
    finally:
        if os.path.exists(vol):
            os.remove(vol)


def made_contents(disk, image, work):
    """The tree each volume of the disk was made with, by its label: the
    tree's (seed, bytes, flat), or on ReiserFS the fixture tool's listing
    of the volume as made."""
    expected = {}
    for v in disk.volumes:
        if v.kind == "swap":
            continue
        if v.kind != "reiserfs":
            expected[v.name] = disk.tree(v)
            continue
        vol = os.path.join(work, "made-%d.img" % v.begin)
        cut(image, v.begin, v.size, vol)
        expected[v.name] = listing(vol)
        os.remove(vol)
    return expected


def judge_volumes(case, made, o, work, lines, parts0):
    """Every partition after the commit: blkid names one kind in it; a
    volume the script did not make anew passes its checker and holds its
    tree; a relabelled one reads the label given; a swap area keeps or
    renews its UUID and label as its operations ask."""
    disk, expected = made.disk, made.expected
    originals = {v.name: v for v in disk.volumes}
    # A volume made anew (a format, a new partition) holds no tree of the
    # disk's, whatever label it was given.
    plan = J.parse_plan(o.commit.out)
    fresh = [(int(f["begin"]), int(f["begin"]) + int(f["size"])) for k, f in plan if k in ("format", "create")]
    # An undelete that recognised no file system restores the sectors as
    # they are (type 0xbb): it claims no volume there, and what lies there
    # may be the remains of one that a listed operation wrote over.
    found_none = [f for k, f in plan if k == "undelete" and f["type"] == "0xbb"]
    unclaimed = {(int(f["begin"]), int(f["size"])) for f in found_none}
    # A later operation on that partition that leaves it so (a resize of its
    # raw sectors) claims no volume either.
    ids = {f["id"] for f in found_none}
    view, _ = J.parse_dump(o.dry.out)
    unclaimed |= {(int(p["begin"]), int(p["size"])) for p in view
                  if p["id"] in ids and p["type"] == "0xbb" and p["fs"] == "0"}
    relabelled = J.relabelled_places(plan, view)
    refused = {line for _, line in J.parse_errors(o.commit.err)}
    given = J.given_labels(lines, refused)
    swaps = []
    for e in J.table_rows(o.table):
        if (e["start"], e["size"]) in unclaimed:
            continue
        made_anew = any(b < e["start"] + e["size"] and e["start"] < end for b, end in fresh)
        v = volume_verdict(o.image, e["start"], e["size"], work, {} if made_anew else expected)
        if v.allowed:
            case.allowed.add(v.allowed)
        place = "partition at %d+%d" % (e["start"], e["size"])
        if v.ambivalent:
            case.add("blkid-ambivalent", "%s: blkid -p: %s" % (place, v.ambivalent))
        if v.kind == "swap":
            swaps.append((e, v))
        if (e["start"], e["size"]) in relabelled and v.kind in VOLUME_TOOLS and \
                not J.label_as_given(v.own_label, given, v.kind):
            case.add("label-not-as-given", "%s volume at %d+%d: its label reads %r, the script gave %s" %
                     (v.kind, e["start"], e["size"], v.own_label, sorted(given)))
        if not v.wrong:
            continue
        # A volume that failed before the script is the fixture's fault.
        before = originals.get(v.label)
        if before and volume_verdict(made.image, before.begin, before.size, work, expected).wrong:
            case.skipped = "the fixture's volume %s fails its checker" % v.label
            continue
        case.add("fs-damaged", v.wrong)
    judge_swaps(case, made, plan, view, parts0, relabelled, swaps)


def judge_swaps(case, made, plan, view, parts0, relabelled, swaps):
    """Each swap area by its UUID and label against the area it came from."""
    areas = made.disk.swap_areas()
    by_place = {v.begin: (v.name, uuid) for v, uuid in areas}
    first = {p["id"]: int(p["begin"]) for p in parts0}
    view_at = {int(p["begin"]): p for p in view}
    made_ids = [(label, uuid) for (label, uuid) in by_place.values()]
    seen = {}
    for e, v in swaps:
        p = view_at.get(e["start"])
        pid = p["id"] if p else None
        kinds = {k for k, f in plan if f["id"] == pid}
        origin = J.swap_origin(pid, plan, first, by_place)
        formatted, copied = J.swap_made_as(kinds)
        wrong = J.swap_difference((v.label, v.uuid), origin, made_ids, formatted, copied,
                                  (e["start"], e["size"]) in relabelled)
        if v.uuid in seen:
            wrong = "its UUID %s is also the area's at %d" % (v.uuid, seen[v.uuid])
        seen[v.uuid] = e["start"]
        if wrong:
            case.add("swap-identity-differs", "swap area at %d+%d (label %r, UUID %s): %s" %
                     (e["start"], e["size"], v.label, v.uuid, wrong))


# ---------------------------------------------------------------- one script

def commit_line(lines):
    return len(lines) + 1


def judge_script(a, index):
    try:
        return judge_case(a, index)
    except Exception:  # a fault of the campaign itself: reported, never a finding
        case = Case(index)
        case.skipped = "the campaign failed: " + traceback.format_exc()
        case.broken = True
        return case


class MadeDisk:
    """A disk as made, shared by the scripts of its share (DISK_SHARE), who
    each run on a copy: its image, its table as sfdisk writes it, its
    digest, the trees its volumes were made with and the model's first dump
    of it (whether that dump wrote to it); skipped where it could not be
    made or the tools refuse it."""
    disk = image = first = None
    layout = hash = skipped = ""
    expected = {}
    first_wrote = False


def make_disk(a, share):
    made = MadeDisk()
    rng = random.Random("%d/disk/%d" % (a.seed, share))
    while made.disk is None:
        made.disk = partition_disks.random_disk(rng, "seed %d disk %d" % (a.seed, share))
    where = os.path.join(a.work, "disk-%d" % share)
    os.makedirs(where)
    status, out, _ = run(["sh", "-c", made.disk.build_script()], timeout=600, cwd=where)
    made.image = os.path.join(where, "d.img")
    if status != 0:
        made.skipped = "the disk could not be made: " + out[-500:]
        return made
    made.layout = run(["sfdisk", "-d", "d.img"], timeout=60, cwd=where)[1]
    parted, sfdisk = table_readers(made.image)
    if parted or sfdisk:
        made.skipped = "the tools refuse the made disk: %s %s" % (parted, sfdisk)
        return made
    made.hash = digest(made.image)
    made.expected = made_contents(made.disk, made.image, where)
    made.first = tool([os.path.join(a.tools, "dactl"), "--disk", "d.img", "--dump", "--quiet"], a.timeout, where)
    if digest(made.image) != made.hash:
        made.first_wrote = True
        made.hash = digest(made.image)
    return made


def in_turns(indexes, jobs):
    """The scripts in the order the workers take them: the shares of a group
    of as many shares as workers take turns, one script each, so that the
    workers make their disks side by side instead of waiting for one, and no
    more than two groups' disks lie made at a time."""
    def turn(i):
        share = i // DISK_SHARE
        return (share // max(1, jobs), i % DISK_SHARE, share)
    return sorted(indexes, key=turn)


class Disks:
    """The disks of a run, each made once for the scripts of its share and
    removed after the last of them."""

    def __init__(self, a, indexes):
        self.a = a
        self.lock = threading.Lock()
        self.made = {}
        self.locks = {}
        self.users = {}
        for i in indexes:
            self.users[i // DISK_SHARE] = self.users.get(i // DISK_SHARE, 0) + 1

    def get(self, index):
        share = index // DISK_SHARE
        with self.lock:
            lock = self.locks.setdefault(share, threading.Lock())
        with lock:
            if share not in self.made:
                self.made[share] = make_disk(self.a, share)
            return self.made[share]

    def done(self, index):
        share = index // DISK_SHARE
        with self.lock:
            self.users[share] -= 1
            last = self.users[share] == 0
            made = self.made.pop(share, None) if last else None
        if made and made.image:
            shutil.rmtree(os.path.dirname(made.image), ignore_errors=True)


def judge_case(a, index):
    case = Case(index)
    rng = random.Random("%d/%d" % (a.seed, index))
    work = tempfile.mkdtemp(prefix="script-%d-" % index, dir=a.work)
    try:
        made = a.disks.get(index)
        case.disk, case.layout = made.disk, made.layout
        if made.skipped:
            case.skipped = made.skipped
            return case
        image = os.path.join(work, "d.img")
        subprocess.run(["cp", "--sparse=always", made.image, image], check=True)
        first = made.first
        if not check_run(case, first, "first dump"):
            return case
        if made.first_wrote:
            case.add("dry-run-wrote", "the first dump changed d.img")
        parts0, free0 = J.parse_dump(first.out)
        table0 = table_entries(image)
        diffs = J.compare_rows(J.as_sfdisk_lists(J.view_rows(parts0), J.table_rows(table0)), J.table_rows(table0))
        if diffs:
            case.add("model-misreads-disk", "; ".join(diffs))

        target = partition_scripts.Target(made.disk.sectors, parts0, free0, [v.begin for v in made.disk.deleted()])
        lines = partition_scripts.random_script(rng, target, a.keywords)
        case.lines = lines
        o = play(case, a, work, lines, "script")
        if o is None:
            return case
        case.record = [("the first dump", first.out), ("the dry run's output", o.dry.out + o.dry.err),
                       ("the commit run's output", o.commit.out + o.commit.err),
                       ("the dump after the commit", o.after.out),
                       ("sfdisk -d after the commit",
                        run(["sfdisk", "-d", os.path.basename(o.image)], timeout=60, cwd=work)[1])]
        if digest(image) != made.hash:
            case.add("dry-run-wrote", "the run without commit changed d.img")
        judge_commit(case, o, lines, made, parts0, work)
        judge_places(case, o, parts0, made)
        judge_tables(case, o)
        judge_volumes(case, made, o, work, lines, parts0)
        judge_refusals(case, a, work, lines, o, rng)
        return case
    finally:
        shutil.rmtree(work, ignore_errors=True)
        a.disks.done(index)


def judge_commit(case, o, lines, made, parts0, work):
    """The commit against the view before it. A commit that fails an
    operation the view listed is a finding of its own on a sound disk (the
    model read its table and the operation's volumes pass their checkers
    as made); the disk is then still the view for what the commit finished,
    left out the places the unfinished operations name, and the numbers,
    which an unfinished create or delete shifts."""
    ops = J.parse_plan(o.commit.out)
    errors = [e for e in J.parse_errors(o.commit.err) if e[1] == commit_line(lines)]
    engine_failed = "\nengine: " in "\n" + o.commit.err
    if errors and not engine_failed and digest(o.image) != made.hash:
        case.add("commit-error-after-writing", "error %d at the commit, after it wrote (plan: %s)" %
                 (errors[0][0], ", ".join(k for k, _ in ops) or "nothing"))
    steps = J.progress_steps(o.commit.err)
    planned = J.planned_steps(ops)
    failed = bool(ops) and (engine_failed or bool(errors))
    if steps != planned and not (failed and planned[:len(steps)] == steps):
        case.add("progress-differs-from-plan", "progress %s, plan %s" % (steps, planned))
    leave = []
    view_rows = J.view_rows(J.parse_dump(o.dry.out)[0])
    after_rows = J.view_rows(J.parse_dump(o.after.out)[0])
    if failed:
        unfinished = J.unfinished_ops(ops, steps)
        if sound_for(case, unfinished[:1], made, parts0, work):
            said = [l for l in o.commit.err.splitlines()
                    if l.startswith("engine: ") or l.startswith("error %d at line %d:" % (errors[0] if errors else (0, 0)))]
            at = len(ops) - len(unfinished)
            case.add("commit-fails-listed-operation", "operation %d of %d (%s of partition %s at %s+%s): %s" %
                     (at + 1, len(ops), unfinished[0][0], unfinished[0][1]["id"], unfinished[0][1]["begin"],
                      unfinished[0][1]["size"], " / ".join(said[-3:])))
        leave = J.unfinished_places(unfinished, parts0)
        view_rows = J.outside(view_rows, leave)
        after_rows = J.outside(after_rows, leave)
    listed = J.outside(J.table_rows(o.table), leave)
    as_listed = J.as_sfdisk_lists(view_rows, listed)
    if failed:
        as_listed, view_rows = ([dict(r, number=0) for r in rows] for rows in (as_listed, view_rows))
    diffs = J.compare_rows(as_listed, listed)
    diffs += ["fresh dump: " + d for d in J.compare_rows(view_rows, after_rows)]
    if diffs:
        case.add("disk-differs-from-dump", "; ".join(diffs))


def sound_for(case, ops, made, parts0, work):
    """Whether the disk is sound for the operations: the model read its
    table, and each volume they name passes its checker as made."""
    if "model-misreads-disk" in case.findings:
        return False
    ids = {f["id"] for _, f in ops}
    for p in parts0:
        if p["id"] in ids and volume_verdict(made.image, int(p["begin"]), int(p["size"]), work,
                                             made.expected).wrong:
            return False
    return True


def judge_places(case, o, parts0, made):
    ops = J.parse_plan(o.commit.out)
    rows = {(e["start"], e["size"]) for e in J.table_rows(o.table)}
    for p in parts0:
        if J.named_by_plan(p, ops):
            continue
        b, s = int(p["begin"]), int(p["size"])
        if (b, s) not in rows:
            case.add("untouched-partition-lost", "partition %s (%d+%d, number %s) is no longer on the disk" %
                     (p["id"], b, s, p["number"]))
        elif digest(o.image, b, s) != digest(made.image, b, s):
            case.add("untouched-partition-changed", "partition %s (%d+%d, number %s): its sectors changed" %
                     (p["id"], b, s, p["number"]))


def judge_tables(case, o):
    parted, sfdisk = table_readers(o.image)
    # A cleared disk whose view holds no partition has no table to read.
    cleared = any(k == "clear_disk" for k, _ in J.parse_plan(o.commit.out)) and not J.parse_dump(o.dry.out)[0]
    if parted and cleared and "unrecognised disk label" in parted:
        parted = None
    if parted:
        case.add("parted-refuses", parted)
    if sfdisk:
        case.add("sfdisk-refuses", sfdisk)
    inside = J.primaries_inside_extended(o.table)
    if inside:
        case.add("primary-inside-extended", "; ".join(inside))


def judge_refusals(case, a, work, lines, o, rng):
    refused = sorted({line for _, line in J.parse_errors(o.dry.err) if line <= len(lines)})
    case.refused = len(refused)
    for line in sorted(rng.sample(refused, min(RERUNS, len(refused)))):
        fewer = lines[:line - 1] + lines[line:]
        name = "without-%d" % line
        r = play(case, a, work, fewer, name, fresh_dump=False)
        if r is None:
            return
        what = []
        if J.dump_lines(r.dry.out) != J.dump_lines(o.dry.out):
            what.append("the live view differs")
        if r.table != o.table:
            what.append("the committed table differs")
        if what:
            case.add("refused-parameter-changes-result",
                     "without line %d (%s): %s" % (line, lines[line - 1], ", ".join(what)))
        os.remove(r.image)


# ---------------------------------------------------------------- reproducers

def keep_reproducer(out_dir, seed, case):
    d = os.path.join(out_dir, "seed-%d-script-%d" % (seed, case.index))
    os.makedirs(d, exist_ok=True)
    if case.disk:
        shutil.copy(TREE_WRITER, d)
        with open(os.path.join(d, "make-disk.sh"), "w") as f:
            f.write("#!/bin/sh\n# Makes d.img in the current directory.\n" + case.disk.build_script())
        with open(os.path.join(d, "disk.sfdisk"), "w") as f:
            f.write(case.layout)
    with open(os.path.join(d, "script.txt"), "w") as f:
        f.write(script_text(case.lines, True))
    with open(os.path.join(d, "run.sh"), "w") as f:
        f.write("#!/bin/sh\n"
                "# DACTL=path/to/dactl sh run.sh: the view before the commit, the commit, the disk after it.\n"
                "here=$(cd \"$(dirname \"$0\")\" && pwd)\n"
                "cd \"$(mktemp -d /dev/shm/partition-case.XXXXXX)\" && pwd\n"
                "# REISERFS_FIXTURE=path/to/reiserfs-fixture where the disk has a ReiserFS volume.\n"
                "sh \"$here/make-disk.sh\"\n"
                "grep -v '^commit$' \"$here/script.txt\" > dry.txt\n"
                "${DACTL:-dactl} --disk d.img --keep-going --plan --dump dry.txt\n"
                "${DACTL:-dactl} --disk d.img --keep-going --plan \"$here/script.txt\"\n"
                "sfdisk -d d.img; parted -s d.img unit s print; ${DACTL:-dactl} --disk d.img --dump\n")
    with open(os.path.join(d, "findings.txt"), "w") as f:
        f.write("seed %d, script %d\n" % (seed, case.index))
        for n, line in enumerate(case.lines + ["commit"], 1):
            f.write("  %2d  %s\n" % (n, line))
        for cls in CLASSES:
            for detail in case.findings.get(cls, []):
                f.write("%s: %s\n" % (cls, detail))
        for title, text in case.record:
            f.write("\n%s:\n%s" % (title, text))
    return d


# ---------------------------------------------------------------- campaign

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tools", default=os.environ.get("TOOLS_DIR", "build/bin"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=100)
    ap.add_argument("--first", type=int, default=0, help="the number of the first script")
    ap.add_argument("--only", type=int, help="run script number ONLY of the seed alone")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--out", default="fuzz-findings/partitions")
    a = ap.parse_args()
    if not os.access(os.path.join(a.tools, "dactl"), os.X_OK):
        print("partition_campaign: dactl not found in %s" % a.tools, file=sys.stderr)
        return 2
    a.tools = os.path.abspath(a.tools)
    # The fixture tool that writes the ReiserFS volumes' trees, for the disks'
    # scripts and the judge.
    os.environ["REISERFS_FIXTURE"] = os.path.join(a.tools, "reiserfs-fixture")
    os.environ["PARTITION_TREE"] = TREE_WRITER
    status, out, _ = run([os.path.join(a.tools, "dactl"), "--keywords"], timeout=60)
    if status != 0:
        print("partition_campaign: dactl --keywords failed: %s" % out, file=sys.stderr)
        return 2
    a.keywords = partition_scripts.Keywords(out)
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    a.work = tempfile.mkdtemp(prefix="partition-campaign-", dir=shm)
    indexes = [a.only] if a.only is not None else list(range(a.first, a.first + a.count))
    a.disks = Disks(a, indexes)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            cases = sorted(pool.map(lambda i: judge_script(a, i), in_turns(indexes, a.jobs)), key=lambda c: c.index)
    finally:
        shutil.rmtree(a.work, ignore_errors=True)

    counts = {c: 0 for c in CLASSES}
    first = {}
    failing = [c for c in cases if c.findings]
    for case in failing:
        where = keep_reproducer(a.out, a.seed, case)
        for cls in case.findings:
            counts[cls] += 1
            first.setdefault(cls, where)
    skipped = [c for c in cases if c.skipped]
    print("| class | scripts | first reproducer |")
    print("|---|---|---|")
    for cls in CLASSES:
        print("| %s | %d | %s |" % (cls, counts[cls], first.get(cls, "")))
    print("scripts %d, with a refused line %d, with findings %d, skipped %d (seed %d)" %
          (len(cases), sum(1 for c in cases if c.refused), len(failing), len(skipped), a.seed))
    for c in skipped:
        print("skipped script %d: %s" % (c.index, c.skipped))
    for allowance in sorted({x for c in cases for x in c.allowed}):
        print("checker left out in %d scripts: %s" % (sum(1 for c in cases if allowance in c.allowed), allowance))
    print("keywords sent: %s" % " ".join(n for n in a.keywords.group if n not in partition_scripts.EXCLUSIONS))
    if any(c.broken for c in cases):
        return 2
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
