#!/usr/bin/env python3
"""Boots the rescue image under QEMU (TCG) once per scenario, drives the
program through the monitor's keyboard and mouse by the rectangles the
program's window trace reports, keeps screenshots, and judges on the host
what the program did to the disk image of the scenario.

Standard library only. Every file of a scenario lives in its own temporary
directory; QEMU is stopped by its own process id."""

import argparse
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

# The shared driver is imported from the source tree, which stays clean.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport"))

from gui_driver import (METHOD_DEFINE_NEW, METHOD_THREE_PASSES, Driver, ScenarioFailed,  # noqa: E402
                        TraceLines, choose_method, close_all, ended_with_zero, finished_run, parse_ppm,
                        read_file, wipe_disk_and_view)

MiB = 1024 * 1024
SECTOR = 512
BOOT_TIMEOUT = 120


class Skipped(Exception):
    pass


# --- the machine --------------------------------------------------------------


class Serial(TraceLines):
    """The serial line's lines, drained on a thread."""

    def __init__(self, path, log_path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deadline = time.monotonic() + 30
        while True:
            try:
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise ScenarioFailed("the serial socket never appeared")
                time.sleep(0.05)
        super().__init__(lambda: self.sock.recv(65536), log_path)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass
        super().close()


class Monitor:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        deadline = time.monotonic() + 30
        while True:
            try:
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise ScenarioFailed("the monitor socket never appeared")
                time.sleep(0.05)
        self._prompt()

    def _prompt(self):
        got = b""
        deadline = time.monotonic() + 30
        self.sock.settimeout(30)
        while not got.endswith(b"(qemu) "):
            data = self.sock.recv(65536)
            if not data or time.monotonic() > deadline:
                raise ScenarioFailed("the monitor stopped answering")
            got += data
        return got

    def command(self, text):
        self.sock.sendall(text.encode() + b"\n")
        return self._prompt()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Machine(Driver):
    def __init__(self, workdir, out, name, kernel, initrd, append, image, extra=()):
        self.workdir, self.out, self.name = workdir, out, name
        for f in os.listdir(out):
            if f.startswith(name + "-"):
                os.unlink(os.path.join(out, f))
        serial_path = os.path.join(workdir, "serial.sock")
        monitor_path = os.path.join(workdir, "monitor.sock")
        cmd = ["qemu-system-x86_64", "-accel", "tcg", "-m", "512", "-nic", "none", "-display", "none",
               "-no-reboot", "-kernel", kernel, "-initrd", initrd, "-append", append,
               "-drive", "file=%s,format=raw,if=ide" % image,
               "-serial", "unix:%s,server=on,wait=on" % serial_path,
               "-monitor", "unix:%s,server=on,wait=off" % monitor_path, *extra]
        self.qemu_log = open(os.path.join(workdir, "qemu.log"), "w")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=self.qemu_log,
                                     stderr=subprocess.STDOUT)
        self.serial_log = os.path.join(out, name + "-serial.log")
        self.serial = Serial(serial_path, self.serial_log)
        self.monitor = Monitor(monitor_path)
        self.shots = 0
        self.last_shot = None

    # screenshots

    def _dump(self, path, fmt):
        self.monitor.command("screendump %s -f %s" % (path, fmt))
        deadline = time.monotonic() + 10
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise ScenarioFailed("screendump wrote nothing")
            time.sleep(0.02)

    def screen(self):
        """The screen once two dumps 0.15 s apart agree (the frame buffer may
        reach the screen late): (width, height, pixels as RGB bytes)."""
        a = os.path.join(self.workdir, "a.ppm")
        b = os.path.join(self.workdir, "b.ppm")
        previous = None
        for _ in range(60):
            for p in (a, b):
                if os.path.exists(p):
                    os.unlink(p)
            self._dump(a, "ppm")
            time.sleep(0.15)
            self._dump(b, "ppm")
            da, db = read_file(a), read_file(b)
            if da == db and len(da) > 0:
                return parse_ppm(da)
            previous = db
        return parse_ppm(previous)

    def shot(self, label):
        """A stable screenshot as a PNG in the output directory."""
        width, height, pixels = self.screen()
        self.shots += 1
        path = os.path.join(self.out, "%s-%02d-%s.png" % (self.name, self.shots, label))
        tmp = os.path.join(self.workdir, "shot.png")
        if os.path.exists(tmp):
            os.unlink(tmp)
        self._dump(tmp, "png")
        shutil.copyfile(tmp, path)
        self.last_shot = path
        return width, height, pixels

    # input

    def _move(self, dx, dy):
        self.monitor.command("mouse_move %d %d" % (dx, dy))
        # The guest drains the PS/2 queue slowly under TCG; a full queue
        # drops motion.
        time.sleep(0.04)

    def _press_left(self):
        time.sleep(0.1)
        self.monitor.command("mouse_button 1")
        time.sleep(0.1)
        self.monitor.command("mouse_button 0")

    def key(self, name):
        self.monitor.command("sendkey %s" % name)

    def stop(self):
        """Lets QEMU end (power-off), else quits it, else terminates it."""
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            try:
                self.monitor.command("quit")
            except (OSError, ScenarioFailed):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                self.proc.wait(timeout=10)
        self.close()

    def kill(self):
        if self.proc.poll() is None:
            try:
                self.monitor.command("quit")
            except (OSError, ScenarioFailed):
                pass
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                self.proc.wait(timeout=10)
        self.close()

    def close(self):
        self.monitor.close()
        self.serial.close()
        self.qemu_log.close()


