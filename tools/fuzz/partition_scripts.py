"""Random dactl scripts over the partition commands, one keyword (with its
argument) a line, so that a refusal names exactly one parameter.

The keywords come from the code table itself (`dactl --keywords`): every
keyword that opens an operation (create, copy, copy_create, context), is a
parameter of one, or is a recorded command that plans an operation of its
own is sent (SENT_BY_GROUP), so that a keyword added to the table is sent
without a change here; only EXCLUSIONS are not, each for its reason. Its
value follows its argument kind: numbers inside, at and far past the
parameter's limits (NUMBER_VALUES, else the sectors of the disk, its
partitions and free areas), kinds by name and number, labels valid and not
for each kind in the script's letter encoding, type bytes with 0x00 and
0xEE. An operation's parameters come in random order.

A script is one to six commands on partitions named by a sector inside them
(`find_interior`) or by their identifier (`id`), each with or without
`flush`; besides the commands above: `letter`, the undelete of a deleted
partition, a `format none` followed by a change of kind of the same
partition, and two contexts in a row on one partition (TWO_CONTEXTS: a
move or resize, then `fs none` or `format none`, or the other way round).
A begin or size is drawn now and then at another partition's place (its
begin, its end, a step either side).
"""

# Kinds by name, by number (those past the named ones too).
FS_NAMES = ["none", "fat16", "fat32", "ext2", "fat12", "ext3", "ntfs", "swap", "reiserfs",
            "0", "1", "2", "3", "4", "5", "6", "7", "8", "255", "4294967295"]
FAR = [0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]

# Keywords of the group that are not sent, with the reason.
EXCLUSIONS = {}

# Numbers of the parameters whose range is small: their edges, a step past
# them and far past them. A keyword missing here takes sector values.
_FLAG = [0, 1, 1, 2, 255, 0xFFFFFFFF]
NUMBER_VALUES = {
    "block": [0, 1, 2, 4, 8, 16, 32, 64, 128, 255, 256, 257, 512, 1024, 4096, 0xFFFFFFFF],
    "block128": _FLAG,
    "bigend": _FLAG,
    "boot": [0, 1, 2, 16, 32, 0xFFFF, 0x10000, 0xFFFFFFFF],
    "clone": _FLAG,
    "nofit": _FLAG,
    "fats": [0, 1, 2, 2, 3, 4, 255, 256, 258, 0xFFFFFFFF],
    "root_entries": [0, 1, 15, 16, 112, 224, 512, 513, 4096, 65520, 65535, 65536, 0xFFFFFFFF],
    "inode_bytes": [0, 127, 128, 256, 512, 1024, 4096, 8192, 65536, 0xFFFFFFFF],
    "opt_ext2_filetype": [0, 1, 2, 3, 0xFFFFFFFF],
    "opt_ext2_large_file": [0, 1, 2, 3, 0xFFFFFFFF],
    "opt_ext2_sparse_super": [0, 1, 2, 3, 0xFFFFFFFF],
    "primary": [0, 1, 1, 2, 0xFFFFFFFF],
    "undelete": [0, 1, 1, 2, 3, 4, 0xFFFFFFFF],
    "hidden": [0, 1, 1, 2, 3, 255, 0xFFFFFFFF],
    "index": [0, 1, 2, 3, 4, 5, 6, 255, 0xFFFFFFFF],
    "lba_flag": [0, 1, 1, 2],
    "letter": [0x43, 0x44, 0x46, 0x5A, 0x41, 0x2D, 0, 0x7F],
    "clear_disk": [0, 0, 1],
    # One disk: itself, and disks that do not exist.
    "disk": [1, 1, 1, 2, 0, 0xFFFFFFFF],
    "copy_disk": [1, 2, 0, 0xFFFFFFFF],
    "copy_mbr": [1, 2, 0, 0xFFFFFFFF],
    # Passes over the partition: each one writes all of it, so none far past.
    "wipe": [0, 1, 1, 2],
    "type": [0x00, 0x05, 0x0F, 0x01, 0x06, 0x07, 0x0B, 0x0C, 0x0E, 0x83, 0x82, 0xEE, 0xEE, 0xFF, 0x100,
             0xFFFFFFFF],
}

