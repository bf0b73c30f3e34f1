#!/usr/bin/python3
"""A screen reader's view of the window, through AT-SPI as Orca reads it.

Under Xvfb, with a session bus and the accessibility bus, the driver starts the application and takes
it through scrolling, ticking all, removing and the alerts; meanwhile this client walks the whole
tree of the application again and again, listening to its events, and at each step checks what a
reader is told. The application must never die, whatever the reader asks while rows come and go.

screen_reader_test.py DRIVER [RUNS]: exits 0 when all is well, 1 on a failure, 77 (skip) only when
no X server can start.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def read_line(fd, seconds):
    """A line written to fd within the time, or None."""
    deadline = time.monotonic() + seconds
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return None
        chunk = os.read(fd, 256)
        if not chunk:
            return None
        data += chunk
    return data.decode().strip()


class Session:
    """Xvfb, a session bus and the accessibility bus, all stopped again on exit."""

    def __init__(self):
        self.processes = []
        self.scratch = tempfile.mkdtemp(prefix="rq-screen-reader.")

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start_x(self):
        if not shutil.which("Xvfb"):
            skip("no X server can start here: Xvfb is not installed")
        ready_r, ready_w = os.pipe()
        log = open(os.path.join(self.scratch, "xvfb.log"), "w")
        self.start(["Xvfb", "-displayfd", str(ready_w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"], pass_fds=(ready_w,), stdout=log, stderr=log)
        os.close(ready_w)
        display = read_line(ready_r, 30)
        os.close(ready_r)
        if not display:
            skip("no X server can start here: Xvfb did not come up")
        os.environ["DISPLAY"] = ":" + display

    def start_buses(self):
        for need in ("dbus-daemon", BUS_LAUNCHER):
            if not shutil.which(need):
                fail(need + " is missing: run scripts/setup.sh test")
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        address = read_line(bus.stdout.fileno(), 30)
        if not address:
            fail("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)


class Reader:
    """A client that walks the application's tree and hears its events."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi
        self.Atspi = Atspi
        self.GLib = GLib
        self.pyatspi = pyatspi
        self.heard = []
        self.walks = 0
        pyatspi.Registry.registerEventListener(self.hear, "object:children-changed", "object:state-changed",
                                               "object:property-change", "object:text-changed",
                                               "object:value-changed", "object:visible-data-changed",
                                               "window:activate", "window:create", "window:destroy", "focus:")

    def hear(self, event):
        try:
            self.heard.append((event.type, event.source.name if event.source else None, event.detail1))
        except Exception:
            self.heard.append((event.type, None, event.detail1))

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def application(self, pid, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            desktop = self.pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                try:
                    app = desktop.getChildAtIndex(i)
                    if app is not None and (app.get_process_id() == pid or (os.environ.get("RQ_DRIVER_WRAPPER") and app.name == "RemoveQuorvane")):
                        app.set_cache_mask(self.Atspi.Cache.NONE)
                        return app
                except Exception:
                    pass
            self.pump()
            time.sleep(0.05)
        return None

    def walk(self, node):
        """Every node below node, as a reader walks it: each node's role, name, description, states
        and children, and one child just past the end, as a reader asks whose count is out of date.
        A node that vanishes meanwhile is passed over, as a reader passes it."""
        try:
            seen = Node(node.getRoleName(), node.name, node.description,
                        {s.value_nick for s in node.getState().getStates()})
            count = node.childCount
        except Exception:
            return None
        for i in range(count + 1):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            if child is not None and i < count:
                below = self.walk(child)
                if below is not None:
                    seen.children.append(below)
        return seen


class Node:
    def __init__(self, role, name, description, states):
        self.role, self.name, self.description, self.states = role, name, description, states
        self.children = []

    def all(self):
        yield self
        for child in self.children:
            yield from child.all()

    def find(self, role, name=None):
        return [n for n in self.all() if n.role == role and (name is None or n.name == name)]

    def dump(self, depth=0):
        print("%s%s %r %r %s" % ("  " * depth, self.role, self.name, self.description, sorted(self.states)))
        for child in self.children:
            child.dump(depth + 1)


def run(driver, products, failing, reader):
    args = [driver, str(products)] + ([failing] if failing else [])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_ACCESSIBILITY", None)
    args = os.environ.get("RQ_DRIVER_WRAPPER", "").split() + args
    child = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    out = child.stdout.fileno()
    os.set_blocking(out, False)
    app = None
    pending = b""
    steps = []
    try:
        while child.poll() is None:
            if app is None:
                app = reader.application(child.pid, 0.2)
            if app is not None:
                reader.walk(app)
                reader.walks += 1
            reader.pump()
            try:
                pending += os.read(out, 4096)
            except BlockingIOError:
                pass
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                line = line.decode()
                if line.startswith("ready "):
                    steps.append(line[6:])
                    if os.environ.get("RQ_SCREEN_READER_DUMP"):
                        print("== " + line[6:])
                        seen = reader.walk(app)
                        if seen:
                            seen.dump()
                    try:
                        child.stdin.write(b"next\n")
                        child.stdin.flush()
                    except BrokenPipeError:
                        pass  # it died: said below
    finally:
        if child.poll() is None:
            child.kill()
        code = child.wait()
    if code < 0:
        fail("%d products: the application died of signal %s after steps %s"
             % (products, signal.Signals(-code).name, steps))
    if code != 0:
        fail("%d products: the driver exited with %d after steps %s" % (products, code, steps))
    return steps


def main():
    if len(sys.argv) < 2:
        fail("usage: screen_reader_test.py DRIVER [RUNS]")
    driver = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    session = Session()
    try:
        session.start_x()
        session.start_buses()
        reader = Reader()
        for i in range(runs):
            for products, failing in ((40, "Product 117"), (1000, None)):
                steps = run(driver, products, failing, reader)
                print("run %d, %d products: %s, %d walks" % (i, products, " ".join(steps), reader.walks))
                sys.stdout.flush()
    finally:
        session.stop()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