# --- pictures -------------------------------------------------------------------


def colour_count(pixels, rgb, tolerance):
    r, g, b = rgb
    n = 0
    for i in range(0, len(pixels), 3):
        if (abs(pixels[i] - r) <= tolerance and abs(pixels[i + 1] - g) <= tolerance
                and abs(pixels[i + 2] - b) <= tolerance):
            n += 1
    return n


def check_screen(screen, size, side=None, tolerance=0):
    width, height, pixels = screen
    if (width, height) != size:
        raise ScenarioFailed("screen %dx%d, not %dx%d" % (width, height, *size))
    if len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3 * 97))) < 2:
        raise ScenarioFailed("the screen has one colour")
    if side is not None and colour_count(pixels, side, tolerance) < 2000:
        raise ScenarioFailed("the welcome page shows no side area of RGB %02x %02x %02x" % side)


# --- host side ------------------------------------------------------------------


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw).stdout


def run_status(cmd):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return p.returncode, p.stdout


def cut(image, start, count, out):
    """Sectors [start, start + count) of `image` into the file `out`."""
    run(["dd", "if=" + image, "of=" + out, "bs=512", "skip=%d" % start, "count=%d" % count, "status=none"])
    return out


def put(image, start, source):
    run(["dd", "if=" + source, "of=" + image, "bs=512", "seek=%d" % start, "conv=notrunc", "status=none"])


def seeded_bytes(seed, size):
    return random.Random(seed).randbytes(size)


# --- scenarios ------------------------------------------------------------------


class Context:
    def __init__(self, build, out, workdir):
        self.build, self.out, self.workdir = build, out, workdir
        rescue = os.path.join(build, "rescue")
        self.vmlinux = os.path.join(rescue, "vmlinux")
        self.bzimage = os.path.join(rescue, "bzImage")
        self.initrd = os.path.join(rescue, "rescue.cpio.gz")
        self.root = os.path.join(rescue, "root")

    def has_program(self, name):
        return os.path.exists(os.path.join(self.root, "bin", name))

    def boot(self, name, app, image, kernel=None, append="", extra=()):
        args = "console=ttyS0 quiet rd.app=%s rd.trace rd.poweroff rd.waitdev=sda %s" % (app, append)
        return Machine(self.workdir, self.out, name, kernel or self.vmlinux, self.initrd, args.strip(), image, extra)


WIZARD_SIZE = (1280, 800)
RECOVER_SIDE = (0x66, 0x00, 0x66)
WIPER_SIDE = (0x33, 0x66, 0xCC)

