"""Drives a GUI program of this system by its window trace (GUI_TRACE): the
lines it prints (PAGE, SHOWN, WIN, ITEM, IDLE, RUN) say what it shows and
where, and the driver clicks the middle of the rectangles they report.

A machine supplies the input and the screen: the rescue image under QEMU
(tools/rescue/rescue.py) or the headless screen on this machine
(HostProgram below: a frame-buffer file, a keyboard FIFO and the stand-in
mouse daemon). Both report the program's start and end as the lines
APP-START and APP-EXIT rc=N among the trace.

Standard library only."""

import os
import re
import shutil
import subprocess
import threading
import time

STEP_TIMEOUT = 60
RUN_TIMEOUT = 180

# Rows of the wiper's method box: the methods of its "algoritm.ini" in file
# order, then "Define a new method..." and "Load a method from a file...".
METHOD_ZEROS_VERIFIED = 1
METHOD_THREE_PASSES = 4
METHOD_DEFINE_NEW = 7


class ScenarioFailed(Exception):
    pass


class TraceLines:
    """Drains the program's output on a thread; lines are kept in order.
    `receive` returns the next bytes, b"" at the end; `on_end`, when given,
    returns a last line to add once the output has ended."""

    def __init__(self, receive, log_path, on_end=None):
        self.lines = []
        self.cond = threading.Condition()
        self.closed = False
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        self._receive = receive
        self._on_end = on_end
        self.thread = threading.Thread(target=self._drain, daemon=True)
        self.thread.start()

    def add(self, line):
        with self.cond:
            self.lines.append(line)
            self.log.write(line + "\n")
            self.log.flush()
            self.cond.notify_all()

    def _drain(self):
        pending = b""
        while True:
            try:
                data = self._receive()
            except OSError:
                data = b""
            if not data:
                break
            pending += data
            *complete, pending = pending.split(b"\n")
            for raw in complete:
                self.add(raw.decode("utf-8", "replace").rstrip("\r"))
        last = self._on_end() if self._on_end else None
        with self.cond:
            if last is not None:
                self.lines.append(last)
                self.log.write(last + "\n")
            self.closed = True
            self.cond.notify_all()

    def wait(self, pattern, start, timeout):
        """The index and match of the first line from `start` on that matches."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        with self.cond:
            at = start
            while True:
                while at < len(self.lines):
                    m = regex.search(self.lines[at])
                    if m:
                        return at, m
                    at += 1
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    raise ScenarioFailed("no line matching %r" % pattern)
                self.cond.wait(left)

    def count(self):
        with self.cond:
            return len(self.lines)

    def tail(self, n=30):
        with self.cond:
            return self.lines[-n:]

    def close(self):
        self.thread.join(5)
        self.log.close()


class Driver:
    """What a machine shares: the pointer's way, clicks, and the trace. A
    machine provides `serial` (TraceLines), _move(dx, dy) (dy downward
    positive), _press_left(), key(name), screen() -> (width, height, RGB
    bytes) and shot(label) -> the screen, kept as a PNG."""

    pointer = None
    matched = 0
    # Seconds between the steps of a fine move, for a machine whose input
    # queue drops what comes too fast.
    fine_step_pause = 0

    @staticmethod
    def _steps(distance):
        """Steps of at most 100 that move the pointer by `distance` pixels:
        the program doubles every step of more than 5."""
        steps, left = [], abs(distance)
        while left > 0:
            if left <= 5:
                s, moved = left, left
            elif left < 12:
                s, moved = 5, 5
            else:
                s = min(100, left // 2)
                moved = 2 * s
            steps.append(s if distance > 0 else -s)
            left -= moved
        return steps

    @staticmethod
    def _fine_steps(distance):
        steps, left = [], abs(distance)
        while left > 0:
            s = min(5, left)
            steps.append(s if distance > 0 else -s)
            left -= s
        return steps

    def move_to(self, x, y, fine=False):
        if self.pointer is None:
            # Into the top-left corner first: the program keeps the pointer
            # on the screen.
            for _ in range(10):
                self._move(-100, -100)
            self.pointer = (0, 0)
        self._steer(x, y, fine)

    def _steer(self, x, y, fine):
        px, py = self.pointer
        if fine:
            # Steps the program never accelerates: exact also while a popup
            # holds the pointer.
            sx, sy = self._fine_steps(x - px), self._fine_steps(y - py)
        else:
            sx, sy = self._steps(x - px), self._steps(y - py)
        for i in range(max(len(sx), len(sy))):
            self._move(sx[i] if i < len(sx) else 0, sy[i] if i < len(sy) else 0)
            if fine and self.fine_step_pause:
                time.sleep(self.fine_step_pause)
        self.pointer = (x, y)

    def click(self, x, y, fine=False):
        self.move_to(x, y, fine)
        self._press_left()

    # trace

    def wait(self, pattern, start=0, timeout=STEP_TIMEOUT):
        return self.serial.wait(pattern, start, timeout)

    def windows(self, start, end):
        """WIN lines in [start, end): (class, x, y, w, h, text)."""
        found = []
        for line in self.serial.lines[start:end]:
            m = re.match(r'^WIN (\S+) (-?\d+) (-?\d+) (\d+) (\d+) "(.*)"$', line)
            if m:
                found.append((m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4)),
                              int(m.group(5)), m.group(6)))
        return found

    def items(self, start, end):
        found = []
        for line in self.serial.lines[start:end]:
            m = re.match(r"^ITEM (\S+) (-?\d+) (-?\d+) (-?\d+) (-?\d+) (\d+) (\d+)$", line)
            if m:
                found.append((m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4)),
                              int(m.group(5)), int(m.group(6)), int(m.group(7))))
        return found

    def shown(self, pattern, start, timeout=STEP_TIMEOUT):
        """Waits for `pattern` (a PAGE or SHOWN line) and the IDLE after it;
        returns (index after IDLE, windows listed between, items listed)."""
        at, _ = self.wait(pattern, start, timeout)
        self.matched = at
        idle, _ = self.wait(r"^IDLE$", at + 1)
        return idle + 1, self.windows(at + 1, idle), self.items(at + 1, idle)

    def press(self, windows, *texts):
        """Clicks the middle of the first button named by one of `texts`."""
        for text in texts:
            for cls, x, y, w, h, label in windows:
                if label == text:
                    self.click(x + w // 2, y + h // 2)
                    return
        raise ScenarioFailed("no button %r among %s" % (texts, [wnd[5] for wnd in windows]))

    def next(self, windows):
        """The wizard's Next, which reads Finish on the last page."""
        self.press(windows, "Next >", "Finish")


