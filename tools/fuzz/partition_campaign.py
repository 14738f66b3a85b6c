#!/usr/bin/env python3
"""Campaign of random scripts over the partition model.

Each script gets a random MBR disk of its own (partition_disks.py) and one to
six random commands (partition_scripts.py), run as a user runs them:

  dactl --disk d.img --keep-going --plan --dump SCRIPT         the live view
  dactl --disk c.img --keep-going --plan SCRIPT+commit         on a copy

and is judged (partition_judge.py) by the outside tools and the model's own
dump:

  sanitizer, crash, hang      a report of a sanitizer, a signal, a timeout;
  dry-run-wrote               the run without `commit` changed the disk;
  commit-error-after-writing  the commit reported an error that names no
                              failed operation, and the disk changed;
  disk-differs-from-dump      the disk after the commit (sfdisk, and a fresh
                              dump) is not the view before it;
  progress-differs-from-plan  the commit's steps are not the listed ones;
  untouched-partition-lost, untouched-partition-changed
                              a partition that no listed operation names
                              lost its place, or its bytes;
  refused-parameter-changes-result
                              the script without a line that dactl refused
                              gives another view or another disk (up to
                              three refused lines a script, each taken out
                              in a run of its own);
  parted-refuses, sfdisk-refuses, primary-inside-extended
                              the table after the commit;
  fs-damaged                  a file system after the commit fails its
                              checker (but where ALLOWANCES name a layout
                              it cannot read), or lost its known file;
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
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from campaign import run, sanitizer_env  # noqa: E402
import partition_disks  # noqa: E402
import partition_judge as J  # noqa: E402
import partition_scripts  # noqa: E402

SECTOR = 512
BLOCK = 1 << 16
CLASSES = ["sanitizer", "crash", "hang", "dry-run-wrote", "commit-error-after-writing", "disk-differs-from-dump",
           "progress-differs-from-plan", "untouched-partition-lost", "untouched-partition-changed",
           "refused-parameter-changes-result",
           "parted-refuses", "sfdisk-refuses", "primary-inside-extended", "fs-damaged", "label-not-as-given",
           "model-misreads-disk"]
RERUNS = 3  # refused lines taken out one at a time, at most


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

# Each kind blkid names: its checker, the reader of its known file (or of
# the fixture tool's tree on ReiserFS) and the reader of its label, each
# given the volume's image; swap has no checker but blkid's reading of its
# header, and no file.
VOLUME_TOOLS = {
    "vfat": (lambda vol: ["fsck.fat", "-n", vol],
             lambda vol: ["mtype", "-i", vol, "::" + partition_disks.KNOWN_NAME],
             lambda vol: ["fatlabel", vol]),
    "ext2": (lambda vol: ["e2fsck", "-fn", vol],
             lambda vol: ["debugfs", "-R", "cat " + partition_disks.EXT2_NAME, vol],
             lambda vol: ["e2label", vol]),
    "ntfs": (lambda vol: ["ntfsfix", "-n", vol],
             lambda vol: ["ntfscat", vol, partition_disks.KNOWN_NAME],
             lambda vol: ["ntfslabel", vol]),
    "reiserfs": (lambda vol: ["reiserfsck", "--check", "-y", "-q", vol],
                 lambda vol: [os.environ["REISERFS_FIXTURE"], "manifest", vol],
                 lambda vol: ["debugreiserfs", vol]),
    "swap": (None, None, lambda vol: ["swaplabel", vol]),
}
VOLUME_TOOLS["ext3"] = VOLUME_TOOLS["ext4"] = VOLUME_TOOLS["ext2"]


def _output(argv):
    p = subprocess.run(argv, capture_output=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"), timeout=120)
    return p.stdout


# The label of a FAT volume that fatlabel does not read (the allowance of
# its FAT count): mtools prints it padded to eleven bytes after these words.
MTOOLS_LABEL = b" Volume label is "


def read_label(kind, vol, allowed=None):
    """The label as the kind's own tool prints it: alone, or on the line
    that starts "LABEL: " among the others. A FAT volume whose checker is
    left out under the fats allowance has it read by mtools instead."""
    if kind == "vfat" and allowed == J.ALLOWANCES[3]:
        out = _output(["mlabel", "-s", "-i", vol, "::"])
        return out[len(MTOOLS_LABEL):].rstrip(b"\n ") if out.startswith(MTOOLS_LABEL) else b""
    out = _output(VOLUME_TOOLS[kind][2](vol))
    for line in out.split(b"\n"):
        if line.startswith(b"LABEL: "):
            return line[len(b"LABEL: "):]
    return out.rstrip(b"\n")


class Volume:
    """What the judge read of the file system in a sector range."""
    kind = label = ""  # blkid's
    own_label = b""  # the kind's own tool's
    wrong = None  # what is wrong, or None
    allowed = None  # the allowance a check was left out under


def volume_verdict(image, begin, size, scratch, expected):
    """The file system in a sector range, judged by its checker and its
    known file. expected maps labels to the known file's contents."""
    v = Volume()
    vol = os.path.join(scratch, "vol-%d.img" % begin)
    cut(image, begin, size, vol)
    try:
        status, out, _ = run(["blkid", "-p", "-o", "export", vol], timeout=60)
        info = dict(l.split("=", 1) for l in out.splitlines() if "=" in l) if status == 0 else {}
        v.kind, v.label = info.get("TYPE", ""), info.get("LABEL", "")
        if v.kind not in VOLUME_TOOLS:
            return v
        check, read = VOLUME_TOOLS[v.kind][:2]
        with open(vol, "rb") as f:
            v.allowed = J.checker_allowance(v.kind, f.read(512))
        where = "%s volume %r at %d+%d" % (v.kind, v.label, begin, size)
        if check and not v.allowed:
            status, out, timed_out = run(check(vol), timeout=120)
            if status != 0 or timed_out:
                v.wrong = "%s: %s fails: %s" % (where, check(vol)[0], " / ".join(out.strip().splitlines()[-6:]))
                return v
        v.own_label = read_label(v.kind, vol, v.allowed)
        if read and v.label in expected:
            got = _output(read(vol))
            if got != expected[v.label]:
                v.wrong = "%s: its known file is %s" % (where, "gone" if not got else "changed")
        return v
    finally:
        if os.path.exists(vol):
            os.remove(vol)