CYLINDER = 255 * 63


def recover_image(ctx):
    """128 MiB in 255 x 63 cylinders: FAT16 on cylinders 1-4, ext2 on 5-8 and,
    in an extended partition on 9-13, swap; then the tables are deleted."""
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        f.truncate(128 * MiB)
    fat, ext, swap = 16065, 80325, 144648
    size = 4 * CYLINDER
    swap_size = 5 * CYLINDER - 63
    region = os.path.join(ctx.workdir, "region.img")

    def make(start, count, mkfs):
        if os.path.exists(region):
            os.unlink(region)
        with open(region, "wb") as f:
            f.truncate(count * SECTOR)
        run(mkfs + [region])
        put(image, start, region)
        os.unlink(region)

    make(fat, size, ["mkfs.fat", "-F", "16", "-h", str(fat), "-S", "512", "-n", "LOSTFAT"])
    make(ext, size, ["mke2fs", "-q", "-F", "-t", "ext2", "-L", "lostext"])
    make(swap, swap_size, ["mkswap", "-L", "lostswap"])
    table = ("label: dos\nunit: sectors\n"
             "start=%d, size=%d, type=6\n"
             "start=%d, size=%d, type=83\n"
             "start=%d, size=%d, type=5\n"
             "start=%d, size=%d, type=82\n" % (fat, size, ext, size, 9 * CYLINDER, 5 * CYLINDER, swap, swap_size))
    run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", image], input=table)
    run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", "--delete", image])
    run(["dd", "if=/dev/zero", "of=" + image, "bs=512", "seek=%d" % (9 * CYLINDER), "count=1", "conv=notrunc",
         "status=none"])
    return image, (fat, size), (ext, size), (swap, swap_size)


def scenario_recover(ctx):
    image, fat, ext, swap = recover_image(ctx)
    m = ctx.boot("recover", "recover", image)
    try:
        m.wait(r"^APP-START$", 0, BOOT_TIMEOUT)
        at, wins, _ = m.shown(r"^PAGE 0$", 0)
        check_screen(m.shot("welcome"), WIZARD_SIZE, RECOVER_SIDE)
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 2$", at)
        m.shot("mode")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 3$", at)
        end, found = m.wait(r"^SEARCH-END (\d+)$", m.matched, 180)
        if found.group(1) != "3":
            m.shot("search")
            raise ScenarioFailed("the search found %s partitions, not 3" % found.group(1))
        idle, _ = m.wait(r"^IDLE$", max(end + 1, at - 1))
        at = idle + 1
        m.shot("search")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 4$", at)
        m.shot("result")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 5$", at)
        m.shot("schedule")
        m.next(wins)
        at, wins = finished_run(m, at, r"^SHOWN ")
        m.press(wins, "OK")
        ended_with_zero(m, at)
    except BaseException:
        m.kill()
        raise
    m.stop()

    dump = run(["sfdisk", "-d", image])
    rows = {}
    for line in dump.splitlines():
        mm = re.match(r"^\S+?(\d+) : start=\s*(\d+), size=\s*(\d+), type=(\w+)", line)
        if mm:
            rows[int(mm.group(2))] = (int(mm.group(1)), int(mm.group(3)), mm.group(4).lower())
    expect = [(fat, {"4", "6", "e"}, False), (ext, {"83"}, False), (swap, {"82"}, True)]
    for (start, size), types, logical in expect:
        if start not in rows:
            raise ScenarioFailed("no partition at %d:\n%s" % (start, dump))
        number, got_size, kind = rows[start]
        if got_size != size or kind not in types or (number >= 5) != logical:
            raise ScenarioFailed("the partition at %d is wrong:\n%s" % (start, dump))
    status, said = run_status(["sfdisk", "-V", image])
    if status != 0 or "problem" in said.lower() and "no problems" not in said.lower():
        raise ScenarioFailed("sfdisk -V: " + said)
    status, said = run_status(["fsck.fat", "-n", cut(image, *fat, os.path.join(ctx.workdir, "fat.img"))])
    if status != 0:
        raise ScenarioFailed("fsck.fat: " + said)
    status, said = run_status(["e2fsck", "-fn", cut(image, *ext, os.path.join(ctx.workdir, "ext.img"))])
    if status != 0:
        raise ScenarioFailed("e2fsck: " + said)
    status, said = run_status(["blkid", "-p", "-o", "value", "-s", "TYPE",
                               cut(image, *swap, os.path.join(ctx.workdir, "swap.img"))])
    if said.strip() != "swap":
        raise ScenarioFailed("blkid: " + said)