# --- pictures -------------------------------------------------------------------


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def parse_ppm(data):
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ScenarioFailed("the screen's picture is no 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


# --- the wiper's steps ------------------------------------------------------------


def screen_until(m, test, timeout=None):
    """The first screen for which test(screen) gives a true value, and that
    value; None when none did before the timeout. Input the program has
    taken may still wait to be drawn when the trace reports IDLE."""
    deadline = time.monotonic() + (STEP_TIMEOUT if timeout is None else timeout)
    while True:
        found = test(m.screen())
        if found or time.monotonic() > deadline:
            return found


def highlighted_rows(screen, column, top, bottom):
    """(first row, height) of the first highlighted run of rows in the
    column between top and bottom, or None."""
    width, height, pixels = screen
    run_start, run = None, 0
    for row in range(top, min(height, bottom)):
        # Two columns: the dotted focus frame leaves one of them highlighted.
        highlighted = False
        for col in (column, column + 1):
            r, g, b = pixels[(row * width + col) * 3:(row * width + col) * 3 + 3]
            highlighted = highlighted or (b > 100 and b > r + 60)
        if highlighted and run_start is None:
            run_start = row
        if highlighted:
            run += 1
        elif run_start is not None:
            break
    return (run_start, run) if run_start is not None and run >= 8 else None


def columns_where(screen, left, right, top, bottom, test):
    """(first, last) column in [left, right) holding a pixel between rows
    top and bottom for which test(r, g, b) holds, or None."""
    width, _, pixels = screen
    found = [col for col in range(left, right)
             if any(test(*pixels[(row * width + col) * 3:(row * width + col) * 3 + 3]) for row in range(top, bottom))]
    return (found[0], found[-1]) if found else None


def choose_method(m, wins, index):
    """Opens the method box (its text field opens the list) and clicks row
    `index` of the list; the rows are measured on the screen from the
    highlighted row of the current method, which is the first row. The box
    must then show the clicked row's text, selected: its highlight is as
    wide as that row's dark text was in the list. Returns the number of
    rows the list offered."""
    fields = [wnd for wnd in wins if wnd[0] == "FXTextField"]
    if not fields:
        raise ScenarioFailed("page 3 has no method box")
    _, x, y, w, h, _ = fields[0]
    m.click(x + w // 2, y + h // 2)
    # A column right of the rows' texts, which break the highlight.
    rows = screen_until(m, lambda screen: highlighted_rows(screen, x + w - 20, y + h, y + h + 80))
    if not rows:
        raise ScenarioFailed("the method list did not open")
    run_start, run = rows
    listed = m.shot("method-list")

    def dark_text(row):
        top = run_start + row * run
        return columns_where(listed, x, x + w, top, top + run, lambda r, g, b: max(r, g, b) < 0x60)

    def in_list(row):
        # The list's white, right of the rows' texts; the page under it
        # is not white.
        middle = run_start + row * run + run // 2
        width, height, pixels = listed
        at = (middle * width + x + w - 20) * 3
        return middle < height and min(pixels[at:at + 3]) > 0xF0

    # The first row is highlighted, the others hold dark text.
    count = 1
    while in_list(count) and dark_text(count):
        count += 1
    top = run_start + index * run
    m.click(x + w // 2, top + run // 2, fine=True)
    if index == 0:
        return count
    text = dark_text(index)
    if not text:
        raise ScenarioFailed("row %d of the method list is empty" % index)

    def shows_row(screen):
        selected = columns_where(screen, x, x + w - 20, y, y + h, lambda r, g, b: b > 100 and b > r + 60)
        return selected and abs((selected[1] - selected[0]) - (text[1] - text[0])) <= 6

    if not screen_until(m, shows_row):
        raise ScenarioFailed("the method box does not show row %d, which was clicked" % index)
    return count


def click_item(m, items, kind, where):
    """Clicks the middle of the first ITEM of `kind` ("disk", ...)."""
    found = [i for i in items if i[0] == kind]
    if not found:
        raise ScenarioFailed("%s lists no %s item" % (where, kind))
    _, _, _, x, y, w, h = found[0]
    m.click(x + w // 2, y + h // 2)


def close_all(m, at):
    """Closes the windows shown, the newest first, with their Close/OK/Finish."""
    for _ in range(5):
        windows = m.windows(at, m.serial.count())
        for name in ("Close", "OK", "Finish"):
            hits = [w for w in windows if w[5] == name]
            if hits:
                cls, x, y, w, h, _ = hits[-1]
                m.click(x + w // 2, y + h // 2)
                break
        else:
            return
        try:
            m.wait(r"^APP-EXIT", at, 5)
            return
        except ScenarioFailed:
            at = m.serial.count()


def wipe_disk_and_view(m, check_welcome=None):
    """The whole first disk wiped and looked at: page 0, the disk item on
    page 2, "Zeros, verified" on page 3, the schedule (page 14), the run,
    the finish dialog's View, a click on the disk in the viewer (the sector
    editor's Hex view), then the editor and the viewer closed. The program
    must end with status 0. check_welcome, when given, judges the welcome
    page's screen."""
    at, wins = first_disk_to_method_page(m, check_welcome)
    choose_method(m, wins, METHOD_ZEROS_VERIFIED)
    m.shot("method")
    m.next(wins)
    at, wins, _ = m.shown(r"^PAGE 14$", at)
    m.shot("schedule")
    m.next(wins)
    at, wins = finished_run(m, at)
    m.press(wins, "View")
    at, wins, items = m.shown(r"^SHOWN ", at)
    m.shot("viewer")
    click_item(m, items, "disk", "the viewer")
    at, wins, _ = m.shown(r"^SHOWN wiper_sve_window$", at)
    m.shot("hex")
    # The editor closes through its File menu; the viewer comes back, and
    # its close button ends the finish dialog and the program.
    m.press(wins, "File")
    at, wins, _ = m.shown(r"^SHOWN FXMenuPane$", at)
    m.press(wins, "Close")
    at, wins, _ = m.shown(r"^SHOWN DAViewer$", at)
    m.press(wins, "OK")
    ended_with_zero(m, at)


def finished_run(m, at, finish=r"^SHOWN Congratulation$"):
    """Waits for the run's report (RUN 0, else a failure) and the finish
    dialog after it, which is photographed: (index after its IDLE, its
    windows)."""
    done, result = m.wait(r"^RUN (\d+)$", at, RUN_TIMEOUT)
    if result.group(1) != "0":
        raise ScenarioFailed("the run ended with %s" % result.group(1))
    at, wins, _ = m.shown(finish, done)
    m.shot("finish")
    return at, wins


def ended_with_zero(m, at):
    """Waits for the program's end, which must come with status 0."""
    _, rc = m.wait(r"^APP-EXIT rc=(\d+)$", at, 60)
    if rc.group(1) != "0":
        raise ScenarioFailed("the program ended with %s" % rc.group(1))


def first_disk_to_method_page(m, check_welcome=None):
    """Page 0 (its screen judged by check_welcome, when given), the disk
    item on page 2, Next: page 3's (index after its IDLE, windows)."""
    at, wins, _ = m.shown(r"^PAGE 0$", 0)
    screen = m.shot("welcome")
    if check_welcome:
        check_welcome(screen)
    m.next(wins)
    at, wins, items = m.shown(r"^PAGE 2$", at)
    click_item(m, items, "disk", "page 2")
    m.wait(r"^IDLE$", at)
    m.shot("target")
    m.next(wins)
    at, wins, _ = m.shown(r"^PAGE 3$", at)
    return at, wins


def new_method_when_none_offered(m):
    """With no "algoritm.ini" anywhere the method box offers its two fixed
    rows alone; the first, "Define a new method...", leads through the pass
    count (page 7), the pass list (8), the pass editor (9) and the question
    whether to save it (10, "Do not save") to the schedule (14), each page
    taken as it comes. The run wipes the whole first disk with the new
    method's one pass as it comes, and the finish dialog's OK ends the
    program with status 0."""
    at, wins = first_disk_to_method_page(m)
    offered = choose_method(m, wins, 0)
    if offered != 2:
        raise ScenarioFailed("the method box offers %d rows, not its two own" % offered)
    m.shot("method")
    m.next(wins)
    page = None
    while page != 14:
        at, wins, _ = m.shown(r"^PAGE \d+$", at)
        page = int(m.serial.lines[m.matched].split()[1])
        if page not in (7, 8, 9, 10, 14):
            raise ScenarioFailed("page %d on the way to the schedule" % page)
        m.shot("page%d" % page)
        if page == 10:
            m.press(wins, "Do not save")
        m.next(wins)
    at, wins = finished_run(m, at)
    m.press(wins, "OK")
    ended_with_zero(m, at)


# --- this machine's headless screen -------------------------------------------------


class HostProgram(Driver):
    """A program copied alone with its archive into `workdir`, run on this
    machine: its screen a frame-buffer file (made and photographed by
    fbshot), its keyboard a FIFO, its mouse the stand-in daemon fake-gpmd,
    its disks the devices given, seen through a devfs tree in workdir
    (DA_DEVICES, read by builds with the device fence). Screenshots go to
    `out` as NAME-NN-LABEL.png."""

    # Scan codes of the console keyboard: press; the release adds 0x80.
    SCAN_CODES = {"ret": 0x1C, "tab": 0x0F, "esc": 0x01, "spc": 0x39}

    def __init__(self, workdir, out, name, program, archive, tools, devices, size=(800, 600)):
        self.workdir, self.out, self.name, self.tools = workdir, out, name, tools
        self.shots, self.last_shot, self.proc, self.mouse, self.keys = 0, None, None, None, -1
        for f in os.listdir(out):
            if f.startswith(name + "-"):
                os.unlink(os.path.join(out, f))
        base = os.path.basename(program)
        home = os.path.join(workdir, "program")
        os.makedirs(home)
        shutil.copy(program, os.path.join(home, base))
        shutil.copy(archive, os.path.join(home, os.path.splitext(base)[0] + ".dat"))
        root = os.path.join(workdir, "dev")
        for n, device in enumerate(devices):
            os.makedirs(os.path.join(root, "discs", "disc%d" % n))
            os.symlink(device, os.path.join(root, "discs", "disc%d" % n, "disc"))
        self.fb = os.path.join(workdir, "fb")
        self._tool("fbshot", "--new", self.fb, "%dx%d" % size, "32")
        keys = os.path.join(workdir, "keys")
        os.mkfifo(keys, 0o600)
        # Held open for reading and writing: the program's open never
        # blocks and its keyboard never ends while the driver runs.
        self.keys = os.open(keys, os.O_RDWR | os.O_CLOEXEC)
        gpm = os.path.join(workdir, "gpm")
        os.makedirs(gpm)
        self.mouse = subprocess.Popen([os.path.join(tools, "fake-gpmd"), gpm], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
        if self.mouse.stdout.readline().strip() != "ready":
            raise ScenarioFailed("the stand-in mouse daemon did not start")
        env = dict(os.environ)
        env.update({"GUI_TRACE": "1", "HOME": workdir, "DA_DEVICES": "devroot=" + root,
                    "GR_HEADLESS": "fb=%s,kbd=%s,gpmctl=%s/gpmctl,gpmdata=%s/gpmdata" % (self.fb, keys, gpm, gpm)})
        self.errors = os.path.join(out, name + "-stderr.log")
        with open(self.errors, "w") as err:
            self.proc = subprocess.Popen([os.path.join(home, base)], cwd=home, env=env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=err)
        stdout = self.proc.stdout.fileno()
        self.serial = TraceLines(lambda: os.read(stdout, 65536), os.path.join(out, name + "-trace.log"),
                                 lambda: "APP-EXIT rc=%d" % self.proc.wait())
        self.serial.add("APP-START")

    def _tool(self, name, *args):
        p = subprocess.run([os.path.join(self.tools, name), *args], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if p.returncode != 0:
            raise ScenarioFailed("%s: %s" % (name, p.stdout.strip()))

    def _mouse(self, *lines):
        self.mouse.stdin.write("".join(line + "\n" for line in lines))
        self.mouse.stdin.flush()

    def _move(self, dx, dy):
        # The daemon's stream carries movement upward positive.
        self._mouse("move %d %d" % (dx, -dy))

    def _press_left(self):
        self._mouse("press left", "release left")

    def key(self, name):
        code = self.SCAN_CODES[name]
        os.write(self.keys, bytes([code, code | 0x80]))

    def screen(self):
        """The screen once two pictures in a row agree (the program may be
        drawing): (width, height, pixels as RGB bytes)."""
        path = os.path.join(self.workdir, "screen.ppm")
        previous = None
        for _ in range(100):
            self._tool("fbshot", self.fb, path)
            data = read_file(path)
            if data == previous:
                break
            previous = data
        return parse_ppm(previous)

    def shot(self, label):
        """A steady screen, also kept as a PNG in the output directory."""
        screen = self.screen()
        self.shots += 1
        path = os.path.join(self.out, "%s-%02d-%s.png" % (self.name, self.shots, label))
        self._tool("fbshot", self.fb, path)
        self.last_shot = path
        return screen

    def stop(self, timeout=60):
        """Waits for the program's end; ends it by its process id when it
        does not end by itself. Its exit status, or None."""
        status = None
        if self.proc:
            try:
                status = self.proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                self.proc.wait(timeout=10)
            self.serial.close()
        if self.mouse:
            self.mouse.stdin.close()  # the daemon ends with its input
            self.mouse.wait(timeout=10)
        if self.keys >= 0:
            os.close(self.keys)
            self.keys = -1
        return status

    def kill(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
        self.stop(10)