def known_contents(disk, work):
    """The known file of each volume of the disk as made, by its label; a
    ReiserFS volume's is the fixture tool's listing of its tree."""
    expected = {}
    for v in disk.volumes:
        if v.kind == "swap":
            continue
        if v.kind != "reiserfs":
            expected[v.name] = disk.known_bytes(v)
            continue
        vol = os.path.join(work, "known-%d.img" % v.begin)
        cut(os.path.join(work, "d.img"), v.begin, v.size, vol)
        expected[v.name] = _output(VOLUME_TOOLS["reiserfs"][1](vol))
        os.remove(vol)
    return expected


def judge_volumes(case, disk, o, work, lines):
    expected = known_contents(disk, work)
    originals = {v.name: v for v in disk.volumes}
    # A volume made anew (a format, a new partition) holds no known file,
    # whatever label it was given.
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
    for e in J.table_rows(o.table):
        if (e["start"], e["size"]) in unclaimed:
            continue
        made = any(b < e["start"] + e["size"] and e["start"] < end for b, end in fresh)
        v = volume_verdict(o.image, e["start"], e["size"], work, {} if made else expected)
        if v.allowed:
            case.allowed.add(v.allowed)
        if (e["start"], e["size"]) in relabelled and v.kind in VOLUME_TOOLS and \
                not J.label_as_given(v.own_label, given, v.kind):
            case.add("label-not-as-given", "%s volume at %d+%d: its label reads %r, the script gave %s" %
                     (v.kind, e["start"], e["size"], v.own_label, sorted(given)))
        if not v.wrong:
            continue
        # A volume that failed before the script is the fixture's fault.
        before = originals.get(v.label)
        if before and volume_verdict(os.path.join(work, "d.img"), before.begin, before.size, work,
                                     expected).wrong:
            case.skipped = "the fixture's volume %s fails its checker" % v.label
            continue
        case.add("fs-damaged", v.wrong)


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


