#!/usr/bin/env python3
"""Mutation campaign over every reader of outside bytes.

For each kind (FAT12/16/32, NTFS, ext2, ext3, ReiserFS, swap, and a disk with
an MBR and a chain of extended boot records) a seed is made at run time by the
format's own mkfs and filled with a tree. Mutants of it (flipped bits and
bytes, special values, zeroed and filled ranges, truncation; most of them in
sectors that hold metadata) go through the tools as a user would run them:

  volumes: fsctl info, fsctl check, fsctl copy to an image of equal size and
           to a smaller one;
  disks:   dactl --dump, and a move of the first partition committed to a
           copy of the mutant.

The verdict per mutant is a clean error (some step refused it with the
engine's message) or a success (every step did its work). A crash (a signal, a
sanitizer report, an exit status other than 0 and 1), a hang (over the
timeout), a changed source, or a success whose output the format's checker
rejects while it accepted the source fails the campaign; the failing mutant
is shrunk back towards its seed and left with its patches in the findings
folder.

  campaign.py --tools DIR [--kinds K,..] (--mutants N | --seconds S)
              [--seed N] [--jobs N] [--timeout S] [--out DIR] [--work DIR]
  campaign.py --tools DIR [--kinds K,..] --make-seeds DIR

Exit status: 0 no failure, 1 failures (listed), 2 usage or a seed that could
not be made.
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SECTOR = 512
KINDS = ["fat12", "fat16", "fat32", "ntfs", "ext2", "ext3", "reiserfs", "swap", "mbr"]
DATA_BYTE = b"Q"  # file contents; sectors of it alone are data, not metadata
INTERESTING = [0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
               0x7FFFFFFF, 0x80000000, 0xFFFFFFF7, 0xFFFFFFF8, 0xFFFFFFFF]

# Disk seed: a FAT16 primary partition with room after it, then an extended
# partition holding three logical ones.
DISK_SECTORS = 40960
P1_BEGIN, P1_SIZE = 2048, 8192
EXT_BEGIN = 2048 + 8192 + 8192
MOVE_TO = P1_BEGIN + 4096


def run(argv, timeout=None, env=None, cwd=None, input_text=None):
    """Runs argv in a process group of its own; (status, output, timed out)."""
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         stdin=subprocess.PIPE if input_text is not None else subprocess.DEVNULL,
                         env=env, cwd=cwd, start_new_session=True)
    try:
        out, _ = p.communicate(input_text.encode() if input_text is not None else None, timeout=timeout)
        return p.returncode, out.decode(errors="replace"), False
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return None, out.decode(errors="replace"), True


def must(argv, **kw):
    status, out, _ = run(argv, timeout=600, **kw)
    if status != 0:
        raise RuntimeError(" ".join(argv) + " failed:\n" + out)
    return out


def sparse(path, size):
    with open(path, "wb") as f:
        f.truncate(size)


def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


# ---------------------------------------------------------------- seeds

def make_tree(root, files, seed):
    """Three levels of directories, long and short names, empty files and
    files of up to a few dozen sectors, all of DATA_BYTE."""
    rng = random.Random(seed)
    dirs = [root]
    for i in range(6):
        d = os.path.join(rng.choice(dirs), ("Directory number %d" % i) if i % 2 else "DIR%d" % i)
        os.makedirs(d, exist_ok=True)
        dirs.append(d)
    for i in range(files):
        d = rng.choice(dirs)
        name = ("a file with a long name %d.txt" % i) if i % 3 == 0 else "F%d.BIN" % i
        size = rng.choice([0, 1, 511, 512, 513, 2048, 4096, 9000, 20000, 40000])
        with open(os.path.join(d, name), "wb") as f:
            f.write(DATA_BYTE * size)


def seed_fat(work, bits, kib):
    img = os.path.join(work, "fat%d.img" % bits)
    argv = ["mkfs.fat", "-F", str(bits), "-n", "SEEDVOL", "-C", img, str(kib)]
    if bits == 32:
        argv[1:1] = ["-s", "1"]
    must(argv)
    tree = os.path.join(work, "tree-fat%d" % bits)
    make_tree(tree, 40 if bits == 12 else 80, bits)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    must(["mcopy", "-s", "-i", img] + [os.path.join(tree, n) for n in sorted(os.listdir(tree))] + ["::"], env=env)
    # Files deleted between two batches leave the second batch's chains
    # fragmented.
    top = [n for n in sorted(os.listdir(tree)) if os.path.isfile(os.path.join(tree, n))]
    if top[::2]:
        must(["mdel", "-i", img] + ["::/" + n for n in top[::2]], env=env)
    more = os.path.join(work, "more-fat%d" % bits)
    make_tree(more, 20, bits + 100)
    must(["mcopy", "-s", "-i", img, more, "::"], env=env)
    return img


def seed_ext(work, kind):
    img = os.path.join(work, kind + ".img")
    tree = os.path.join(work, "tree-" + kind)
    make_tree(tree, 80, 2 if kind == "ext2" else 3)
    # The features the engine works with: 128-byte inodes, no resize inode,
    # no hashed directories.
    must(["mke2fs", "-q", "-F", "-t", kind, "-b", "1024", "-I", "128", "-O", "^resize_inode,^dir_index",
          "-L", "SEEDVOL", "-d", tree, img, "8M"])
    return img


def seed_ntfs(work):
    img = os.path.join(work, "ntfs.img")
    sparse(img, 16 << 20)
    must(["mkntfs", "-F", "-Q", "-q", "-L", "SEEDVOL", img])
    tree = os.path.join(work, "tree-ntfs")
    make_tree(tree, 80, 4)
    # ntfs-3g writes the tree through a mount inside the work folder; where
    # that cannot run, single files go in through ntfscp.
    mnt = os.path.join(work, "ntfs-mount")
    os.makedirs(mnt, exist_ok=True)
    status, _, _ = run(["ntfs-3g", img, mnt], timeout=60)
    if status == 0:
        try:
            must(["cp", "-r"] + [os.path.join(tree, n) for n in sorted(os.listdir(tree))] + [mnt])
        finally:
            run(["umount", mnt], timeout=60)
    else:
        for n in sorted(os.listdir(tree)):
            p = os.path.join(tree, n)
            if os.path.isfile(p):
                run(["ntfscp", "-f", img, p, n], timeout=60)
    return img


def seed_reiserfs(work, tools):
    img = os.path.join(work, "reiserfs.img")
    sparse(img, 40 << 20)
    must(["mkreiserfs", "-f", "-q", "-l", "SEEDVOL", img])
    must([os.path.join(tools, "reiserfs-fixture"), "build", img, "--seed", "5", "--files", "80", "--dirs", "6",
          "--max-size", "40000", "--height", "3", "--scatter", "half"])
    return img


def seed_swap(work):
    img = os.path.join(work, "swap.img")
    sparse(img, 4 << 20)
    must(["mkswap", "-L", "SEEDVOL", img])
    return img


def seed_disk(work, tools):
    img = os.path.join(work, "disk.img")
    sparse(img, DISK_SECTORS * SECTOR)
    layout = ("label: dos\n"
              "{0}1 : start=%d, size=%d, type=e\n"
              "{0}2 : start=%d, type=5\n"
              "{0}5 : size=4096, type=6\n"
              "{0}6 : size=4096, type=83\n"
              "{0}7 : type=82\n") % (P1_BEGIN, P1_SIZE, EXT_BEGIN)
    must(["sfdisk", "-q", img], input_text=layout.format(img))
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    # The first logical partition holds a FAT12 volume.
    dump = must_dump(img, tools)
    logical = [line for line in dump.splitlines() if " number=5 " in line][0]
    begin = int(logical.split(" begin=")[1].split()[0])
    must(["mkfs.fat", "-F", "12", "-n", "SEEDL5", "--offset", str(begin), img, "2048"])
    must(["mkfs.fat", "-F", "16", "-s", "1", "-n", "SEEDP1", "--offset", str(P1_BEGIN), img, str(P1_SIZE // 2)])
    tree = os.path.join(work, "tree-disk")
    make_tree(tree, 30, 6)
    must(["mcopy", "-s", "-i", "%s@@%d" % (img, P1_BEGIN * SECTOR)] +
         [os.path.join(tree, n) for n in sorted(os.listdir(tree))] + ["::"], env=env)
    return img


def must_dump(img, tools):
    return must([os.path.join(tools, "dactl"), "--disk", img, "--dump", "--quiet"])


def make_seed(kind, work, tools):
    if kind == "fat12":
        return seed_fat(work, 12, 2048)
    if kind == "fat16":
        return seed_fat(work, 16, 16384)
    if kind == "fat32":
        return seed_fat(work, 32, 40960)
    if kind in ("ext2", "ext3"):
        return seed_ext(work, kind)
    if kind == "ntfs":
        return seed_ntfs(work)
    if kind == "reiserfs":
        return seed_reiserfs(work, tools)
    if kind == "swap":
        return seed_swap(work)
    return seed_disk(work, tools)


def metadata_sectors(data):
    """Sectors that are not a single repeated byte: boot sectors, tables,
    directories, inodes, records, tree nodes, partition tables."""
    out = []
    for s in range(len(data) // SECTOR):
        chunk = data[s * SECTOR:(s + 1) * SECTOR]
        if chunk.count(chunk[:1]) != SECTOR:
            out.append(s)
    return out


# ---------------------------------------------------------------- checkers

def checker_accepts(kind, img, scratch):
    """The format's own checker, on a copy (some of them write a mount count
    or a state even when only asked to check)."""
    copy = os.path.join(scratch, "checked.img")
    shutil.copyfile(img, copy)
    try:
        if kind.startswith("fat"):
            argv = ["fsck.fat", "-n", copy]
        elif kind in ("ext2", "ext3"):
            argv = ["e2fsck", "-fn", copy]
        elif kind == "ntfs":
            argv = ["ntfsfix", "-n", copy]
        elif kind == "reiserfs":
            argv = ["sh", "-c", 'reiserfsck --check -y -q "$0" 2>&1', copy]
        elif kind == "swap":
            status, out, _ = run(["blkid", "-p", "-o", "value", "-s", "TYPE", copy], timeout=60)
            return status == 0 and out.strip() == "swap"
        else:
            argv = ["sfdisk", "-V", copy]
        status, _, timed_out = run(argv, timeout=120)
        return status == 0 and not timed_out
    finally:
        os.remove(copy)


def first_partition(dump):
    """(begin, size, fs) of partition number 1 in a dactl dump, or None."""
    for line in dump.splitlines():
        if line.startswith("part ") and " number=1 " in line:
            fields = dict(f.split("=", 1) for f in line.split()[1:] if "=" in f)
            return int(fields["begin"]), int(fields["size"]), int(fields["fs"])
    return None


def volume_at(img, begin, size, work_file):
    """Whether fsck.fat accepts the volume of the disk at begin, cut out."""
    with open(img, "rb") as f:
        f.seek(begin * SECTOR)
        data = f.read(size * SECTOR)
    with open(work_file, "wb") as f:
        f.write(data)
        f.truncate(size * SECTOR)
    status, _, timed_out = run(["fsck.fat", "-n", work_file], timeout=120)
    return status == 0 and not timed_out


# ---------------------------------------------------------------- mutation

def mutate(seed_data, meta, rng):
    """One to four mutations, most in metadata sectors; (bytes, what)."""
    data = bytearray(seed_data)
    what = []
    for _ in range(rng.randint(1, 4)):
        if meta and rng.random() < 0.85:
            base = rng.choice(meta) * SECTOR
            at = base + rng.randrange(SECTOR)
        else:
            at = rng.randrange(len(data))
        if at >= len(data):  # cut by an earlier step
            at = rng.randrange(len(data))
        op = rng.choices(["bit", "byte", "value", "zero", "fill", "cut"], [5, 3, 3, 1, 1, 0.4])[0]
        if op == "bit":
            data[at] ^= 1 << rng.randrange(8)
        elif op == "byte":
            data[at] = rng.randrange(256)
        elif op == "value":
            width = rng.choice([2, 4])
            at -= at % width
            v = rng.choice(INTERESTING) & ((1 << (8 * width)) - 1)
            data[at:at + width] = v.to_bytes(width, "little")[:len(data[at:at + width])]
        elif op in ("zero", "fill"):
            n = rng.choice([1, 4, 16, 64, SECTOR, 4 * SECTOR])
            data[at:at + n] = (b"\0" if op == "zero" else b"\xff") * len(data[at:at + n])
        else:
            keep = at - at % SECTOR if rng.random() < 0.7 else at
            del data[max(keep, SECTOR):]
        what.append("%s@%d" % (op, at))
    return bytes(data), " ".join(what)


# ---------------------------------------------------------------- one mutant

class Verdict:
    def __init__(self, outcome, detail=""):
        self.outcome = outcome  # error, success, crash, hang, modified, rejected
        self.detail = detail

    def failed(self):
        return self.outcome in ("crash", "hang", "modified", "rejected")


def sanitizer_env():
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "exitcode=86:detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:exitcode=86:print_stacktrace=1")
    return env


def tool_run(argv, timeout):
    """(verdict or None, status, output): None when the run ended cleanly."""
    status, out, timed_out = run(argv, timeout=timeout, env=sanitizer_env())
    if timed_out:
        return Verdict("hang", " ".join(argv)), status, out
    if status not in (0, 1) or "Sanitizer" in out or "runtime error:" in out:
        return Verdict("crash", " ".join(argv) + " -> " + str(status) + "\n" + out[-4000:]), status, out
    return None, status, out


def judge_volume(kind, mutant, scratch, tools, timeout):
    fsctl = os.path.join(tools, "fsctl")
    before = sha(mutant)
    src_ok = checker_accepts(kind, mutant, scratch)
    size = os.path.getsize(mutant) // SECTOR
    refused = False
    steps = [[fsctl, "info", mutant, "--quiet"], [fsctl, "check", mutant, "--quiet"]]
    if size > 0:
        steps.append([fsctl, "copy", mutant, os.path.join(scratch, "equal.img"), "--quiet"])
        steps.append([fsctl, "copy", mutant, os.path.join(scratch, "small.img"), "--size", str(size * 7 // 8),
                      "--quiet"])
    for argv in steps:
        v, status, out = tool_run(argv, timeout)
        if v:
            return v
        if sha(mutant) != before:
            return Verdict("modified", " ".join(argv))
        if status != 0:
            refused = True
        elif argv[1] == "copy" and src_ok and not checker_accepts(kind, argv[3], scratch):
            return Verdict("rejected", " ".join(argv))
    return Verdict("error" if refused else "success")


def judge_disk(mutant, scratch, tools, timeout):
    dactl = os.path.join(tools, "dactl")
    before = sha(mutant)
    v, status, out = tool_run([dactl, "--disk", mutant, "--dump", "--quiet"], timeout)
    if v:
        return v
    if sha(mutant) != before:
        return Verdict("modified", "dactl --dump")
    refused = status != 0
    if os.path.getsize(mutant) % SECTOR:
        return Verdict("error" if refused else "success")
    work = os.path.join(scratch, "moved.img")
    shutil.copyfile(mutant, work)
    # The move is judged when the mutant still holds the first partition
    # where it was, with its volume accepted.
    cut = os.path.join(scratch, "p1.img")
    src_ok = (first_partition(out) == (P1_BEGIN, P1_SIZE, 5) and checker_accepts("mbr", work, scratch) and
              volume_at(work, P1_BEGIN, P1_SIZE, cut))
    script = "cur_disk 1 find_interior %d context begin %d flush commit\n" % (P1_BEGIN + 1, MOVE_TO)
    v, status, out = tool_run(["sh", "-c", 'printf "%s" "$1" | "$0" --disk "$2" --quiet -', dactl, script, work],
                              timeout)
    if v:
        return v
    if sha(mutant) != before:
        return Verdict("modified", "dactl move")
    if status != 0:
        return Verdict("error")
    if src_ok:
        # Where the model put it (the model keeps partitions on cylinders).
        v, status, dump = tool_run([dactl, "--disk", work, "--dump", "--quiet"], timeout)
        if v:
            return v
        moved = first_partition(dump)
        if not (moved and checker_accepts("mbr", work, scratch) and volume_at(work, moved[0], moved[1], cut)):
            return Verdict("rejected", "dactl move: " + script.strip() + "\n" + dump)
    return Verdict("error" if refused else "success")


def judge(kind, data, scratch, tools, timeout):
    os.makedirs(scratch, exist_ok=True)
    mutant = os.path.join(scratch, "mutant.img")
    with open(mutant, "wb") as f:
        f.write(data)
    try:
        if kind == "mbr":
            return judge_disk(mutant, scratch, tools, timeout)
        return judge_volume(kind, mutant, scratch, tools, timeout)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


# ---------------------------------------------------------------- shrinking

def diff_ranges(seed, data):
    ranges, start = [], None
    n = min(len(seed), len(data))
    for i in range(n):
        if seed[i] != data[i]:
            if start is None:
                start = i
        elif start is not None:
            ranges.append((start, i))
            start = None
    if start is not None:
        ranges.append((start, n))
    return ranges


def shrink(kind, seed, data, outcome, scratch, tools, timeout):
    """Puts back seed bytes while the failure stays the same."""
    def same(candidate):
        return judge(kind, candidate, scratch, tools, timeout).outcome == outcome
    if len(data) < len(seed):
        longer = data + seed[len(data):]
        if same(longer):
            data = longer
    for a, b in diff_ranges(seed, data):
        candidate = data[:a] + seed[a:b] + data[b:]
        if same(candidate):
            data = candidate
    return data


def keep_finding(out_dir, kind, index, seed, data, verdict, what):
    d = os.path.join(out_dir, "%s-%d" % (kind, index))
    os.makedirs(d, exist_ok=True)
    with gzip.open(os.path.join(d, "mutant.img.gz"), "wb") as f:
        f.write(data)
    with open(os.path.join(d, "finding.txt"), "w") as f:
        f.write("kind %s, mutant %d: %s\nmutations: %s\nlength %d (seed %d)\n%s\n" %
                (kind, index, verdict.outcome, what, len(data), len(seed), verdict.detail))
        f.write("bytes that differ from the seed (offset: seed -> mutant):\n")
        for a, b in diff_ranges(seed, data):
            f.write("  %d: %s -> %s\n" % (a, seed[a:b][:64].hex(), data[a:b][:64].hex()))
    return d


# ---------------------------------------------------------------- campaign

def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tools", default=os.environ.get("TOOLS_DIR", "build/bin"))
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--mutants", type=int, default=0, help="mutants per kind")
    ap.add_argument("--seconds", type=float, default=0, help="run this long, kinds in turn")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--out", default="fuzz-findings")
    ap.add_argument("--work")
    ap.add_argument("--make-seeds", metavar="DIR", help="only write the seeds, as DIR/KIND.img")
    a = ap.parse_args()
    kinds = [k for k in a.kinds.split(",") if k]
    if a.make_seeds and all(k in KINDS for k in kinds):
        work = tempfile.mkdtemp(prefix="fuzz-seeds-")
        try:
            os.makedirs(a.make_seeds, exist_ok=True)
            for k in kinds:
                shutil.move(make_seed(k, work, a.tools), os.path.join(a.make_seeds, k + ".img"))
            return 0
        except RuntimeError as e:
            print("campaign: %s" % e, file=sys.stderr)
            return 2
        finally:
            shutil.rmtree(work, ignore_errors=True)
    if any(k not in KINDS for k in kinds) or (a.mutants <= 0) == (a.seconds <= 0):
        ap.print_usage(sys.stderr)
        return 2
    for tool in ("fsctl", "dactl", "reiserfs-fixture"):
        if not os.access(os.path.join(a.tools, tool), os.X_OK):
            print("campaign: %s not found in %s" % (tool, a.tools), file=sys.stderr)
            return 2

    work = a.work or tempfile.mkdtemp(prefix="fuzz-campaign-")
    os.makedirs(work, exist_ok=True)
    seeds, metas = {}, {}
    try:
        seed_dir = os.path.join(work, "seeds")
        os.makedirs(seed_dir, exist_ok=True)
        for k in kinds:
            try:
                path = make_seed(k, seed_dir, a.tools)
            except RuntimeError as e:
                print("campaign: no seed for %s: %s" % (k, e), file=sys.stderr)
                return 2
            with open(path, "rb") as f:
                seeds[k] = f.read()
            metas[k] = metadata_sectors(seeds[k])
            if not checker_accepts(k, path, seed_dir):
                print("campaign: the checker rejects the %s seed" % k, file=sys.stderr)
                return 2

        counts = {k: {"mutants": 0, "error": 0, "success": 0, "crash": 0, "hang": 0, "modified": 0,
                      "rejected": 0} for k in kinds}
        findings = []
        lock = threading.Lock()
        deadline = time.monotonic() + a.seconds if a.seconds else None

        def jobs():
            i = 0
            while True:
                if deadline is None and i >= a.mutants * len(kinds):
                    return
                if deadline is not None and time.monotonic() >= deadline:
                    return
                yield kinds[i % len(kinds)], i // len(kinds)
                i += 1

        def one(kind, index):
            rng = random.Random("%d/%s/%d" % (a.seed, kind, index))
            data, what = mutate(seeds[kind], metas[kind], rng)
            scratch = os.path.join(work, "m-%s-%d" % (kind, index))
            v = judge(kind, data, scratch, a.tools, a.timeout)
            if v.failed():
                small = shrink(kind, seeds[kind], data, v.outcome, scratch, a.tools, a.timeout)
                where = keep_finding(a.out, kind, index, seeds[kind], small, v, what)
                with lock:
                    findings.append("%s mutant %d: %s (%s) -> %s" % (kind, index, v.outcome, what, where))
            with lock:
                counts[kind]["mutants"] += 1
                counts[kind][v.outcome] += 1

        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            pending = set()
            for kind, index in jobs():
                pending.add(pool.submit(one, kind, index))
                if len(pending) >= 2 * max(1, a.jobs):
                    done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                    for d in done:
                        d.result()
            for d in concurrent.futures.as_completed(pending):
                d.result()

        cols = ["mutants", "error", "success", "crash", "hang", "modified", "rejected"]
        print("| kind | mutants | clean errors | successes | crashes | hangs | modified sources | rejected outputs |")
        print("|---|---|---|---|---|---|---|---|")
        for k in kinds:
            print("| %s | %s |" % (k, " | ".join(str(counts[k][c]) for c in cols)))
        for f in findings:
            print("FAILED: " + f)
        return 1 if findings else 0
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
