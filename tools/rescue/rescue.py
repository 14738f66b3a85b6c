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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testsupport"))
from gui_driver import (METHOD_DEFINE_NEW, METHOD_THREE_PASSES, METHOD_ZEROS_VERIFIED,  # noqa: E402
                        Driver, ScenarioFailed, TraceLines, parse_ppm, read_file)

MiB = 1024 * 1024
SECTOR = 512
BOOT_TIMEOUT = 120


class Skipped(Exception):
    pass


# --- the machine --------------------------------------------------------------


def connect_unix(path, what):
    """A stream socket connected to `path` once QEMU has made it."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    deadline = time.monotonic() + 30
    while True:
        try:
            sock.connect(path)
            return sock
        except OSError:
            if time.monotonic() > deadline:
                raise ScenarioFailed("the %s socket never appeared" % what)
            time.sleep(0.05)


class Monitor:
    def __init__(self, path):
        self.sock = connect_unix(path, "monitor")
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
    """The rescue image under QEMU: the serial line carries the trace, the
    monitor takes the keyboard, the mouse and the screendumps."""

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
        self.serial_sock = connect_unix(serial_path, "serial")
        self.serial = TraceLines(lambda: self.serial_sock.recv(65536), self.serial_log)
        self.monitor = Monitor(monitor_path)
        self.fine_step_pause = 0.1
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

    def move_to(self, x, y, fine=False):
        super().move_to(x, y, fine)
        # Motion gets lost on its way into a busy guest now and then: the
        # pointer is looked for on the screen and the rest of the way is
        # made in steps the program never accelerates.
        for _ in range(6):
            found = self.locate_pointer((x, y))
            if found is None or found == (x, y):
                break
            print("rescue-test: %s: the pointer stopped at %s on its way to %s" % (self.name, found, (x, y)),
                  flush=True)
            self.pointer = found
            self._steer(x, y, True)
        self.pointer = (x, y)

    def locate_pointer(self, near):
        """The pointer's hot spot on the screen, looked for near `near`
        first; None when the arrow is nowhere to be seen."""
        width, height, pixels = self.screen()
        nx, ny = near
        for radius in (120, max(width, height)):
            hit = find_arrow(width, height, pixels, max(0, nx - radius), max(0, ny - radius),
                             min(width, nx + radius + 1), min(height, ny + radius + 1))
            if hit is not None:
                return hit
        return None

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
        try:
            self.serial_sock.shutdown(socket.SHUT_RDWR)
            self.serial_sock.close()
        except OSError:
            pass
        self.serial.close()
        self.qemu_log.close()


# --- pictures -------------------------------------------------------------------


# The black outline of the program's arrow pointer, as (dx, dy) from its hot
# spot (the tip).
ARROW_OUTLINE = [(0, dy) for dy in range(15)] + [
    (1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, 6), (7, 7), (8, 8), (8, 9), (7, 10), (8, 10), (9, 10),
    (6, 11), (2, 12), (6, 12), (1, 13), (3, 13), (7, 13), (4, 14), (7, 14), (4, 15), (7, 15), (5, 16),
    (8, 16), (5, 17), (7, 17), (8, 17), (5, 18), (6, 18)]


def find_arrow(width, height, pixels, x0, y0, x1, y1):
    """The tip of the pointer's arrow inside [x0, x1) x [y0, y1), or None."""
    black = b"\0\0\0"

    def is_black(x, y):
        if x >= width or y >= height:
            return False
        at = (y * width + x) * 3
        return pixels[at:at + 3] == black

    for y in range(y0, y1):
        row = y * width * 3
        x = x0
        while x < x1:
            at = pixels.find(black, row + x * 3, row + x1 * 3)
            if at < 0:
                break
            if (at - row) % 3:
                x = (at - row) // 3 + 1
                continue
            x = (at - row) // 3
            if all(is_black(x + dx, y + dy) for dx, dy in ARROW_OUTLINE):
                return (x, y)
            x += 1
    return None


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
    make(ext, size, ["mke2fs", "-q", "-F", "-t", "ext2", "-I", "128", "-O", "^resize_inode,^dir_index", "-L", "lostext"])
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


def recover_automatic(ctx, name, image, finds):
    """Drives recover's automatic road over `image` in the machine `name`:
    the search must report `finds` partitions, the run must succeed and the
    program end with 0."""
    m = ctx.boot(name, "recover", image)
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
        if found.group(1) != str(finds):
            m.shot("search")
            raise ScenarioFailed("the search found %s partitions, not %d" % (found.group(1), finds))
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
        done, result = m.wait(r"^RUN (\d+)$", at, 180)
        if result.group(1) != "0":
            raise ScenarioFailed("the run ended with %s" % result.group(1))
        at, wins, _ = m.shown(r"^SHOWN ", done)
        m.shot("finish")
        m.press(wins, "OK")
        _, rc = m.wait(r"^APP-EXIT rc=(\d+)$", at, 60)
        if rc.group(1) != "0":
            raise ScenarioFailed("the program ended with %s" % rc.group(1))
    except BaseException:
        m.kill()
        raise
    m.stop()


