"""Random MBR disks for the partition campaign.

A disk is 64 to 256 MiB, sparse, with one to four primary partitions, or one
to three of them and an extended partition holding a chain of one to three
logical ones, laid out as the tools of either age lay them out:

  track:  the first partition on sector 63, the others on cylinder starts
          (16 heads of 63 sectors, the geometry the model gives these
          sizes), each to a cylinder end; a logical partition one track
          after its extended boot record;
  mib:    every start and size a multiple of 2048 sectors; a logical
          partition 2048 sectors after its extended boot record.

Gaps may lie before, between and after the partitions, and inside the
extended partition. Every partition holds a file system (FAT12, FAT16, FAT32,
ext2, NTFS, ReiserFS or Linux swap) labelled with its name; each but swap is
filled to FILL of its room (TREE_CAP at most) with a random tree of files (partition_tree.py;
on ReiserFS the fixture tool's tree of as many files; on NTFS all in the
root, as ntfscp makes no directory); sometimes a volume of the same kinds lies in a gap without a partition
entry, as a deleted partition leaves it, for an undelete to find.

The disk is described as a shell script (truncate, the tables' bytes written
by a few lines of Python, the trees by partition_tree.py, mkfs, mcopy,
mke2fs -d, mkntfs, ntfscp, mkreiserfs, mkswap, dd) that builds it, which is also its reproducer; the
tables are written directly so that each extended boot record lies exactly
where the layout puts it. Every volume has a fixed serial or UUID, so that a
seed gives the same bytes but for the times NTFS and ReiserFS stamp.
REISERFS_FIXTURE names the fixture tool (reiserfs-fixture on PATH unless set),
PARTITION_TREE the tree writer (partition_tree.py beside the script unless
set).
"""
import shlex
import zlib

from partition_tree import MAX_FILE

SECTOR = 512
TRACK = 63
CYLINDER = 16 * 63
MIB = 2048
# The share of a volume's room its tree fills, drawn per volume; the room
# is the volume less what its kind keeps for itself (ROOM_SHARE of the rest).
FILL = (0.5, 0.7)
# The most bytes a tree holds: every script's commit moves and copies its
# volumes through the sanitizer build, whose time grows with their data.
TREE_CAP = 8 << 20
ROOM_SHARE = {"fat12": 0.9, "fat16": 0.9, "fat32": 0.9, "ext2": 0.8, "ntfs": 0.6, "reiserfs": 0.8}
REISERFS_JOURNAL = 33 * MIB  # its journal and what lies before it

# Size ranges per kind, in MiB: FAT12 stays below its cluster limit, FAT32
# (one sector per cluster) above its own; ReiserFS holds its journal of the
# standard size (32 MiB), the only one the fixture tool writes beside.
KIND_MIB = {"fat12": (2, 12), "fat16": (16, 48), "fat32": (34, 56), "ext2": (4, 24), "ntfs": (4, 24),
            "reiserfs": (34, 48), "swap": (1, 8)}
KIND_TYPE = {"fat12": 0x01, "fat16": 0x06, "fat32": 0x0C, "ext2": 0x83, "ntfs": 0x07, "reiserfs": 0x83,
             "swap": 0x82}
KINDS = ["fat12", "fat16", "fat32", "ext2", "ntfs", "reiserfs", "swap"]
# The tree's height the fixture tool is asked for first: it takes only a
# height that the tree's leaves fill exactly, so the others are tried after.
REISERFS_HEIGHTS = (3, 2, 4)


class Volume:
    """A partition (or a deleted one's volume): where it is and what it holds."""

    def __init__(self, name, begin, size, kind, logical=False, entry=True):
        self.name = name  # also the volume's label
        self.begin = begin
        self.size = size
        self.kind = kind
        self.logical = logical
        self.entry = entry  # False: a volume in a gap, without an entry

    def end(self):
        return self.begin + self.size

    def tree_seed(self, seed_text):
        return "%s/%s" % (seed_text, self.name)

    def tree_room(self, fill):
        """The bytes of files the tree holds at the fill share."""
        if self.kind not in ROOM_SHARE:
            return 0
        usable = (self.size - (REISERFS_JOURNAL if self.kind == "reiserfs" else 0)) * SECTOR
        return max(0, min(TREE_CAP, int(usable * ROOM_SHARE[self.kind] * fill)))

    def flat(self):
        return self.kind == "ntfs"