def judge_case(a, index):
    case = Case(index)
    rng = random.Random("%d/%d" % (a.seed, index))
    work = tempfile.mkdtemp(prefix="script-%d-" % index, dir=a.work)
    try:
        disk = None
        while disk is None:
            disk = partition_disks.random_disk(rng, "seed %d script %d" % (a.seed, index))
        case.disk = disk
        build = disk.build_script()
        status, out, _ = run(["sh", "-c", build], timeout=300, cwd=work)
        image = os.path.join(work, "d.img")
        if status != 0:
            case.skipped = "the disk could not be made: " + out[-500:]
            return case
        case.layout = run(["sfdisk", "-d", "d.img"], timeout=60, cwd=work)[1]
        parted, sfdisk = table_readers(image)
        if parted or sfdisk:
            case.skipped = "the tools refuse the made disk: %s %s" % (parted, sfdisk)
            return case
        first = tool([os.path.join(a.tools, "dactl"), "--disk", "d.img", "--dump", "--quiet"], a.timeout, work)
        if not check_run(case, first, "first dump"):
            return case
        parts0, free0 = J.parse_dump(first.out)
        table0 = table_entries(image)
        diffs = J.compare_rows(J.as_sfdisk_lists(J.view_rows(parts0), J.table_rows(table0)), J.table_rows(table0))
        if diffs:
            case.add("model-misreads-disk", "; ".join(diffs))
        hashes0 = {p["id"]: digest(image, int(p["begin"]), int(p["size"])) for p in parts0}
        image_hash = digest(image)

        target = partition_scripts.Target(disk.sectors, parts0, free0, [v.begin for v in disk.deleted()])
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
        if digest(image) != image_hash:
            case.add("dry-run-wrote", "the run without commit changed d.img")
        judge_commit(case, o, lines, image_hash)
        judge_places(case, o, parts0, hashes0)
        judge_tables(case, o)
        judge_volumes(case, disk, o, work, lines)
        judge_refusals(case, a, work, lines, o, rng)
        return case
    finally:
        shutil.rmtree(work, ignore_errors=True)


def judge_commit(case, o, lines, image_hash):
    ops = J.parse_plan(o.commit.out)
    errors = [e for e in J.parse_errors(o.commit.err) if e[1] == commit_line(lines)]
    engine_failed = "\nengine: " in "\n" + o.commit.err
    wrote = digest(o.image) != image_hash
    if errors and wrote and not engine_failed:
        case.add("commit-error-after-writing", "error %d at the commit, after it wrote (plan: %s)" %
                 (errors[0][0], ", ".join(k for k, _ in ops) or "nothing"))
    steps = J.progress_steps(o.commit.err)
    planned = J.planned_steps(ops)
    if steps != planned and not ((errors or engine_failed) and planned[:len(steps)] == steps):
        case.add("progress-differs-from-plan", "progress %s, plan %s" % (steps, planned))
    if engine_failed:
        return
    view, _ = J.parse_dump(o.dry.out)
    listed = J.table_rows(o.table)
    diffs = J.compare_rows(J.as_sfdisk_lists(J.view_rows(view), listed), listed)
    after, _ = J.parse_dump(o.after.out)
    diffs += ["fresh dump: " + d for d in J.compare_rows(J.view_rows(view), J.view_rows(after))]
    if diffs:
        case.add("disk-differs-from-dump", "; ".join(diffs))


def judge_places(case, o, parts0, hashes0):
    ops = J.parse_plan(o.commit.out)
    rows = {(e["start"], e["size"]) for e in J.table_rows(o.table)}
    for p in parts0:
        if J.named_by_plan(p, ops):
            continue
        b, s = int(p["begin"]), int(p["size"])
        if (b, s) not in rows:
            case.add("untouched-partition-lost", "partition %s (%d+%d, number %s) is no longer on the disk" %
                     (p["id"], b, s, p["number"]))
        elif digest(o.image, b, s) != hashes0[p["id"]]:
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
    status, out, _ = run([os.path.join(a.tools, "dactl"), "--keywords"], timeout=60)
    if status != 0:
        print("partition_campaign: dactl --keywords failed: %s" % out, file=sys.stderr)
        return 2
    a.keywords = partition_scripts.Keywords(out)
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    a.work = tempfile.mkdtemp(prefix="partition-campaign-", dir=shm)
    indexes = [a.only] if a.only is not None else list(range(a.first, a.first + a.count))
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            cases = list(pool.map(lambda i: judge_script(a, i), indexes))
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