def table_rows(image):
    """start -> (number, size, type) of the partitions sfdisk dumps."""
    rows = {}
    for line in run(["sfdisk", "-d", image]).splitlines():
        mm = re.match(r"^\S+?(\d+) : start=\s*(\d+), size=\s*(\d+), type=(\w+)", line)
        if mm:
            rows[int(mm.group(2))] = (int(mm.group(1)), int(mm.group(3)), mm.group(4).lower())
    return rows


def check_table(image):
    status, said = run_status(["sfdisk", "-V", image])
    if status != 0 or "problem" in said.lower() and "no problems" not in said.lower():
        raise ScenarioFailed("sfdisk -V: " + said)


def scenario_recover(ctx):
    image, fat, ext, swap = recover_image(ctx)
    recover_automatic(ctx, "recover", image, 3)

    dump = run(["sfdisk", "-d", image])
    rows = table_rows(image)
    expect = [(fat, {"4", "6", "e"}, False), (ext, {"83"}, False), (swap, {"82"}, True)]
    for (start, size), types, logical in expect:
        if start not in rows:
            raise ScenarioFailed("no partition at %d:\n%s" % (start, dump))
        number, got_size, kind = rows[start]
        if got_size != size or kind not in types or (number >= 5) != logical:
            raise ScenarioFailed("the partition at %d is wrong:\n%s" % (start, dump))
    check_table(image)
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


ALIGNED_STARTS = (2048, 104448, 206848)
ALIGNED_SIZE = 102400


