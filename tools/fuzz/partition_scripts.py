"""Random dactl scripts over the partition commands, one keyword (with its
argument) a line, so that a refusal names exactly one parameter.

A script is one to six commands: create, delete, context (size, begin,
primary, fs, format), copy, hidden, active, index, type, lba_flag, letter,
clear_disk and the undelete of a deleted partition, each with or without
`flush`, on partitions named by a sector inside them (`find_interior`) or by
their identifier (`id`), with values inside, at and far past the limits of
the disk, the partition and the free areas.
"""

FS_NAMES = ["none", "fat16", "fat32", "ext2", "fat12", "ext3", "ntfs", "swap", "8", "255"]
FAR = [0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]


class Target:
    """What the script can name: the disk's partitions (from the model's
    first dump), its free areas and its deleted volumes."""

    def __init__(self, sectors, parts, free, deleted):
        self.sectors = sectors
        self.parts = parts  # dicts of the dump's part lines
        self.free = free  # (begin, size)
        self.deleted = deleted  # begins of volumes without an entry


def _sector_values(rng, t, around):
    """A begin or size: inside the disk, at a limit, or far past it."""
    pick = rng.random()
    if pick < 0.35 and around:
        base = rng.choice(around)
        return max(0, base + rng.choice([0, 0, 0, -1, 1, 63, -63, 2048, -2048]))
    if pick < 0.65:
        return rng.randrange(1, t.sectors)
    if pick < 0.85:
        return rng.choice([0, 1, 62, 63, 64, 2047, 2048, t.sectors - 1, t.sectors, t.sectors + 1])
    return rng.choice(FAR + [t.sectors * 4])


def _limits(t, part=None):
    """The places and sizes a parameter is most interesting at."""
    values = []
    for b, s in t.free:
        values += [b, s, b + s]
    if part:
        b, s = int(part["begin"]), int(part["size"])
        values += [b, s, b + s, s // 2, s * 2]
    return values


def _select(rng, t, lines, part):
    """Names a partition: by a sector inside it or by its identifier; now
    and then a free sector or one past the disk."""
    pick = rng.random()
    if part is None or pick < 0.06:
        choices = [b for b, _ in t.free] + [t.sectors - 1, t.sectors, t.sectors + 100, 0]
        lines.append("find_interior %d" % rng.choice(choices))
        return
    b, s = int(part["begin"]), int(part["size"])
    if pick < 0.3:
        lines.append("id %s" % part["id"])
    else:
        lines.append("find_interior %d" % rng.choice([b, b + s - 1, b + rng.randrange(s)]))


def _names(line, part):
    """Whether a selecting line names the partition."""
    word, value = line.split()
    b, s = int(part["begin"]), int(part["size"])
    return value == part["id"] if word == "id" else b <= int(value) < b + s


def _parameters(rng, t, lines, part, names):
    around = _limits(t, part)
    for name in rng.sample(names, rng.randint(0, min(3, len(names)))):
        if name in ("size", "begin"):
            lines.append("%s %d" % (name, _sector_values(rng, t, around)))
        elif name == "primary":
            lines.append("primary %d" % rng.choice([0, 1, 1, 2]))
        else:  # fs, format
            lines.append("%s %s" % (name, rng.choice(FS_NAMES)))


def _flush(rng, lines):
    if rng.random() < 0.75:
        lines.append("flush")


def random_command(rng, t, deleted_begins):
    """One command as its lines; deleted_begins grows with the begins this
    script deletes (an undelete may bring one back)."""
    part = rng.choice(t.parts) if t.parts else None
    kind = rng.choices(
        ["create", "delete", "context", "copy", "hidden", "active", "index", "type", "lba_flag", "letter",
         "clear_disk", "undelete"],
        [10, 8, 16, 6, 4, 3, 3, 3, 2, 2, 1, 5])[0]
    lines = ["cur_disk 1"] if rng.random() < 0.9 else []
    if kind == "create":
        if rng.random() < 0.3:
            _select(rng, t, lines, None)
        lines.append("create")
        _parameters(rng, t, lines, None, ["primary", "fs", "size", "begin", "format"])
        _flush(rng, lines)
    elif kind == "undelete":
        begins = sorted(set(t.deleted) | set(deleted_begins))
        begin = rng.choice(begins) if begins else _sector_values(rng, t, _limits(t))
        lines += ["create", "undelete %d" % rng.choice([1, 1, 1, 2, 3]), "primary %d" % rng.choice([0, 1, 1]),
                  "begin %d" % begin]
        if rng.random() < 0.2:
            lines.append("size %d" % _sector_values(rng, t, _limits(t)))
        _flush(rng, lines)
    elif kind == "delete":
        _select(rng, t, lines, part)
        lines.append("delete")
        if part is not None and _names(lines[-2], part):
            deleted_begins.append(int(part["begin"]))
    elif kind in ("context", "copy"):
        _select(rng, t, lines, part)
        lines.append(kind)
        names = ["size", "begin", "primary", "fs", "format"] if kind == "context" else ["size", "begin", "primary"]
        _parameters(rng, t, lines, part, names)
        _flush(rng, lines)
    elif kind == "clear_disk":
        lines.append("clear_disk %d" % rng.choice([0, 0, 1]))
    else:
        _select(rng, t, lines, part)
        value = {
            "hidden": lambda: "hidden %d" % rng.choice([0, 1, 1, 2, 255]),
            "active": lambda: "active",
            "index": lambda: "index %d" % rng.choice([0, 1, 2, 3, 4, 5, 6, 255]),
            "type": lambda: "type 0x%02x" % rng.choice([0, 5, 0x0F, 0x01, 0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x83,
                                                       0x82, 0xFF, 0x100]),
            "lba_flag": lambda: "lba_flag %d" % rng.choice([0, 1, 1, 2]),
            "letter": lambda: "letter %d" % rng.choice([0x43, 0x44, 0x46, 0x5A, 0x41, 0x2D, 0, 0x7F]),
        }[kind]()
        lines.append(value)
    return lines


def random_script(rng, t):
    """The script's lines, without the final `commit`."""
    lines = []
    deleted_begins = []
    for _ in range(rng.randint(1, 6)):
        lines += random_command(rng, t, deleted_begins)
    return lines
