#!/usr/bin/env python3
"""A random tree of files for a volume of the partition campaign's disks.

The tree follows from its seed alone: nested directories, files of 0 bytes
to a few hundred KiB, up to the bytes asked for. Names are upper-case 8.3
names, which every kind keeps as given; `flat` puts every file in the root
(for a kind whose tools make no directory), FLAT_FILES of them at most.

  partition_tree.py DIR SEED BYTES [flat]     writes the tree into DIR
"""
import os
import random
import sys

MAX_FILE = 384 * 1024
# The most files of a flat tree: its kind's files are read back one process
# each.
FLAT_FILES = 12


def plan_tree(seed, room, flat=False):
    """(dirs, files) of the tree: directory paths, parents first, and
    (path, size) of the files, whose sizes add up to at most room."""
    rng = random.Random("tree/%s" % seed)
    dirs, files = [], []
    used = 0
    while True:
        # Small files often, large ones now and then: the sizes spread from
        # empty to MAX_FILE.
        pick = rng.random()
        size = 0 if pick < 0.08 else rng.randint(1, 4096) if pick < 0.45 else rng.randint(4097, MAX_FILE)
        if used + size > room or (flat and len(files) == FLAT_FILES):
            break
        used += size
        parent = ""
        if not flat and rng.random() < 0.7:
            if dirs and rng.random() < 0.75:
                parent = rng.choice(dirs)
            elif len(dirs) < 40:
                base = rng.choice([""] + [d for d in dirs if d.count("/") < 3])
                parent = "%sD%d" % (base + "/" if base else "", len(dirs))
                dirs.append(parent)
        name = "F%d.%s" % (len(files), rng.choice(["BIN", "TXT", "DAT", ""]))
        files.append(((parent + "/" if parent else "") + name.rstrip("."), size))
    return dirs, files


def file_bytes(seed, path, size):
    return random.Random("file/%s/%s" % (seed, path)).randbytes(size)


def write_tree(root, seed, room, flat=False):
    dirs, files = plan_tree(seed, room, flat)
    for d in dirs:
        os.makedirs(os.path.join(root, d), exist_ok=True)
    for path, size in files:
        with open(os.path.join(root, path), "wb") as f:
            f.write(file_bytes(seed, path, size))


def read_tree(root):
    """{path: bytes} of the files under root, and the set of directories."""
    files, dirs = {}, set()
    for here, subdirs, names in os.walk(root):
        rel = os.path.relpath(here, root)
        for d in subdirs:
            dirs.add(d if rel == "." else rel + "/" + d)
        for n in names:
            with open(os.path.join(here, n), "rb") as f:
                files[n if rel == "." else rel + "/" + n] = f.read()
    return files, dirs


def tree_differences(seed, room, flat, files, dirs):
    """What differs between the tree of the seed and the files and
    directories read back: names missing or added, files whose bytes
    changed. The first few, with the number of all."""
    want_dirs, want_files = plan_tree(seed, room, flat)
    out = []
    want = dict(want_files)
    for path in sorted(set(want) - set(files)):
        out.append("file %s is gone" % path)
    for path in sorted(set(files) - set(want)):
        out.append("file %s was not written" % path)
    for d in sorted(set(want_dirs) ^ set(dirs)):
        out.append("directory %s is %s" % (d, "gone" if d in want_dirs else "new"))
    for path in sorted(set(want) & set(files)):
        if files[path] != file_bytes(seed, path, want[path]):
            out.append("file %s changed (%d bytes, %d written)" % (path, len(files[path]), want[path]))
    if len(out) > 6:
        out = out[:6] + ["%d differences in all" % len(out)]
    return out


if __name__ == "__main__":
    write_tree(sys.argv[1], sys.argv[2], int(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "flat")