def aligned_image(ctx):
    """256 MiB laid out as today's tools lay out a disk: three FAT16
    primaries of 50 MiB on 1 MiB boundaries, back to back, each holding a
    file of seeded bytes; then the middle one is deleted from the table.
    Its volume ends between two cylinder ends, right where the next
    partition begins."""
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        f.truncate(256 * MiB)
    table = "label: dos\nunit: sectors\n" + "".join(
        "start=%d, size=%d, type=6\n" % (start, ALIGNED_SIZE) for start in ALIGNED_STARTS)
    run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", image], input=table)
    for i, start in enumerate(ALIGNED_STARTS):
        run(["mkfs.fat", "-F", "16", "--offset", str(start), "-n", "VOLUME%d" % i, image, str(ALIGNED_SIZE // 2)])
        path = os.path.join(ctx.workdir, "file%d.bin" % i)
        with open(path, "wb") as f:
            f.write(seeded_bytes(20 + i, 300000))
        run(["mcopy", "-i", "%s@@%d" % (image, start * SECTOR), path, "::/"])
    run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", "--delete", image, "2"])
    return image


def scenario_recover_aligned(ctx):
    image = aligned_image(ctx)
    recover_automatic(ctx, "recover-aligned", image, 1)

    dump = run(["sfdisk", "-d", image])
    rows = table_rows(image)
    for i, start in enumerate(ALIGNED_STARTS):
        if start not in rows:
            raise ScenarioFailed("no partition at %d:\n%s" % (start, dump))
        number, size, kind = rows[start]
        # Whole, of its kind's type, primary, and ending where the next
        # partition begins (or inside the same cylinder at the disk's end).
        if kind not in {"4", "6", "e"} or number > 4 or size < ALIGNED_SIZE or (
                i + 1 < len(ALIGNED_STARTS) and start + size > ALIGNED_STARTS[i + 1]):
            raise ScenarioFailed("the partition at %d is wrong:\n%s" % (start, dump))
    check_table(image)
    for i, start in enumerate(ALIGNED_STARTS):
        volume = cut(image, start, rows[start][1], os.path.join(ctx.workdir, "volume%d.img" % i))
        status, said = run_status(["fsck.fat", "-n", volume])
        if status != 0:
            raise ScenarioFailed("fsck.fat of the volume at %d: %s" % (start, said))
        out = os.path.join(ctx.workdir, "out%d.bin" % i)
        run(["mcopy", "-i", volume, "::/file%d.bin" % i, out])
        if read_file(out) != seeded_bytes(20 + i, 300000):
            raise ScenarioFailed("the file of the volume at %d differs" % start)
        os.unlink(volume)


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
        at, wins, _ = m.shown(r"^PAGE 0$", 0)
        check_screen(m.shot("welcome"), WIZARD_SIZE, WIPER_SIDE)
        m.next(wins)
        at, wins, items = m.shown(r"^PAGE 2$", at)
        disk = [i for i in items if i[0] == "disk"]
        if not disk:
            raise ScenarioFailed("page 2 lists no disk item")
        _, _, _, x, y, w, h = disk[0]
        m.click(x + w // 2, y + h // 2)
        m.wait(r"^IDLE$", at)
        m.shot("target")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 3$", at)
        choose_method(m, wins, METHOD_ZEROS_VERIFIED)
        m.shot("method")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 14$", at)
        m.shot("schedule")
        m.next(wins)
        done, result = m.wait(r"^RUN (\d+)$", at, 180)
        if result.group(1) != "0":
            raise ScenarioFailed("the run ended with %s" % result.group(1))
        # The finish dialog is the one with the congratulation picture.
        at, finish_wins, _ = m.shown(r"^SHOWN Congratulation$", done)
        m.shot("finish")
        m.press(finish_wins, "View")
        at, viewer_wins, items = m.shown(r"^SHOWN ", at)
        disk = [i for i in items if i[0] == "disk"]
        if not disk:
            raise ScenarioFailed("the viewer lists no disk item")
        _, _, _, x, y, w, h = disk[0]
        m.click(x + w // 2, y + h // 2)
        at, editor_wins, _ = m.shown(r"^SHOWN ", at)
        m.shot("hex")
        # The sector viewer has no button of its own to close it: its
        # frame's close box; then the disk viewer and the finish dialog.
        # The disk viewer's OK may end the program with the finish dialog.
        for window in (editor_wins, viewer_wins, finish_wins):
            try:
                m.wait(r"^APP-EXIT", at, 2)
                break
            except ScenarioFailed:
                close_window(m, window)
        _, rc = m.wait(r"^APP-EXIT rc=(\d+)$", at, 60)
        if rc.group(1) != "0":
            raise ScenarioFailed("the program ended with %s" % rc.group(1))
    except BaseException:
        m.kill()
        raise
    m.stop()
    status, said = run_status(["cmp", "-n", str(size), image, "/dev/zero"])
    if status != 0:
        raise ScenarioFailed("the disk is not all zero: " + said)


def choose_method(m, wins, index):
    """Opens the method box (its text field opens the list) and clicks row
    `index` of the list; the rows are measured on the screen from the
    highlighted row of the current method, which is the first row."""
    fields = [wnd for wnd in wins if wnd[0] == "FXTextField"]
    if not fields:
        raise ScenarioFailed("page 3 has no method box")
    _, x, y, w, h, _ = fields[0]
    m.move_to(x + w // 2, y + h // 2)
    before = field_pixels(m.screen(), x + 2 * w // 3, y + h, w // 3, 48)
    at = m.serial.count()
    m.click(x + w // 2, y + h // 2)
    m.wait(r"^IDLE$", at)
    width, height, pixels = m.screen()
    # Right of the row's text and of the pointer; the dotted focus frame
    # breaks the highlight for single rows.
    column = x + 3 * w // 4
    run_start, run_end = None, None
    for row in range(y + h, min(height, y + h + 80)):
        r, g, b = pixels[(row * width + column) * 3:(row * width + column) * 3 + 3]
        if b > 100 and b > r + 60:
            if run_start is None:
                run_start = row
            run_end = row
        elif run_start is not None and row - run_end > 1:
            break
    run = run_end - run_start + 1 if run_start is not None else 0
    if run_start is None or run < 8:
        raise ScenarioFailed("the method list did not open")
    m.shot("method-list")
    m.click(x + w // 2, run_start + index * run + run // 2)
    m.wait(r"^IDLE$", m.serial.count())
    if index != 0 and field_pixels(m.screen(), x + 2 * w // 3, y + h, w // 3, 48) == before:
        # The description under the box names the method (its right third,
        # away from the pointer, which stays in the middle).
        raise ScenarioFailed("the method box kept its first row (row %d was clicked)" % index)


def field_pixels(screen, x, y, w, h):
    width, _, pixels = screen
    return b"".join(pixels[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3] for r in range(h))


CLOSERS = ("OK", "Finish", "Close")


def close_window(m, windows):
    """Closes a window by its OK, Finish or Close button, else by its frame's
    close box; returns once the program has gone idle again."""
    hits = [w for name in CLOSERS for w in windows if w[5] == name and w[0] != "FXMDIDeleteButton"]
    hits = hits or [w for w in windows if w[0] == "FXMDIDeleteButton"]
    if not hits:
        raise ScenarioFailed("nothing closes the window: %s" % [w[5] for w in windows])
    at = m.serial.count()
    _, x, y, w, h, _ = hits[0]
    m.click(x + w // 2, y + h // 2)
    m.wait(r"^(IDLE|APP-EXIT.*)$", at)


def close_all(m, at):
    """Closes the windows shown since `at`, the newest first."""
    for _ in range(5):
        windows = m.windows(at, m.serial.count())
        if not windows:
            return
        try:
            close_window(m, windows)
            m.wait(r"^APP-EXIT", at, 5)
            return
        except ScenarioFailed:
            at = m.serial.count()


def partition_image(ctx):
    """48 MiB: an MBR, FAT16 at 2048 of 16 MiB with files, ext2 after it,
    seeded random bytes in sectors 1-2047 and in the free tail."""
    image = os.path.join(ctx.workdir, "disk.img")
    with open(image, "wb") as f:
        f.truncate(48 * MiB)
    fat = (2048, 16 * MiB // SECTOR)
    ext = (fat[0] + fat[1], 16 * MiB // SECTOR)
    tail = ext[0] + ext[1]
    # The table as the partition model writes one: a FAT16 volume under
    # 32 MiB has type 4, and a table always has an active entry (the first
    # FAT one), so re-formatting the volume leaves the table as it was.
    table = ("label: dos\nunit: sectors\nstart=%d, size=%d, type=4, bootable\nstart=%d, size=%d, type=83\n"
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


def pass_row(wins):
    rows = [wnd for wnd in wins if wnd[0] == "FXQList"]
    if not rows:
        raise ScenarioFailed("the pass list shows no row")
    return rows[0]


def row_ticked(m, row):
    """Whether the row shows the selection's colour (right of its texts)."""
    _, x, y, w, h, _ = row
    width, _, pixels = m.screen()
    at = ((y + h // 2) * width + x + w - 8) * 3
    r, g, b = pixels[at:at + 3]
    return b > 100 and b > r + 60


def set_row(m, row, ticked):
    """Clicks a row of a list where each click toggles, until it is (not)
    selected."""
    _, x, y, w, h, _ = row
    for _ in range(3):
        if row_ticked(m, row) == ticked:
            return
        at = m.serial.count()
        m.click(x + w // 2, y + h // 2)
        m.wait(r"^IDLE$", at)
    if row_ticked(m, row) != ticked:
        raise ScenarioFailed("the pass row would not %s" % ("tick" if ticked else "untick"))


def changed_sectors(a, b, start, count):
    """The first few sectors of [start, start + count) that differ, with the
    offsets of their first changed bytes."""
    found = []
    with open(a, "rb") as fa, open(b, "rb") as fb:
        fa.seek(start * SECTOR)
        fb.seek(start * SECTOR)
        for n in range(count):
            x, y = fa.read(SECTOR), fb.read(SECTOR)
            if x != y:
                offsets = [i for i in range(SECTOR) if x[i] != y[i]]
                found.append("sector %d: %s" % (start + n, ", ".join(
                    "byte %d %02x, was %02x" % (i, x[i], y[i]) for i in offsets[:8])))
                if len(found) == 4:
                    break
    return "; ".join(found)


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
        # The pass list: tick the one pass to edit it.
        at, wins, _ = m.shown(r"^PAGE 8$", at)
        set_row(m, pass_row(wins), True)
        m.shot("pass-list")
        m.next(wins)
        at, wins, _ = m.shown(r"^PAGE 9$", at)
        fields = [wnd for wnd in wins if wnd[0] == "AlgorithmPatternField"]
        if not fields:
            raise ScenarioFailed("page 9 has no pattern field")
        # The field is 512 columns wide, far wider than the page that shows
        # its start: a click near its left end.
        cls, x, y, w, h, _ = fields[0]
        m.click(x + min(w, 200) // 2, y + h // 2)
        for key in ("end", "backspace", "backspace", "5", "5", "a", "a"):
            m.key(key)
            time.sleep(0.2)
        m.shot("pattern")
        m.next(wins)
        # Back on the pass list: nothing ticked leads on to the save question.
        at, wins, _ = m.shown(r"^PAGE 8$", at)
        set_row(m, pass_row(wins), False)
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
            raise ScenarioFailed("sectors %d-%d changed outside the partition (%s)"
                                 % (start, start + count - 1, changed_sectors(image, original, start, count)))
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
        try:
            # The program may end by itself once the cancelled run is over.
            m.wait(r"^APP-EXIT", done, 3)
        except ScenarioFailed:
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
    ("5 recover a partition deleted between two, 1 MiB-aligned", scenario_recover_aligned),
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
            scenario_cancel_16bpp: "cancel", scenario_recover: "recover",
            scenario_recover_aligned: "recover-aligned"}[scenario]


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
