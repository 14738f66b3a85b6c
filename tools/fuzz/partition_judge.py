"""What the partition campaign reads and how it judges it.

The judge is the outside tools (sfdisk, parted, the file systems' checkers)
and the model's own dump, never the code under test: the live view that
`dactl --dump` prints before a commit is what the disk must hold after it.

The view and the disk agree in every field a user sees: place, number,
type, active flag and hidden state. What the outside tools cannot read is
left out here and nowhere else (ALLOWANCES).
"""
import json
import re

from partition_scripts import decode_label

# Partition types whose hidden form is the type with 0x10 added.
HIDEABLE = {0x01, 0x04, 0x06, 0x07, 0x0B, 0x0C, 0x0E}
EXTENDED_TYPES = {0x05, 0x0F, 0x85}

FATS_ALLOWANCE = (
    "fats: a FAT volume with other than one or two FATs is a layout the format allows that fsck.fat "
    "does not read (it refuses any other count): its checker is left out, its files are still "
    "read, and its label through mtools (mlabel -s), as fatlabel reads no such volume either")
ALLOWANCES = (FATS_ALLOWANCE,)

# What a volume's checker cannot read, by the kind blkid names and the
# volume's first sector: the allowance's reason, else None.
def checker_allowance(kind, boot_sector):
    if kind == "vfat" and len(boot_sector) > 16 and boot_sector[16] not in (1, 2):
        return FATS_ALLOWANCE
    return None


def given_labels(lines, refused):
    """The labels of the script's `label` lines that dactl did not refuse
    (refused: their line numbers), as bytes."""
    return {decode_label(l.split()[1]) for n, l in enumerate(lines, 1)
            if l.startswith("label ") and n not in refused}


def label_text(given, kind):
    """What a label buffer says for a kind, as its tool prints it: NTFS's
    UTF-16LE units up to the first zero unit, in UTF-8; any other kind's
    bytes up to the first zero; None where the units are no text."""
    if kind == "ntfs":
        given += b"\0" * (len(given) % 2)  # the buffer's zeros follow
        units = [given[i:i + 2] for i in range(0, len(given), 2)]
        text = b"".join(units[:units.index(b"\0\0")] if b"\0\0" in units else units)
        try:
            return text.decode("utf-16-le").encode()
        except UnicodeDecodeError:
            return None
    return given.split(b"\0", 1)[0]


def label_as_given(read, given, kind):
    """Whether a label read back by its kind's tool is one of those given
    (label buffers); a FAT label is padded with spaces to eleven bytes."""
    texts = {label_text(g, kind) for g in given}
    if kind == "vfat":
        read = read.rstrip(b" ")
        texts = {t.rstrip(b" ") for t in texts}
    return read in texts

# What dactl's progress calls each operation of the plan (by its keyword).
PROGRESS_NAMES = {
    "active": "set the active partition", "context": "move/resize/convert", "copy": "copy",
    "copy_create": "copy", "create": "create", "delete": "delete", "clear_disk": "clear the disk",
    "copy_disk": "copy the disk", "copy_mbr": "copy the master boot record", "hidden": "hide/unhide",
    "label": "set the label", "lba_flag": "set the LBA flag", "type": "set the type", "index": "renumber",
    "wipe": "wipe", "format": "format", "undelete": "undelete",
}
TABLES_STEP = "write the partition tables"


def fields(line):
    return dict(f.split("=", 1) for f in line.split()[1:] if "=" in f)


def parse_dump(text):
    """(parts, free) of disk 1 from a `--dump`: parts as dicts of their
    fields, free as (begin, size)."""
    parts, free = [], []
    for line in text.splitlines():
        if line.startswith("part "):
            parts.append(fields(line))
        elif line.startswith("free "):
            f = fields(line)
            free.append((int(f["begin"]), int(f["size"])))
    return parts, free


def dump_lines(text):
    """The dump's disk, free and part lines without the holders'
    identifiers, which a model may give out differently for the same view."""
    out = []
    for line in text.splitlines():
        if line.startswith(("disk ", "free ", "part ")):
            out.append(re.sub(r" id=\d+", "", line))
    return out


def parse_plan(text):
    """The plan's operations: (keyword, fields) per `op` line."""
    ops = []
    for line in text.splitlines():
        if line.startswith("op "):
            words = line.split()
            ops.append((words[2], fields(" ".join(words[2:]))))
    return ops