def needs_wiper(ctx):
    if not ctx.has_program("scourwell"):
        raise Skipped("scourwell is not in the image (not built)")


def wiper_start(ctx, name, image, **kw):
    m = ctx.boot(name, "scourwell", image, **kw)
    m.wait(r"^APP-START$", 0, BOOT_TIMEOUT)
    return m


def scenario_wipe_disk(ctx):
    needs_wiper(ctx)
    size = 32 * MiB
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        f.write(seeded_bytes(1, size))
    m = wiper_start(ctx, "wipe-disk", image)
    try:
        wipe_disk_and_view(m, lambda screen: check_screen(screen, WIZARD_SIZE, WIPER_SIDE))
    except BaseException:
        m.kill()
        raise
    m.stop()
    status, said = run_status(["cmp", "-n", str(size), image, "/dev/zero"])
    if status != 0:
        raise ScenarioFailed("the disk is not all zero: " + said)


def partition_image(ctx):
    """48 MiB: an MBR, FAT16 at 2048 of 16 MiB with files, ext2 after it,
    seeded random bytes in sectors 1-2047 and in the free tail."""
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        f.truncate(48 * MiB)
    fat = (2048, 16 * MiB // SECTOR)
    ext = (fat[0] + fat[1], 16 * MiB // SECTOR)
    tail = ext[0] + ext[1]
    table = ("label: dos\nunit: sectors\nstart=%d, size=%d, type=6\nstart=%d, size=%d, type=83\n"
             % (fat[0], fat[1], ext[0], ext[1]))
    run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", image], input=table)
    region = os.path.join(ctx.workdir, "region.img")
    with open(region, "wb") as f:
        f.truncate(fat[1] * SECTOR)
    run(["mkfs.fat", "-F", "16", "-h", str(fat[0]), "-n", "WIPEME", region])
    for i in range(3):
        path = os.path.join(ctx.workdir, "file%d.txt" % i)
        with open(path, "wb") as f:
            f.write(seeded_bytes(10 + i, 100000))
        run(["mcopy", "-i", region, path, "::/"])
    put(image, fat[0], region)
    with open(region, "wb") as f:
        f.truncate(ext[1] * SECTOR)
    run(["mke2fs", "-q", "-F", "-t", "ext2", region])
    put(image, ext[0], region)
    os.unlink(region)
    with open(image, "r+b") as f:
        f.seek(SECTOR)
        f.write(seeded_bytes(2, (fat[0] - 1) * SECTOR))
        f.seek(tail * SECTOR)
        f.write(seeded_bytes(3, 48 * MiB - tail * SECTOR))
    return image, fat, ext


def same_bytes(a, b, start, count):
    """Whether sectors [start, start + count) of the two files agree."""
    with open(a, "rb") as fa, open(b, "rb") as fb:
        fa.seek(start * SECTOR)
        fb.seek(start * SECTOR)
        return fa.read(count * SECTOR) == fb.read(count * SECTOR)


def scenario_wipe_partition(ctx):
    needs_wiper(ctx)
    image, fat, ext = partition_image(ctx)
    original = os.path.join(ctx.workdir, "original.img")
    shutil.copyfile(image, original)
    table_before = run(["sfdisk", "-d", image]).replace(image, "IMG")
    m = wiper_start(ctx, "wipe-partition", image)
    try:
        at, wins, _ = m.shown(r"^PAGE 0$", 0)
        check_screen(m.shot("welcome"), WIZARD_SIZE, WIPER_SIDE)
        m.next(wins)
        at, wins, items = m.shown(r"^PAGE 2$", at)
        part = [i for i in items if i[0] != "disk" and i[2] == fat[0]]
        if not part:
            raise ScenarioFailed("page 2 lists no item at sector %d" % fat[0])
        _, _, _, x, y, w, h = part[0]
        m.click(x + w // 2, y + h // 2)
        m.wait(r"^IDLE$", at)
        m.shot("target")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 13$", at)
        m.shot("after-wipe")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 3$", at)
        choose_method(m, wins, METHOD_DEFINE_NEW)
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 7$", at)
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 9$", at)
        fields = [wnd for wnd in wins if wnd[0] == "FXTextField"]
        if not fields:
            raise ScenarioFailed("page 9 has no text field")
        cls, x, y, w, h, _ = fields[-1]
        m.click(x + w // 2, y + h // 2)
        for key in ("end", "backspace", "backspace", "5", "5", "a", "a"):
            m.key(key)
        m.wait(r"^IDLE$", at)
        m.shot("pattern")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 10$", at)
        m.press(wins, "Do not save")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 14$", at)
        m.next(wins)
        done, result = m.wait(r"^RUN (\d+)$", at, 180)
        if result.group(1) != "0":
            raise ScenarioFailed("the run ended with %s" % result.group(1))
        at, wins, _ = m.shown(r"^(PAGE|SHOWN) ", done)
        m.press(wins, "OK", "Finish")
        m.wait(r"^APP-EXIT rc=0$", at, 60)
    except BaseException:
        m.kill()
        raise
    m.stop()
    judge_partition_wipe(ctx, image, original, table_before, fat)


def judge_partition_wipe(ctx, image, original, table_before, fat):
    size = os.path.getsize(original) // SECTOR
    for start, count in ((0, fat[0]), (fat[0] + fat[1], size - fat[0] - fat[1])):
        if not same_bytes(image, original, start, count):
            raise ScenarioFailed("sectors %d-%d changed outside the partition" % (start, start + count - 1))
    if run(["sfdisk", "-d", image]).replace(image, "IMG") != table_before:
        raise ScenarioFailed("the partition table changed")
    cutout = cut(image, fat[0], fat[1], os.path.join(ctx.workdir, "fat.img"))
    status, said = run_status(["fsck.fat", "-n", cutout])
    if status != 0:
        raise ScenarioFailed("fsck.fat: " + said)
    listing = run(["mdir", "-i", cutout, "-b", "::/"]).strip()
    if listing:
        raise ScenarioFailed("the volume is not empty: " + listing)
    with open(cutout, "rb") as f:
        f.seek(fat[1] * SECTOR - MiB)
        last = f.read(MiB)
    if last != b"\x55\xaa" * (MiB // 2):
        raise ScenarioFailed("the partition's last MiB holds more than 55 AA")


def scenario_cancel_16bpp(ctx):
    needs_wiper(ctx)
    size = 256 * MiB
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        for i in range(size // (16 * MiB)):
            f.write(seeded_bytes(100 + i, 16 * MiB))
    with open(image, "rb") as f:
        f.seek(size - MiB)
        last_before = f.read(MiB)
    m = wiper_start(ctx, "cancel", image, kernel=ctx.bzimage, append="vga=0x317 rd.skip=bochs")
    try:
        at, wins, _ = m.shown(r"^PAGE 0$", 0)
        check_screen(m.shot("welcome"), (1024, 768), WIPER_SIDE, tolerance=8)
        m.next(wins)
        at, wins, items = m.shown(r"^PAGE 2$", at)
        disk = [i for i in items if i[0] == "disk"]
        if not disk:
            raise ScenarioFailed("page 2 lists no disk item")
        _, _, _, x, y, w, h = disk[0]
        m.click(x + w // 2, y + h // 2)
        m.wait(r"^IDLE$", at)
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 3$", at)
        choose_method(m, wins, METHOD_THREE_PASSES)
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 14$", at)
        m.next(wins)
        at, wins, _ = m.shown(r"^SHOWN FXQDaPendingDialog$", at)
        first, _ = m.wait(r"^PROGRESS \d+ \d+$", at, 120)
        m.press(wins, "Cancel")
        at, wins, _ = m.shown(r"^SHOWN ", first)
        m.shot("cancel-question")
        m.press(wins, "Yes", "OK")
        done, result = m.wait(r"^RUN (\d+)$", at, 180)
        if result.group(1) == "0":
            raise ScenarioFailed("the cancelled run reports success")
        m.shot("after-cancel")
        close_all(m, done)
        exit_at, rc = m.wait(r"^APP-EXIT rc=(\d+)$", done, 60)
        if any(line == "SHOWN FXQFinishDialog" for line in m.serial.lines[done:exit_at]):
            raise ScenarioFailed("a cancelled wipe was congratulated")
        if rc.group(1) != "0":
            raise ScenarioFailed("the program ended with %s" % rc.group(1))
    except BaseException:
        m.kill()
        raise
    m.stop()
    with open(image, "rb") as f:
        first_mib = f.read(MiB)
        f.seek(size - MiB)
        last_after = f.read(MiB)
    if first_mib != bytes(MiB):
        raise ScenarioFailed("the first MiB is not zero")
    if last_after != last_before:
        raise ScenarioFailed("the last MiB changed: the cancel came too late")


SCENARIOS = [
    ("1 wipe a whole disk", scenario_wipe_disk),
    ("2 wipe one partition", scenario_wipe_partition),
    ("3 cancel at 16 bits per pixel", scenario_cancel_16bpp),
    ("4 recover, automatic", scenario_recover),
]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--build", default="build-rescue")
    ap.add_argument("--out", default=None)
    ap.add_argument("--only", action="append", default=[], help="scenario number (repeatable)")
    args = ap.parse_args()
    out = os.path.abspath(args.out or os.path.join(args.build, "rescue", "test-output"))
    os.makedirs(out, exist_ok=True)
    build = os.path.abspath(args.build)
    failed = 0
    total = time.monotonic()
    for title, scenario in SCENARIOS:
        number = title.split()[0]
        if args.only and number not in args.only:
            continue
        start = time.monotonic()
        with tempfile.TemporaryDirectory(prefix="rescue-") as workdir:
            ctx = Context(build, out, workdir)
            try:
                scenario(ctx)
                verdict = "passed"
            except Skipped as e:
                verdict = "skipped: %s" % e
            except ScenarioFailed as e:
                failed += 1
                verdict = "FAILED: %s" % e
                log = os.path.join(out, title.split()[0])
                verdict += "\n  serial log: %s" % next(
                    (os.path.join(out, f) for f in sorted(os.listdir(out)) if f.endswith("-serial.log")
                     and f.startswith(scenario_name(scenario))), log)
                verdict += "\n  last screenshot: %s" % last_shot(out, scenario_name(scenario))
                verdict += "\n  serial tail:\n    " + "\n    ".join(serial_tail(out, scenario_name(scenario)))
        print("rescue-test: scenario %s: %s (%.1f s)" % (title, verdict, time.monotonic() - start), flush=True)
    print("rescue-test: %.1f s in all" % (time.monotonic() - total))
    return 1 if failed else 0


def scenario_name(scenario):
    return {scenario_wipe_disk: "wipe-disk", scenario_wipe_partition: "wipe-partition",
            scenario_cancel_16bpp: "cancel", scenario_recover: "recover"}[scenario]


def last_shot(out, name):
    shots = sorted(f for f in os.listdir(out) if f.startswith(name + "-") and f.endswith(".png"))
    return os.path.join(out, shots[-1]) if shots else "(none)"


def serial_tail(out, name):
    path = os.path.join(out, name + "-serial.log")
    if not os.path.exists(path):
        return ["(no serial log)"]
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()[-20:]


if __name__ == "__main__":
    sys.exit(main())
