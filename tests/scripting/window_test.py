#!/usr/bin/env python3
"""The desktop window on a real X display (Xvfb, 1400 x 1100, no window
manager): a --size taller than the screen opens scaled down with the game's
layout kept, the window's size and place are kept in window.txt, a start
without --size opens as the last one ended, and a damaged window.txt is
set aside with a warning.
Usage: window_test.py ZENDARA ASSETS"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)
    return ok


def start_display():
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read, write = os.pipe()
    proc = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "1400x1100x24",
                             "-nolisten", "tcp"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    return proc, number


def run(program, assets, display, data, log, *args):
    script = data.parent / "shot.txt"
    script.write_text(f"wait 0.3\nshot {data.parent / 'shot.png'}\n")
    env = dict(os.environ, DISPLAY=f":{display}")
    done = subprocess.run([program, "--mute", "--lang", "en", "--assets", assets, "--data-dir",
                           str(data), "--log", str(log), "--script", str(script), *args],
                          env=env, capture_output=True, text=True, timeout=120)
    text = log.read_text() if log.exists() else ""
    window = re.search(r"desktop: window (\d+)x(\d+) at (-?\d+),(-?\d+)(, full-screen)? "
                       r"\(asked (\d+)x(\d+)\)", text)
    layout = re.search(r"desktop: the game is laid out at (\d+)x(\d+)", text)
    return done, window, layout, text


def size_of_png(path):
    data = path.read_bytes()[16:24]
    return int.from_bytes(data[:4], "big"), int.from_bytes(data[4:], "big")


def main():
    program, assets = sys.argv[1:3]
    xvfb, display = start_display()
    if not check(xvfb is not None and display, "Xvfb starts (the package xvfb)"):
        return 1
    try:
        with tempfile.TemporaryDirectory(prefix="zd-window-") as tmp:
            data = Path(tmp) / "data"
            log = Path(tmp) / "log.txt"

            done, window, layout, text = run(program, assets, display, data, log,
                                             "--size", "1080x2400")
            check(done.returncode == 0, f"a --size taller than the screen runs ({done.stderr})")
            if check(window is not None, "the log tells where the window opened"):
                w, h, x, y = (int(v) for v in window.group(1, 2, 3, 4))
                check((w, h) == (495, 1100), f"it is scaled down to fit, shape kept ({w}x{h})")
                check(x >= 0 and y >= 0 and x + w <= 1400 and y + h <= 1100,
                      f"all of it is on the screen (at {x},{y})")
            check(size_of_png(Path(tmp) / "shot.png") == (495, 1100), "the frame fills it")
            check(layout is not None and layout.group(1, 2) == ("1080", "2400"),
                  "the game keeps the layout of --size")
            kept = (data / "window.txt").read_text()
            check("size 495 1100\n" in kept and "fullscreen 0\n" in kept,
                  f"window.txt keeps the size ({kept!r})")

            # A window moved and resized by hand, then left full-screen.
            (data / "window.txt").write_text(
                "zendara-window 1\nsize 600 900\nplace 700 150\nfullscreen 0\n")
            done, window, layout, text = run(program, assets, display, data, log)
            check(window is not None and window.group(1, 2, 3, 4) == ("600", "900", "700", "150"),
                  "a start without --size opens as the last one ended")
            done, window, layout, text = run(program, assets, display, data, log,
                                             "--size", "540x900")
            check(window is not None and window.group(1, 2, 3, 4) == ("540", "900", "700", "150"),
                  "--size wins over the remembered size, the place is kept")
            (data / "window.txt").write_text(
                "zendara-window 1\nsize 600 900\nplace 700 150\nfullscreen 1\n")
            done, window, layout, text = run(program, assets, display, data, log)
            check(window is not None and window.group(5) == ", full-screen",
                  "it starts full-screen when it was left so")

            (data / "window.txt").write_text("zendara-window 1\nsize 600\n")
            done, window, layout, text = run(program, assets, display, data, log)
            check(done.returncode == 0, "a damaged window.txt does not stop the start")
            check("window.txt" in done.stderr and "usual size" in done.stderr,
                  f"it says so ({done.stderr.strip()})")
            check(window is not None and window.group(1, 2) == ("540", "960"),
                  "and opens at the usual size")
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=30)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