class Disk:
    def __init__(self, sectors, style):
        self.sectors = sectors
        self.style = style  # "track" or "mib"
        self.volumes = []  # disk order, entries and deleted volumes
        self.extended = None  # (begin, size) or None
        self.seed_text = ""
        self.fill = {}  # the fill share of each volume, by name

    def tree(self, v):
        """(seed, bytes, flat) of a volume's tree."""
        return v.tree_seed(self.seed_text), v.tree_room(self.fill.get(v.name, FILL[0])), v.flat()

    @staticmethod
    def uuid(i):
        """The UUID of the disk's volume i (not FAT)."""
        return "5eed0000-0000-4000-8000-%012x" % i

    def swap_areas(self):
        """(volume, UUID) of each swap area as made."""
        return [(v, self.uuid(i)) for i, v in enumerate(self.volumes) if v.kind == "swap"]

    def entries(self):
        return [v for v in self.volumes if v.entry]

    def deleted(self):
        return [v for v in self.volumes if not v.entry]

    def table_patches(self):
        """The partition tables as (sector, offset, hex bytes) to write on a
        zeroed disk: the MBR, and an extended boot record one lead before
        each logical partition (the first at the extended partition's
        start), linked in disk order."""
        def entry(t, begin, size):
            return bytes([0]) + _chs(begin) + bytes([t]) + _chs(begin + size - 1) + \
                begin.to_bytes(4, "little") + size.to_bytes(4, "little")
        primaries = [(KIND_TYPE[v.kind], v.begin, v.size) for v in self.entries() if not v.logical]
        if self.extended:
            primaries.append((0x05,) + self.extended)
        mbr = b"".join(entry(*e) for e in sorted(primaries, key=lambda e: e[1]))
        patches = [(0, 440, (0x5EED0001).to_bytes(4, "little").hex()), (0, 446, mbr.hex()), (0, 510, "55aa")]
        logicals = [v for v in self.entries() if v.logical]
        if logicals:
            ext_begin = self.extended[0]
            lead = TRACK if self.style == "track" else MIB
            tables = [ext_begin] + [v.begin - lead for v in logicals[1:]]
            for i, v in enumerate(logicals):
                ebr = entry(KIND_TYPE[v.kind], v.begin - tables[i], v.size)
                if i + 1 < len(logicals):
                    nxt = logicals[i + 1]
                    ebr += entry(0x05, tables[i + 1] - ext_begin, nxt.end() - tables[i + 1])
                patches += [(tables[i], 446, ebr.hex()), (tables[i], 510, "55aa")]
        return patches

    def build_script(self, image="d.img"):
        """The shell script that makes the disk in the current directory."""
        q = shlex.quote
        out = ["set -e", "export MTOOLS_SKIP_CHECK=1", "rm -f %s" % q(image),
               "truncate -s %d %s" % (self.sectors * SECTOR, q(image)),
               "python3 - %s <<'EOF'\nimport sys\nwith open(sys.argv[1], 'r+b') as f:\n"
               "    for sector, offset, data in %r:\n"
               "        f.seek(sector * 512 + offset)\n        f.write(bytes.fromhex(data))\nEOF" %
               (q(image), self.table_patches())]
        for i, v in enumerate(self.volumes):
            known = "tree%d" % i
            seed, room, flat = self.tree(v)
            if v.kind not in ("swap", "reiserfs"):
                out.append("rm -rf %s; mkdir %s" % (known, known))
                out.append("python3 \"${PARTITION_TREE:-$(dirname \"$0\")/partition_tree.py}\" %s %s %d%s" %
                           (known, q(seed), room, " flat" if flat else ""))
            serial = "%08x" % (0x5EED0000 + i)
            if v.kind.startswith("fat"):
                bits = v.kind[3:]
                extra = " -s 1" if bits == "32" else ""
                out.append("mkfs.vfat -F %s%s -n %s -i %s -h %d --offset %d %s %d >/dev/null 2>&1" %
                           (bits, extra, v.name, serial, v.begin, v.begin, q(image), v.size // 2))
                out.append("if [ -n \"$(ls %s)\" ]; then mcopy -s -i %s@@%d %s/* ::/; fi" %
                           (known, q(image), v.begin * SECTOR, known))
            else:
                vol = "vol%d.img" % i
                uuid = self.uuid(i)
                out += ["rm -f %s" % vol, "truncate -s %d %s" % (v.size * SECTOR, vol)]
                out += self._volume_lines(v, vol, known, uuid, seed, room)
                out.append("dd if=%s of=%s bs=512 seek=%d conv=notrunc,sparse status=none" %
                           (vol, q(image), v.begin))
                out.append("rm -f %s" % vol)
            out.append("rm -rf %s" % known)
        return "\n".join(out) + "\n"

    @staticmethod
    def _volume_lines(v, vol, known, uuid, seed, room):
        """The lines that make a volume image of a kind other than FAT."""
        if v.kind == "ext2":
            # The tree is written at the make (its times are those of the
            # files, the only bytes a seed does not fix).
            return ["mke2fs -q -F -t ext2 -b 1024 -I 128 -O ^resize_inode,^dir_index -L %s -U %s "
                    "-E hash_seed=%s -d %s %s %d" % (v.name, uuid, uuid, known, vol, v.size // 2)]
        if v.kind == "ntfs":
            # The geometry and hidden sectors the boot sector must carry at
            # this place, as a table tool would give them.
            return ["mkntfs -F -Q -T -q -L %s -p %d -H 255 -S 63 %s >/dev/null 2>&1" % (v.name, v.begin, vol),
                    "for f in %s/*; do [ -e \"$f\" ] || continue; ntfscp -q %s \"$f\" \"${f##*/}\"; done" %
                    (known, vol)]
        if v.kind == "reiserfs":
            # As many files as the room holds at the mean size of the
            # fixture's files (an eighth empty, the rest up to MAX_FILE).
            files = max(3, room // (MAX_FILE * 7 // 16))
            build = "\"${REISERFS_FIXTURE:-reiserfs-fixture}\" build %s --seed %d --files %d --dirs %d " \
                    "--max-size %d --height %%d --scatter none >/dev/null 2>&1" % \
                (vol, number_seed(seed), files, 1 + files // 6, MAX_FILE)
            return ["mkreiserfs -f -f -q -u %s -l %s %s >/dev/null 2>&1" % (uuid, v.name, vol),
                    " || ".join(build % h for h in REISERFS_HEIGHTS)]
        return ["mkswap -L %s -U %s %s >/dev/null 2>&1" % (v.name, uuid, vol)]


def number_seed(text):
    """The fixture tool's seed for a tree's seed text."""
    return 1 + zlib.crc32(text.encode()) % 1000000


def _chs(sector):
    """An entry's CHS bytes for a sector, at 255 heads of 63 sectors, capped
    as the format caps them."""
    c, rest = divmod(sector, 255 * 63)
    if c > 1023:
        return bytes([254, 255, 255])
    h, s = divmod(rest, 63)
    return bytes([h, (s + 1) | ((c >> 2) & 0xC0), c & 0xFF])


def _kind_size(rng, kind, unit):
    lo, hi = KIND_MIB[kind]
    sectors = rng.randint(lo * MIB, hi * MIB)
    return max(unit, sectors - sectors % unit)


def _gap(rng, unit):
    """Room left free: none most often, else up to a few MiB."""
    if rng.random() < 0.55:
        return 0
    return unit * rng.randint(1, max(1, (6 * MIB) // unit))


def random_disk(rng, seed_text):
    """A disk laid out at random; None when the drawn partitions do not fit
    (the caller draws again)."""
    sectors = rng.choice([64, 128, 192, 256]) * MIB
    style = rng.choice(["track", "mib"])
    unit = CYLINDER if style == "track" else MIB
    lead = TRACK if style == "track" else MIB  # a partition's distance from its table
    disk = Disk(sectors, style)
    disk.seed_text = seed_text
    with_extended = rng.random() < 0.5
    primaries = rng.randint(1, 3 if with_extended else 4)
    logicals = rng.randint(1, 3) if with_extended else 0
    ext_slot = rng.randint(0, primaries) if with_extended else None
    kinds = KINDS
    ghosts_left = 1 if rng.random() < 0.35 else 0

    cursor = 0
    count = 0

    def up(sector):
        return sector + (-sector) % unit

    def ghost(start, logical):
        """Maybe a deleted partition's volume from start; answers where the
        next area may start."""
        nonlocal ghosts_left
        if not ghosts_left or rng.random() < 0.5:
            return start
        ghosts_left = 0
        kind = rng.choice(kinds)
        size = _kind_size(rng, kind, unit)
        begin = start + lead if (logical or start == 0 or style == "track") else start
        if size <= begin - start:
            size += unit  # a volume never empty, even where its lead takes its whole first unit
        disk.volumes.append(Volume("GHOST", begin, size - (begin - start), kind, logical, entry=False))
        return up(begin + size - (begin - start)) + unit * rng.randint(1, 4)

    def partition(start, logical):
        """A partition in the area from start (a unit start); answers the
        unit start after it."""
        nonlocal count
        kind = rng.choice(kinds)
        size = _kind_size(rng, kind, unit)
        # The first partition of the disk and a logical one keep their
        # distance from the table before them.
        begin = start + lead if (logical or start == 0) else start
        if style == "track":
            size -= begin - start  # it still ends on a cylinder end
        count += 1
        disk.volumes.append(Volume("PART%d" % count, begin, size, kind, logical))
        return up(begin + size)

    for slot in range(primaries + (1 if with_extended else 0)):
        if with_extended and slot == ext_slot:
            ext_begin = max(unit, cursor + _gap(rng, unit))
            cursor = ext_begin
            for i in range(logicals):
                if i:
                    cursor += _gap(rng, unit)
                cursor = ghost(cursor, True)
                cursor = partition(cursor, True)
            if rng.random() < 0.3:
                cursor += _gap(rng, unit)
            disk.extended = (ext_begin, cursor - ext_begin)
        else:
            cursor = ghost(cursor + _gap(rng, unit), False)
            cursor = partition(cursor, False)
    if cursor > sectors:
        return None
    disk.fill = {v.name: rng.uniform(*FILL) for v in disk.volumes}
    return disk
