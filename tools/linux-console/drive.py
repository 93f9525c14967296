"""Boots a Linux kernel under QEMU once for each run that screen_model
describes, types the run's keys on tty1 through the QEMU monitor, and at each
wait for a key reads the VGA text memory and the cursor from the CRT
controller's registers. Compares them with the program's own grid wherever a
difference can be seen, and with the Linux console reader's picture cell for
cell. Exits 1 when any run differs, cannot be checked, or ends otherwise."""

import argparse
import concurrent.futures
import json
import os
import socket
import subprocess
import sys
import tempfile
import time

COLUMNS, ROWS = 80, 25
BOOT_SECONDS = 180  # TCG on a loaded machine
KEY_SECONDS = 30    # from a key to the wait after it
SETTLE_SECONDS = 2  # the text there, the colours still to agree
END_SECONDS = 60

NAMED_KEYS = {
    "\r": "ret", "\b": "backspace", "\x1b": "esc", " ": "spc", "\\": "backslash",
    ":": "shift-semicolon", ".": "dot", "-": "minus", "/": "slash",
}


def key_name(c):
    if c in NAMED_KEYS:
        return NAMED_KEYS[c]
    if c.isdigit() or ("a" <= c <= "z"):
        return c
    if "A" <= c <= "Z":
        return "shift-" + c.lower()
    raise ValueError(f"no key for {c!r}")


class Failed(Exception):
    pass


class Monitor:
    """The QEMU human monitor on a Unix socket; every reply bounded in time."""

    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.settimeout(10)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise Failed("the QEMU monitor never opened")
                time.sleep(0.1)
        self.pending = b""
        self.reply()

    def reply(self):
        while b"(qemu) " not in self.pending:
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                raise Failed("the QEMU monitor did not answer within 10 s")
            if not data:
                raise Failed("the QEMU monitor closed")
            self.pending += data
        text, _, self.pending = self.pending.partition(b"(qemu) ")
        return text.decode(errors="replace")

    def command(self, line):
        self.sock.sendall(line.encode() + b"\n")
        return self.reply()

    def inb(self, port):
        text = self.command(f"i /b {port:#x}")
        return int(text.rsplit("=", 1)[1].split()[0], 16)