# Labels, as the label buffer holds them (64 bytes at most: dactl refuses a
# longer one when it reads the script): bytes, or UTF-16LE code units for
# NTFS. Valid for FAT (at most eleven upper-case bytes), for ext2 (sixteen
# bytes) and for NTFS (up to 32 units, any case); not valid for any kind:
# 0xFF bytes, control bytes; and too long for each kind.
LABELS = [b"NEW", b"DATA 1", b"ABCDEFGHIJK", b"X", b"", b"mixed-Case", b"ABCDEFGHIJKLMNOP", b"Long label 18 byte",
          "New".encode("utf-16-le"), "Long NTFS label of 31 units xyz".encode("utf-16-le"),
          "Gr\u00f6\u00dfe".encode("utf-16-le"), ("U" * 32).encode("utf-16-le"),
          b"\xff" * 12, b"lower", b"\x01CTL", b"TAB\tX", b"ABCDEFGHIJKL", b"ABCDEFGHIJKLMNOPQ", b"L" * 40,
          b"M" * 64]

# How often a parameter or command is drawn, beside one for any other.
WEIGHTS = {"size": 4, "begin": 4, "primary": 3, "fs": 3, "format": 3, "disk": 2}
COMMAND_WEIGHTS = {"context": 16, "create": 10, "copy": 6, "copy_create": 4, "delete": 8, "undelete": 5,
                   "format-then-kind": 3, "two-contexts": 6, "letter": 2, "clear_disk": 1, "copy_disk": 1,
                   "copy_mbr": 1}
# The second context's ends of the two-contexts shape: the parameters that
# change the partition's file system, each given "none".
TWO_CONTEXTS = ["fs", "format"]


def encode_label(data):
    """A label in the script's letters: two a-p letters a byte, high half
    first; an empty label is one zero byte."""
    return "".join("%c%c" % (97 + (b >> 4), 97 + (b & 15)) for b in data) or "aa"


def decode_label(text):
    """The bytes a script's label letters stand for."""
    return bytes(((ord(text[i]) - 97) << 4) | (ord(text[i + 1]) - 97) for i in range(0, len(text) - 1, 2))


class Keyword:
    """A row of `dactl --keywords`."""

    def __init__(self, line):
        words = line.split(None, 4)
        self.name, self.code, self.argument = words[0], int(words[1]), words[2]
        self.flags = set() if words[3] == "-" else set(words[3].split(","))
        self.operation = words[4].strip() if len(words) > 4 and words[4].strip() != "-" else None

    def opens(self):
        return "opens_operation" in self.flags

    def parameter(self):
        return "operation_parameter" in self.flags

    def plans(self):
        return "recorded" in self.flags and self.operation is not None


