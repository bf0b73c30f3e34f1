#!/usr/bin/python3
"""What Orca, the desktop's screen reader, says of the window to a keyboard user.

Under Xvfb, with a session bus and the accessibility bus, Orca runs with its speech off and its
debug log on; the driver takes the window through what a keyboard user does (Tab into the list,
Down, Space, the remove button and its confirmation), and after each step this test reads back
from the log what Orca would have spoken.

orca_test.py DRIVER: exits 0 when Orca said all it should, 1 when not, 77 (skip) only when no X
server can start.
"""

import os
import pty
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_reader_test import Failure, Session, read_line, skip  # noqa: E402

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{.*\})?\r?$", re.M)

# What each step must make Orca say, each a piece of one utterance or another since the step.
EXPECTED = {
    "start": ["Select all products"],  # the window's first focus, before the keys
    "list": ["Installed products", "Product 100", "1.100"],  # the list, its focused first product, its version
    "next row": ["Product 101", "1.101"],
    "confirmation": ["Deleting 1 Products", "This action will remove 1 Quorvane plug-ins from your computer."],
}


class OrcaLog:
    """Orca's debug log, read as Orca writes it: the file it is given is a terminal, so that each of
    its lines comes at once (it buffers a file), and a thread keeps reading so that it never waits."""

    def __init__(self, keep):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self.slave = slave
        self.keep = open(keep, "wb")
        self.text = b""
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.keep.write(chunk)
            self.keep.flush()
            with self.lock:
                self.text += chunk

    def size(self):
        with self.lock:
            return len(self.text)

    def since(self, start):
        with self.lock:
            return self.text[start:].decode(errors="replace")

    def spoken(self, start):
        return SPOKEN.findall(self.since(start))


def main():
    if len(sys.argv) < 2:
        print("usage: orca_test.py DRIVER")
        sys.exit(2)
    driver = sys.argv[1]
    if not shutil.which("orca"):
        raise Failure("orca is missing: scripts/setup.sh test installs it")
    session = Session()
    try:
        session.start_x()
        session.start_buses()
        # Orca asks the accessibility bus first thing: it must be up by then.
        deadline = time.monotonic() + 30
        while subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                              "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if time.monotonic() > deadline:
                raise Failure("the accessibility bus did not come up")
            time.sleep(0.2)
        log = OrcaLog(os.path.join(session.scratch, "orca.log"))
        env = dict(os.environ, GSETTINGS_BACKEND="memory")
        session.start(["orca", "-u", os.path.join(session.scratch, "orca-prefs"), "-d", "speech", "-d", "braille",
                       "--debug-file", log.path], env=env)
        # Orca is ready once it has started listening to the accessibility registry.
        deadline = time.monotonic() + 60
        while "ORCA: Starting ATSPI registry." not in log.since(0):
            if time.monotonic() > deadline:
                raise Failure("Orca did not start: %s" % log.since(0)[-2000:])
            time.sleep(0.2)
        app_env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        child = subprocess.Popen([driver, "--keyboard", "3"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 env=app_env)
        try:
            while True:
                start = log.size()
                line = read_line(child.stdout.fileno(), 120)
                if line is None:
                    break
                step = line.removeprefix("ready ")
                wanted = EXPECTED.get(step, [])
                deadline = time.monotonic() + 20
                while True:
                    said = log.spoken(start)
                    missing = [w for w in wanted if not any(w in s for s in said)]
                    if not missing:
                        break
                    if time.monotonic() > deadline:
                        raise Failure("at step %s, Orca did not say %s; it said %s" % (step, missing, said))
                    time.sleep(0.2)
                print("%s: %s" % (step, " | ".join(log.spoken(start))))
                child.stdin.write(b"next\n")
                child.stdin.flush()
        finally:
            if child.poll() is None:
                child.kill()
            code = child.wait()
        if code != 0:
            raise Failure("the driver exited with %d" % code)
    except Failure as failure:
        print("FAIL: %s" % failure)
        if os.environ.get("RQ_ORCA_LOG"):  # where to keep Orca's log of a failure
            shutil.copy(os.path.join(session.scratch, "orca.log"), os.environ["RQ_ORCA_LOG"])
        sys.exit(1)
    finally:
        session.stop()


if __name__ == "__main__":
    main()
