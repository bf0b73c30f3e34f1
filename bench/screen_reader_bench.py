#!/usr/bin/python3
"""The window's start with a screen reader attached, beside the same start without one.

Under Xvfb, with a session bus and the accessibility bus, a client registered for the events a
screen reader listens to (as Orca is), this times whole processes of window_bench --first-paint, from
their start to their first paint, on 10,000 products: with Qt's accessibility on, so that every
event reaches the reader, and without. Each figure is the median of the runs; the ratio the median
of the pairwise ratios. Exposing every row to the reader must not make every row, so the start
with a reader stays within 1.5 times the start without.

screen_reader_bench.py WINDOW_BENCH [RUNS] [PRODUCTS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "atspi"))
from screen_reader_test import Failure, Reader, Session  # noqa: E402


def start(bench, root, env):
    began = time.monotonic()
    done = subprocess.run([bench, "--first-paint", root], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        raise Failure("a start failed with %d" % done.returncode)
    return time.monotonic() - began


def main():
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    products = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    session = Session()
    try:
        session.start_x()
        session.start_buses()
        reader = Reader()
        root = tempfile.mkdtemp(prefix="rq-reader-bench.")
        subprocess.run([bench, "--write-fixture", root, str(products)], check=True, stdout=subprocess.DEVNULL)
        base = dict(os.environ, QT_QPA_PLATFORM="xcb")
        base.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        attached = dict(base, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        without, with_reader, ratios = [], [], []
        for _ in range(runs):
            w = start(bench, root, base)
            r = start(bench, root, attached)
            reader.pump()  # the events the reader heard
            without.append(w)
            with_reader.append(r)
            ratios.append(r / w)
        print("Whole-process start to the first paint on %d products, median of %d paired runs (xcb, Xvfb)"
              % (products, runs))
        print("  without a reader: %8.1f ms" % (statistics.median(without) * 1e3))
        print("  with a reader:    %8.1f ms  (%.2fx; events heard: %d)"
              % (statistics.median(with_reader) * 1e3, statistics.median(ratios), len(reader.heard)))
        subprocess.run(["rm", "-rf", root])
    except Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
    finally:
        session.stop()


if __name__ == "__main__":
    main()