class Keywords:
    """The code table as dactl lists it, and the group the campaign sends."""

    def __init__(self, text):
        self.all = {k.name: k for k in (Keyword(l) for l in text.splitlines() if l.strip())}
        self.group = sorted(n for n, k in self.all.items() if k.opens() or k.parameter() or k.plans())
        sent = [n for n in self.group if n not in EXCLUSIONS]
        self.openers = [n for n in sent if self.all[n].opens()]
        self.parameters = [n for n in sent if self.all[n].parameter() and not self.all[n].opens()]
        # Commands that plan an operation on their own, outside any opened one.
        self.commands = [n for n in sent if n not in self.openers and n not in self.parameters]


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
    """The places and sizes a parameter is most interesting at: the free
    areas', the partition's and the other partitions' places."""
    values = []
    for b, s in t.free:
        values += [b, s, b + s]
    for p in t.parts:
        if p is not part:
            values += [int(p["begin"]), int(p["begin"]) + int(p["size"])]
    if part:
        b, s = int(part["begin"]), int(part["size"])
        values += [b, s, b + s, s // 2, s * 2]
    return values


def value_line(rng, t, k, part=None):
    """The line of a keyword with a value of its argument kind; None for an
    argument a script cannot give."""
    if k.argument == "-":
        return k.name
    if k.argument == "kind":
        return "%s %s" % (k.name, rng.choice(FS_NAMES))
    if k.argument == "label":
        return "%s %s" % (k.name, encode_label(rng.choice(LABELS)))
    if k.name == "target":
        ids = [int(p["id"]) for p in t.parts]
        return "target %d" % rng.choice(ids + [0, 1, 0xFFFFFFFF] if ids else [0, 1, 0xFFFFFFFF])
    if k.name in NUMBER_VALUES:
        return "%s %d" % (k.name, rng.choice(NUMBER_VALUES[k.name]))
    if k.argument != "number":  # a keyword or an address: nothing a script can give
        return None
    return "%s %d" % (k.name, _sector_values(rng, t, _limits(t, part)))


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


def _parameters(rng, t, words, lines, part):
    """Up to four parameters of an operation, in random order; a label or
    a letter, given while an operation is open, is one of them too."""
    names = words.parameters + [n for n in ("label", "letter") if n in words.all]
    weights = [WEIGHTS.get(n, 1) for n in names]
    chosen = []
    for _ in range(rng.randint(0, 4)):
        name = rng.choices(names, weights)[0]
        if name not in chosen:
            chosen.append(name)
    lines += filter(None, (value_line(rng, t, words.all[name], part) for name in chosen))


def _flush(rng, lines):
    if rng.random() < 0.75:
        lines.append("flush")


def random_command(rng, t, words, deleted_begins):
    """One command as its lines; deleted_begins grows with the begins this
    script deletes (an undelete may bring one back)."""
    part = rng.choice(t.parts) if t.parts else None
    shapes = {"undelete": "undelete", "format-then-kind": "format", "letter": "letter", "two-contexts": "context"}
    kinds = words.openers + words.commands + [s for s, k in shapes.items() if k in words.all]
    kind = rng.choices(kinds, [COMMAND_WEIGHTS.get(k, 3) for k in kinds])[0]
    lines = ["cur_disk 1"] if rng.random() < 0.9 else []
    if kind in words.openers:
        if kind != "create" or rng.random() < 0.3:
            _select(rng, t, lines, part if kind != "create" else None)
        lines.append(kind)
        _parameters(rng, t, words, lines, part)
        _flush(rng, lines)
    elif kind == "undelete":
        begins = sorted(set(t.deleted) | set(deleted_begins))
        begin = rng.choice(begins) if begins else _sector_values(rng, t, _limits(t))
        lines += ["create", "undelete %d" % rng.choice([1, 1, 1, 2, 3]), "primary %d" % rng.choice([0, 1, 1]),
                  "begin %d" % begin]
        if rng.random() < 0.2:
            lines.append("size %d" % _sector_values(rng, t, _limits(t)))
        _flush(rng, lines)
    elif kind == "format-then-kind":
        # A partition a pending format leaves without a file system, then
        # given a kind by a conversion.
        _select(rng, t, lines, part)
        select = lines[-1]
        lines += ["context", "format none", "flush"]
        lines += [select, "context", "fs %s" % rng.choice(FS_NAMES[1:]), "flush"]
    elif kind == "two-contexts":
        _two_contexts(rng, t, words, lines, part)
    elif kind in ("clear_disk", "copy_disk", "copy_mbr"):  # of the whole disk
        lines.append(value_line(rng, t, words.all[kind]))
    else:
        _select(rng, t, lines, part)
        if kind == "delete" and part is not None and _names(lines[-1], part):
            deleted_begins.append(int(part["begin"]))
        lines.append(value_line(rng, t, words.all[kind], part))
    if rng.random() < 0.05 and words.parameters:
        # A parameter with no operation opened for it.
        _select(rng, t, lines, part)
        lines.append(value_line(rng, t, words.all[rng.choice(words.parameters)], part))
    return [l for l in lines if l is not None]


def _near_place(rng, t, name, part):
    """A begin or size the partition may well take: a few MiB either way,
    or the start of a free area for its begin."""
    b, s = int(part["begin"]), int(part["size"])
    step = 2048 * rng.randint(1, 8)
    if name == "size":
        return max(2048, s + rng.choice([-step, -step, step]))
    return max(63, rng.choice([b + step, b - step] + [fb for fb, _ in t.free]))


def _two_contexts(rng, t, words, lines, part):
    """Two contexts in a row on one partition, named again by identifier
    (a move takes it from the sector that named it): a move or resize and
    a change of its file system to none, in either order."""
    ends = [n for n in TWO_CONTEXTS if n in words.all]
    if part is None or not ends or "context" not in words.all:
        return
    places = [n for n in ("begin", "size") if n in words.all]
    shape = ["place", rng.choice(ends)]
    if rng.random() < 0.5:
        shape.reverse()
    for step in shape:
        lines.append("id %s" % part["id"])
        lines.append("context")
        if step == "place":
            for name in rng.sample(places, rng.randint(1, len(places))):
                if rng.random() < 0.6:
                    lines.append("%s %d" % (name, _near_place(rng, t, name, part)))
                else:
                    lines.append(value_line(rng, t, words.all[name], part))
        else:
            lines.append("%s none" % step)
        _flush(rng, lines)


def random_script(rng, t, words):
    """The script's lines, without the final `commit`."""
    lines = []
    deleted_begins = []
    for _ in range(rng.randint(1, 6)):
        lines += random_command(rng, t, words, deleted_begins)
    return lines
