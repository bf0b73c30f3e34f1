#!/usr/bin/python3
"""A screen reader's view of the window, through AT-SPI as Orca reads it.

Under Xvfb, with a session bus and the accessibility bus, the driver starts the application and takes
it through scrolling, ticking all, removing (while the removal runs too) and the alerts; meanwhile
this client walks the whole tree of the application again and again, listening to its events, and
at each step checks what a reader is told. Whatever it asks, the application must never die.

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
WALKS_PER_STEP = 2  # full walks of the tree at each step, before its checks


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


class Failure(Exception):
    pass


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
        self.log = open(os.path.join(self.scratch, "services.log"), "w")

    def start(self, argv, **kwargs):
        kwargs.setdefault("stdout", self.log)
        kwargs.setdefault("stderr", self.log)
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start_x(self):
        if not shutil.which("Xvfb"):
            skip("no X server can start here: Xvfb is not installed (scripts/setup.sh test installs it)")
        ready_r, ready_w = os.pipe()
        self.start(["Xvfb", "-displayfd", str(ready_w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"], pass_fds=(ready_w,))
        os.close(ready_w)
        display = read_line(ready_r, 30)
        os.close(ready_r)
        if not display:
            skip("no X server can start here: Xvfb did not come up")
        os.environ["DISPLAY"] = ":" + display

    def start_buses(self):
        for need in ("dbus-daemon", BUS_LAUNCHER):
            if not shutil.which(need):
                raise Failure(need + " is missing: scripts/setup.sh test installs it")
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        address = read_line(bus.stdout.fileno(), 30)
        if not address:
            raise Failure("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start([BUS_LAUNCHER, "--launch-immediately"])

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)


class Node:
    """One accessible as the reader saw it."""

    def __init__(self, role, name, description, states):
        self.role, self.name, self.description, self.states = role, name, description, states
        self.children = []

    def all(self):
        yield self
        for child in self.children:
            yield from child.all()

    def find(self, role, name=None):
        return [n for n in self.all() if n.role == role and (name is None or n.name == name)]

    def one(self, role, name=None):
        found = self.find(role, name)
        if len(found) != 1:
            raise Failure("%d %s named %r, not one" % (len(found), role, name))
        return found[0]

    def dump(self, depth=0):
        print("%s%s %r %r %s" % ("  " * depth, self.role, self.name, self.description, sorted(self.states)))
        for child in self.children:
            child.dump(depth + 1)


class Reader:
    """A client that walks the application's tree and hears its events, as a screen reader does."""

    def __init__(self):
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi, GLib
            import pyatspi
        except (ImportError, ValueError) as missing:
            raise Failure("the AT-SPI client is missing (%s): scripts/setup.sh test installs it" % missing)
        self.Atspi, self.GLib, self.pyatspi = Atspi, GLib, pyatspi
        self.heard = []
        self.walks = 0
        pyatspi.Registry.registerEventListener(self.hear, "object:children-changed", "object:state-changed",
                                               "object:property-change", "object:text-changed",
                                               "object:value-changed", "window:activate", "window:create",
                                               "window:destroy", "focus:")

    def hear(self, event):
        try:
            name, role = event.source.name, event.source.getRoleName()
        except Exception:
            name, role = None, None
        self.heard.append((event.type, role, name, event.detail1))

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def expect_heard(self, event_type, role, name, what):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            self.pump()
            if any(e[0] == event_type and e[1] == role and e[2] == name for e in self.heard):
                return
            time.sleep(0.02)
        raise Failure("not heard: %s (%s from the %s %r)" % (what, event_type, role, name))

    def application(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid:
                    # Every question reaches the application: nothing is answered from a cache.
                    app.set_cache_mask(self.Atspi.Cache.NONE)
                    return app
            except Exception:
                pass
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


def item_parts(item):
    return [(c.role, c.name) for c in item.children]


def check_window(tree, products, listed, ticked):
    """The main window as a reader meets it: a frame of labels, the named list with an item for every
    product, in view or not, and the buttons."""
    frame = tree.one("frame", "RemoveQuorvane")
    for header in ("All Products", "Version"):
        frame.one("label", header)
    frame.one("label", "%d Installed Products Found" % listed if listed else "No Installed Products Found")
    items = frame.one("list", "Installed products").children
    if len(items) != listed:
        raise Failure("the list has %d items for %d products" % (len(items), listed))
    for item in items:
        if item.role != "list item":
            raise Failure("a %s in the list" % item.role)
        number = item.name.split()[-1]
        if item.description != "1." + number:
            raise Failure("%s: version %r" % (item.name, item.description))
        if ("checked" in item.states) != ticked:
            raise Failure("%s: checked is %s" % (item.name, "checked" in item.states))
        if "focusable" not in item.states:
            raise Failure("%s: not focusable" % item.name)
        expected = [("check box", "Select %s for removal" % item.name), ("label", item.name),
                    ("label", "1." + number)]
        # A row's parts are made once it has come into view; a row in view has them, and its size once
        # that has been worked out.
        parts = item_parts(item)
        if len(parts) == len(expected) + 1 and parts[-1][0] == "label" and parts[-1][1].endswith("B"):
            parts = parts[:-1]
        if parts != expected and (item.children or "showing" in item.states):
            raise Failure("%s: its parts, left to right, are %s" % (item.name, item_parts(item)))
    if [i.name for i in items] != sorted(i.name for i in items):
        raise Failure("items out of screen order")
    button = frame.one("push button", "Remove %d" % (listed if ticked else 0))
    if ("sensitive" in button.states) != (ticked and listed > 0):
        raise Failure("the remove button's sensitivity: %s" % sorted(button.states))
    box = frame.one("check box", "Select all products")
    if ("checked" in box.states) != (ticked and listed > 0):
        raise Failure("the tick-all box: %s" % sorted(box.states))
    scroll_bars = frame.find("scroll bar")
    if [b for b in scroll_bars if not b.name]:
        raise Failure("a scroll bar has no name")
    return items


def showing(items):
    return [i.name for i in items if "showing" in i.states]


def check_positions(app, products):
    """The list's true count and each item's position, as a list and as a table of one column, asked
    of the application itself: every item, in view or not."""
    names = sorted("Product %d" % (100 + i) for i in range(products))
    lists = [n for n in find_all(app, "list") if n.name == "Installed products"]
    if len(lists) != 1:
        raise Failure("%d lists named Installed products" % len(lists))
    listed = lists[0]
    if listed.childCount != products:
        raise Failure("the list counts %d items for %d products" % (listed.childCount, products))
    table = listed.queryTable()
    if table.nRows != products or table.nColumns != 1:
        raise Failure("the list's table has %d rows and %d columns" % (table.nRows, table.nColumns))
    for i, name in enumerate(names):
        item = listed.getChildAtIndex(i)
        if item.name != name or item.getIndexInParent() != i:
            raise Failure("item %d is %r at position %d" % (i, item.name, item.getIndexInParent()))
        if table.getRowAtIndex(i) != i or table.getAccessibleAt(i, 0).name != name:
            raise Failure("the table's row %d is not %s" % (i, name))


def find_all(node, role):
    found = []
    try:
        if node.getRoleName() == role:
            found.append(node)
            return found
        for i in range(node.childCount):
            found += find_all(node.getChildAtIndex(i), role)
    except Exception:
        pass
    return found


def check_step(step, tree, reader, products, failing, state):
    names = sorted("Product %d" % (100 + i) for i in range(products))  # the list sorts them as text
    first, last = names[0], names[-1]
    if step == "start":
        items = check_window(tree, products, products, False)
        if items[0].name != first or first not in showing(items):
            raise Failure("the first item is %s, showing %s" % (items[0].name, showing(items)[:3]))
        check_positions(state["app"], products)
    elif step == "end":
        if last not in showing(check_window(tree, products, products, False)):
            raise Failure("scrolled to the end, the last item %s is not showing" % last)
    elif step == "top":
        items = check_window(tree, products, products, False)
        if first not in showing(items) or (products > 30 and last in showing(items)):
            raise Failure("scrolled back, showing %s" % showing(items)[:3])
    elif step == "ticked":
        check_window(tree, products, products, True)
        reader.expect_heard("object:property-change:accessible-name", "push button", "Remove %d" % products,
                            "the remove button's new count")
        reader.expect_heard("object:state-changed:checked", "list item", first, "an item's tick")
    elif step == "confirmation":
        alert = tree.one("alert", "Deleting %d Products" % state["ticked"])
        alert.one("label", "This action will remove %d Quorvane plug-ins from your computer." % state["ticked"])
        cancel = alert.one("push button", "Cancel")
        if not {"focused", "is-default"} <= cancel.states:
            raise Failure("Cancel is not the focused default: %s" % sorted(cancel.states))
        alert.one("push button", "OK")
        alert.one("push button", "Show Details...")
    elif step == "removing":
        progress = tree.one("dialog", "Removing")
        progress.one("progress bar")
        counts = [n.name for n in progress.find("label") if n.name.startswith("Removed ")]
        if len(counts) != 1 or not counts[0].endswith(" of %d bundles" % state["ticked"]):
            raise Failure("the progress says %s" % counts)
        if not [n for n in progress.find("label") if n.name.startswith("Product ")]:
            raise Failure("the progress names no product")
        if not [n for n in progress.find("label") if n.name.endswith(" of %d products done" % state["ticked"])]:
            raise Failure("the progress counts no products")
        for node in progress.all():
            if not {"enabled", "sensitive"} <= node.states:
                raise Failure("the progress's %s %r is not enabled and sensitive" % (node.role, node.name))
    elif step == "report":
        failed = failing and state["removals"] == 0
        alert = tree.one("alert", "%s was not removed completely" % failing if failed else "The plug-ins were removed")
        alert.one("push button", "OK")
        said = [n.name for n in alert.find("label") if n.name.startswith(failing or "Removed: ")]
        if failed and not [n for n in said if "Still there: VST (the system did not allow it)" in n]:
            raise Failure("the report says %r" % said)
    elif step == "removed":
        left = 1 if failing and state["removals"] == 0 else 0
        state["removals"] += 1
        state["ticked"] = left
        items = check_window(tree, products, left, left > 0)
        if left and [i.name for i in items] != [failing]:
            raise Failure("listed again: %s" % [i.name for i in items])
        counter = "%d Installed Products Found" % left if left else "No Installed Products Found"
        reader.expect_heard("object:property-change:accessible-name", "label", counter, "the counter's new text")
    else:
        raise Failure("an unknown step: " + step)


def run(driver, products, failing, reader):
    args = [driver, str(products)] + ([failing] if failing else [])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    child = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    out = child.stdout.fileno()
    os.set_blocking(out, False)
    app, pending, steps = None, b"", []
    state = {"ticked": products, "removals": 0}
    failure = None
    try:
        while child.poll() is None:
            app = app or reader.application(child.pid)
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
                step = line.decode().removeprefix("ready ")
                steps.append(step)
                for _ in range(WALKS_PER_STEP - 1):
                    if app is not None:
                        reader.walk(app)
                tree = reader.walk(app) if app is not None else None
                if tree is None:
                    raise Failure("the application does not answer on the accessibility bus")
                if os.environ.get("RQ_SCREEN_READER_DUMP"):
                    print("== " + step)
                    tree.dump()
                state["app"] = app
                check_step(step, tree, reader, products, failing, state)
                try:
                    child.stdin.write(b"next\n")
                    child.stdin.flush()
                except BrokenPipeError:
                    pass  # it died: said below
    except Failure as found:
        failure = found
    finally:
        if child.poll() is None:
            child.kill()
        code = child.wait()
    if code < 0 and code != -signal.SIGKILL:
        raise Failure("%d products: the application died of %s after the steps %s"
                      % (products, signal.Signals(-code).name, " ".join(steps)))
    if failure:
        raise Failure("%d products, at step %s: %s" % (products, steps[-1] if steps else "none", failure))
    if code != 0:
        raise Failure("%d products: the driver exited with %d after the steps %s" % (products, code, " ".join(steps)))
    return steps


def main():
    if len(sys.argv) < 2:
        print("usage: screen_reader_test.py DRIVER [RUNS]")
        sys.exit(2)
    driver = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    session = Session()
    try:
        session.start_x()
        session.start_buses()
        reader = Reader()
        for i in range(runs):
            # 40 and 671 scroll, and the removal takes the scroll bar; at 671 every item's position is read.
            for products, failing in ((40, "Product 117"), (671, None)):
                steps = run(driver, products, failing, reader)
                print("run %d, %d products: %s; %d walks so far" % (i + 1, products, " ".join(steps), reader.walks))
                sys.stdout.flush()
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
    finally:
        session.stop()


if __name__ == "__main__":
    main()