def relabelled_places(plan, view):
    """The places (begin, size) the plan's label operations leave their
    volumes at, as the view after the script shows them; a volume that a
    later operation of the plan formats anew holds that one's label, not
    the label given, and one that a later operation deletes is gone with its
    label (whatever fills its place after it)."""
    places = {p["id"]: (int(p["begin"]), int(p["size"])) for p in view}
    out = set()
    for at, (kind, f) in enumerate(plan):
        if kind != "label":
            continue
        if any(k in ("format", "delete") and g["id"] == f["id"] for k, g in plan[at + 1:]):
            continue
        out.add(places.get(f["id"], (int(f["begin"]), int(f["size"]))))
    return out


def parse_errors(text):
    """(code, line) of every `error N at line L` report."""
    return [(int(m.group(1)), int(m.group(2)))
            for m in re.finditer(r"^error (\d+) at line (\d+):", text, re.M)]


def progress_steps(text):
    """The operation names of a commit's progress, one per step, in order;
    the partition tables' step is left out."""
    steps, seen = [], set()
    for m in re.finditer(r"^progress (?:\[(\d+)(?:/\d+)?\] )?([^:\n]+)", text, re.M):
        number, name = m.group(1), m.group(2).strip()
        if number is None:
            if name == TABLES_STEP:
                continue
            key = (None, len(steps), name)
        else:
            key = number
        if key not in seen:
            seen.add(key)
            steps.append(name)
    return steps


def planned_steps(ops):
    return [PROGRESS_NAMES.get(k, k) for k, _ in ops]


# ---------------------------------------------------------------- tables

def parse_sfdisk(text):
    """Entries of `sfdisk -J`: dicts of number, start, size, type (int),
    active (bool), extended (bool)."""
    table = json.loads(text[text.index("{"):])["partitiontable"]
    out = []
    for p in table.get("partitions", []):
        number = int(re.search(r"(\d+)$", p["node"]).group(1))
        t = int(p["type"], 16)
        out.append({"number": number, "start": int(p["start"]), "size": int(p["size"]), "type": t,
                    "active": bool(p.get("bootable")), "extended": t in EXTENDED_TYPES})
    return out


def primaries_inside_extended(entries):
    """Primary entries that overlap the extended one."""
    ext = [e for e in entries if e["extended"]]
    bad = []
    for x in ext:
        for e in entries:
            if e["number"] <= 4 and not e["extended"] and \
                    e["start"] < x["start"] + x["size"] and x["start"] < e["start"] + e["size"]:
                bad.append("primary %d (%d+%d) inside the extended partition (%d+%d)" %
                           (e["number"], e["start"], e["size"], x["start"], x["size"]))
    return bad


# ---------------------------------------------------------------- view and disk

def disk_type(view_part):
    """The type byte the view's partition has on disk where its table holds
    the extension record of real types (always in an extended chain):
    hidden by type, a hideable type takes 0x10 and any other shows as 0xBB;
    hidden by clearing the type, the byte is 0."""
    t = int(view_part["type"], 16)
    hidden = int(view_part.get("hidden", "0"))
    if hidden == 1 and t in HIDEABLE:
        return t | 0x10
    if hidden == 1:
        return 0xBB
    if hidden == 2:
        return 0x00
    return t


def view_rows(parts):
    """The view's partitions as rows (begin, size, on-disk type, active,
    number)."""
    return [{"start": int(p["begin"]), "size": int(p["size"]), "type": disk_type(p),
             "active": p["active"] != "0", "number": int(p["number"]) if p["number"] != "-" else 0}
            for p in parts]


def as_sfdisk_lists(view, disk):
    """The view's rows as `sfdisk` lists the disk (its rows `disk`). An
    extended boot record's partition is, to sfdisk, its first entry of a
    type other than 0, else its first entry that is not the link: a
    logical entry hidden by clearing its type (type 0) is read only in
    that slot. Elsewhere the record counts as holding no partition, which
    is left out, and the logical partitions after it take the numbers one
    lower. Which slot the entry has shows only in what sfdisk lists."""
    listed = {r["start"] for r in disk}

    def unread(r):
        return r["number"] > 4 and r["type"] == 0 and r["start"] not in listed

    left_out = [r["number"] for r in view if unread(r)]
    out = []
    for r in view:
        if unread(r):
            continue
        if r["number"] > 4:
            r = dict(r, number=r["number"] - sum(1 for n in left_out if n < r["number"]))
        out.append(r)
    return out


def table_rows(entries):
    return [e for e in entries if not e["extended"]]