def read_screen(monitor, scratch):
    """The machine paused: the text memory the CRT controller shows, and the
    cursor's place and visibility from its registers."""
    monitor.command("stop")
    try:
        index = monitor.inb(0x3D4)  # given back: the guest may be between index and data
        regs = {}
        for reg in (0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F):
            monitor.command(f"o /b 0x3d4 {reg:#x}")
            regs[reg] = monitor.inb(0x3D5)
        monitor.command(f"o /b 0x3d4 {index:#x}")
        start = regs[0x0C] << 8 | regs[0x0D]
        monitor.command(f'pmemsave {0xB8000 + 2 * start:#x} {2 * COLUMNS * ROWS} "{scratch}"')
    finally:
        monitor.command("cont")
    with open(scratch, "rb") as f:
        memory = f.read()
    if len(memory) != 2 * COLUMNS * ROWS:
        raise Failed("pmemsave gave no whole screen")
    place = (regs[0x0E] << 8 | regs[0x0F]) - start
    height = (regs[0x09] & 0x1F) + 1
    first, last = regs[0x0A] & 0x1F, regs[0x0B] & 0x1F
    visible = not regs[0x0A] & 0x20 and first <= last and first < height and 0 <= place < COLUMNS * ROWS
    return memory, (place // COLUMNS + 1, place % COLUMNS + 1), bool(visible)


def cell_text(memory, i):
    c, a = memory[2 * i], memory[2 * i + 1]
    return f"{chr(c)!r} foreground {a & 15}, background {a >> 4 & 7}{', blinking' if a & 128 else ''}"


def same_text(screen, note):
    memory, cursor, visible = screen
    model = bytes.fromhex(note["model"])
    if memory[0::2] != model[0::2] or visible != note["visible"]:
        return False
    return not visible or list(cursor) == note["cursor"]


def visible_differences(screen, note, at_wait=True, rows=ROWS):
    """Against the grid's first `rows` rows: characters, backgrounds,
    blinking, a character's colour, and at a wait a blank's colour where the
    shown cursor stands on it, and the cursor."""
    memory, cursor, visible = screen
    model = bytes.fromhex(note["model"])
    found = []
    if at_wait and (visible != note["visible"] or (visible and list(cursor) != note["cursor"])):
        found.append(f"cursor {'at ' + str(cursor) if visible else 'hidden'}, the grid's "
                     f"{'at ' + str(tuple(note['cursor'])) if note['visible'] else 'hidden'}")
    for i in range(COLUMNS * rows):
        got, want = memory[2 * i : 2 * i + 2], model[2 * i : 2 * i + 2]
        seen = (want[1] & 0xF0) | (want[1] & 0x0F if want[0] != 32 else got[1] & 0x0F)
        under_cursor = at_wait and visible and (i // COLUMNS + 1, i % COLUMNS + 1) == tuple(cursor)
        if under_cursor:
            seen = want[1]
        if got[0] != want[0] or got[1] != seen:
            found.append(f"row {i // COLUMNS + 1}, column {i % COLUMNS + 1}"
                         f"{' (the cursor)' if under_cursor else ''}: {cell_text(memory, i)}, "
                         f"the grid {cell_text(model, i)}")
    return found


def console_differences(screen, note):
    """Against the Linux console reader: every byte and the cursor."""
    memory, cursor, visible = screen
    expected = bytes.fromhex(note["console"])
    found = []
    if visible != note["consoleVisible"] or list(cursor) != note["consoleCursor"]:
        found.append(f"cursor at {cursor} {'shown' if visible else 'hidden'}, the reader's at "
                     f"{tuple(note['consoleCursor'])} {'shown' if note['consoleVisible'] else 'hidden'}")
    for i in range(COLUMNS * ROWS):
        if memory[2 * i : 2 * i + 2] != expected[2 * i : 2 * i + 2]:
            found.append(f"row {i // COLUMNS + 1}, column {i % COLUMNS + 1}: "
                         f"{cell_text(memory, i)}, the reader {cell_text(expected, i)}")
    return found


def differences(screen, note):
    return ([f"against the program's grid: {d}" for d in visible_differences(screen, note)] +
            [f"against the Linux console reader: {d}" for d in console_differences(screen, note)])


def serial_lines(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode(errors="replace").splitlines()
    except FileNotFoundError:
        return []


def check_run(run, args):
    """Returns (name, problems, seconds, waits compared)."""
    began = time.monotonic()
    work = tempfile.mkdtemp(prefix="vx-console.", dir=args.work)
    monitor_path = os.path.join(work, "monitor")
    serial = os.path.join(work, "serial")
    scratch = os.path.join(work, "screen")
    command = [
        "qemu-system-x86_64", "-machine", f"pc,accel={args.accel}", "-m", "256", "-smp", "1",
        "-nodefaults", "-vga", "std", "-display", "none", "-no-reboot",
        "-kernel", args.kernel, "-initrd", args.initrd,
        "-append", f"console=ttyS0 quiet loglevel=1 consoleblank=0 panic=-1 vx.program={run['program']}",
        "-serial", f"file:{serial}", "-monitor", f"unix:{monitor_path},server,nowait",
    ]
    with open(os.path.join(work, "qemu.log"), "wb") as log:
        qemu = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    compared = 0
    try:
        monitor = Monitor(monitor_path, time.monotonic() + 30)
        keys = run["keys"]
        waits = run["waits"]
        if len(waits) != len(keys):
            raise Failed(f"{len(waits)} waits for {len(keys)} keys")
        for i, note in enumerate(waits):
            limit = BOOT_SECONDS if i == 0 else KEY_SECONDS
            deadline = time.monotonic() + limit
            screen = read_screen(monitor, scratch)
            while not same_text(screen, note):
                if qemu.poll() is not None:
                    raise Failed(f"QEMU ended (status {qemu.returncode}) before wait {i + 1}")
                if time.monotonic() > deadline:
                    found = visible_differences(screen, note)
                    raise Failed(f"wait {i + 1} ({'the first prompt' if i == 0 else 'after key ' + repr(keys[i - 1])}) "
                                 f"not reached in {limit} s: " + "; ".join(found[:6]))
                time.sleep(0.05)
                screen = read_screen(monitor, scratch)
            settle = time.monotonic() + SETTLE_SECONDS
            while differences(screen, note) and time.monotonic() < settle:
                time.sleep(0.1)
                screen = read_screen(monitor, scratch)
            found = differences(screen, note)
            if found:
                raise Failed(f"wait {i + 1} (after {keys[:i]!r}), {len(found)} differences: " +
                             "; ".join(found[:8]))
            compared += 1
            monitor.command(f"sendkey {key_name(keys[i])}")
        deadline = time.monotonic() + END_SECONDS
        while "VX-DONE" not in serial_lines(serial):
            if qemu.poll() is not None or time.monotonic() > deadline:
                raise Failed("the run's end never came over the serial line: " +
                             " | ".join(serial_lines(serial)[-5:]))
            time.sleep(0.1)
        lines = serial_lines(serial)
        status = next(int(l.split()[1]) for l in lines if l.startswith("VX-EXIT "))
        files = {}
        for l in lines:
            if l.startswith("VX-FILE "):
                parts = l.split(" ")
                files[parts[1]] = parts[2] if len(parts) > 2 else ""
        screen = read_screen(monitor, scratch)
        final = run["final"]
        # Below the program's rows, standard error on the same terminal speaks.
        own = visible_differences(screen, final, at_wait=False, rows=run["ownRows"])
        found = ([f"against the program's grid: {d}" for d in own] +
                 [f"against the Linux console reader: {d}" for d in console_differences(screen, final)])
        if found:
            raise Failed(f"the screen the run left, {len(found)} differences: " + "; ".join(found[:8]))
        compared += 1
        if status != run["exit"]:
            raise Failed(f"exit status {status}, the in-process run's {run['exit']}")
        if files != run["files"]:
            raise Failed(f"files {sorted(files)} written, the in-process run's {sorted(run['files'])}"
                         " (or their bytes differ)")
        return run["name"], [], time.monotonic() - began, compared
    except Failed as problem:
        return run["name"], [str(problem)], time.monotonic() - began, compared
    finally:
        qemu.kill()  # this QEMU only, by its own process id
        try:
            qemu.wait(timeout=30)
        except subprocess.TimeoutExpired:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--initrd", required=True)
    parser.add_argument("--model", required=True, help="screen_model's JSON")
    parser.add_argument("--work", required=True)
    parser.add_argument("--accel", default="tcg")
    parser.add_argument("--jobs", type=int, default=5)
    args = parser.parse_args()
    with open(args.model) as f:
        runs = json.load(f)
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, problems, seconds, compared in pool.map(lambda r: check_run(r, args), runs):
            verdict = "differs" if problems else "same"
            print(f"{name}: {compared} screens compared, {verdict} ({seconds:.0f} s)")
            for p in problems:
                print(f"  {p}")
            failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