def compare_rows(view, disk):
    """Differences between the view's rows and the disk's, matched by begin:
    every field exactly."""
    diffs = []
    by_v = {r["start"]: r for r in view}
    by_d = {r["start"]: r for r in disk}
    for s in sorted(set(by_v) - set(by_d)):
        r = by_v[s]
        diffs.append("the view has a partition at %d (%d sectors, type 0x%02x) that the disk lacks" %
                     (s, r["size"], r["type"]))
    for s in sorted(set(by_d) - set(by_v)):
        r = by_d[s]
        diffs.append("the disk has a partition at %d (%d sectors, type 0x%02x) that the view lacks" %
                     (s, r["size"], r["type"]))
    for s in sorted(set(by_v) & set(by_d)):
        v, d = by_v[s], by_d[s]
        what = []
        if v["size"] != d["size"]:
            what.append("size %d on disk, %d in the view" % (d["size"], v["size"]))
        if v["type"] != d["type"]:
            what.append("type 0x%02x on disk, 0x%02x in the view" % (d["type"], v["type"]))
        if v["active"] != d["active"]:
            what.append("active %d on disk, %d in the view" % (d["active"], v["active"]))
        if v["number"] and d["number"] != v["number"]:
            what.append("number %d on disk, %d in the view" % (d["number"], v["number"]))
        if what:
            diffs.append("partition at %d: %s" % (s, ", ".join(what)))
    return diffs


def op_places(ops):
    """The sector ranges and identifiers the plan's operations name."""
    ids, ranges = set(), []
    for _, f in ops:
        if f.get("id", "0") != "0":
            ids.add(f["id"])
            ranges.append((int(f["begin"]), int(f["begin"]) + int(f["size"])))
    clears = any(k == "clear_disk" for k, _ in ops)
    return ids, ranges, clears


def named_by_plan(part, ops):
    """Whether any listed operation names the partition (a view dict of the
    disk before the script): by identifier, or by a place it overlaps."""
    ids, ranges, clears = op_places(ops)
    if clears or part["id"] in ids:
        return True
    b, e = int(part["begin"]), int(part["begin"]) + int(part["size"])
    return any(rb < e and b < re_ for rb, re_ in ranges)


# ---------------------------------------------------------------- a failed commit

def unfinished_ops(ops, steps):
    """The operations a failed commit did not finish: the one whose step it
    had begun (the last of its progress) and those after it."""
    return ops[max(0, len(steps) - 1):]


def unfinished_places(unfinished, parts0):
    """The sector ranges the unfinished operations name, with the places
    their partitions had before the script (parts0, the first dump)."""
    ids, ranges, _ = op_places(unfinished)
    ranges += [(int(p["begin"]), int(p["begin"]) + int(p["size"])) for p in parts0 if p["id"] in ids]
    return ranges


def outside(rows, ranges):
    """The rows that overlap none of the ranges."""
    return [r for r in rows if not any(b < r["start"] + r["size"] and r["start"] < e for b, e in ranges)]


# ---------------------------------------------------------------- swap areas

def swap_origin(pid, plan, first, made):
    """The area as made that the partition pid holds after the script, or
    None: for a partition an undelete brought back (a new one, or one of the
    disk as made placed where another lay), the one at the last undelete's
    begin, wherever a later operation moved it; else the one at the
    partition's first begin (first: begins by id of the first dump). made:
    (label, uuid) by begin."""
    for kind, f in reversed(plan):
        if kind == "undelete" and f["id"] == pid:
            return made.get(int(f["begin"]))
    if pid in first:
        return made.get(first[pid])
    return None


def swap_made_as(kinds):
    """(formatted, copied) for a swap area from the kinds of the listed
    operations naming its partition: a copy_create is a new partition shaped
    like its source and formatted, so its area is new as a format's is; only
    a copy carries its source's area over."""
    return bool(kinds & {"format", "copy_create"}), "copy" in kinds


def swap_difference(found, origin, made, formatted, copied, relabelled):
    """What is wrong with a swap area after the commit, or None. found:
    (label, uuid) blkid reads; origin: (label, uuid) of the area as made
    that the partition holds still (moved, resized or untouched), None for
    a new partition; made: (label, uuid) of every area as made; formatted:
    a listed format made it anew; copied: a listed copy made it;
    relabelled: a listed label names it."""
    label, uuid = found
    made_uuids = {u for _, u in made}
    if formatted or (origin is None and not copied):
        if uuid in made_uuids:
            return "a new area has the UUID %s of an area as made" % uuid
        return None
    if copied and origin is None:
        if uuid in made_uuids:
            return "a copy keeps the UUID %s of an area as made" % uuid
        if not relabelled and label not in {l for l, _ in made}:
            return "a copy's label %r is no label of an area as made" % label
        return None
    want_label, want_uuid = origin
    what = []
    if uuid != want_uuid:
        what.append("UUID %s, made %s" % (uuid, want_uuid))
    if label != want_label and not relabelled:
        what.append("label %r, made %r" % (label, want_label))
    return ", ".join(what) or None
