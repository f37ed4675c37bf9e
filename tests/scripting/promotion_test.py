#!/usr/bin/env python3
"""Every button for more apps or games on the desktop does something the
player sees: the title's dice and MORE APPS, MORE APPS of a result screen,
MORE APPS and MORE GAMES of a person's page each open the publisher's page
of apps (through the system's opener) with the notice every link gives.
Drives the desktop program through --script - and dump -.
Usage: promotion_test.py ZENDARA ASSETS"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

APPS_PAGE = "https://play.google.com/store/apps/developer?id=Vorlane+Games"
failures = []
# The two languages play side by side, each in a thread of its own; every
# line says whose it is.
playing = threading.local()


def check(ok, what):
    what = f"[{getattr(playing, 'lang', '-')}] {what}"
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class Game:
    def __init__(self, program, assets, folder, lang):
        self.lang = lang
        self.opened = folder / "opened.txt"
        opener = folder / "bin" / "xdg-open"
        opener.parent.mkdir()
        opener.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{self.opened}'\n")
        opener.chmod(0o755)
        data = folder / "data"
        data.mkdir()
        # Every person known and the encyclopedia's first-visit hint seen, so
        # any face of the list opens a person's page.
        keys = [f"i\tH_KEY_{i:04d}\t1" for i in range(111)] + ["i\tHUMAN_OPEN_KEY\t1"]
        (data / "settings.txt").write_text("zendara-settings 1\n" + "\n".join(keys) + "\n")
        env = dict(os.environ, PATH=f"{opener.parent}:{os.environ['PATH']}")
        self.proc = subprocess.Popen(
            [program, "--headless", "--mute", "--lang", lang, "--assets", assets,
             "--data-dir", str(data), "--seed", "77", "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def look(self, **want):
        self.send("dump -")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the program ended")
        return [n for n in json.loads(line) if all(n.get(k) == v for k, v in want.items())]

    def tap_tag(self, tag, what):
        found = self.look(tag=tag)
        if not check(bool(found), f"{what} is on the screen"):
            return False
        self.send(f"tap {found[-1]['x']} {found[-1]['y']}")
        self.send("wait 0.1")
        return True

    def opened_pages(self):
        return self.opened.read_text().split() if self.opened.exists() else []

    def press(self, tag, what):
        before = len(self.opened_pages())
        if not self.tap_tag(tag, what):
            return
        # The opener runs on its own; give it a moment (bounded).
        for _ in range(50):
            pages = self.opened_pages()[before:]
            if pages:
                break
            time.sleep(0.1)
        check(pages == [APPS_PAGE],
              f"{what} ({self.lang}) opens the publisher's page of apps once (got {pages})")
        text = "Opening in your browser" if self.lang == "en" else "ブラウザで開いています"
        notice = self.look(kind="label", text=text)
        check(bool(notice), f"{what} shows the notice")
        self.send("wait 3")  # the notice fades


def play(program, assets, lang):
    playing.lang = lang
    with tempfile.TemporaryDirectory(prefix="zd-promotion-") as tmp:
        g = Game(program, assets, Path(tmp), lang)
        try:
            g.send("wait 6")  # the title's intro
            g.press(40005, "the title's dice")
            g.press(30211, "the title's MORE APPS")
            g.tap_tag(30207, "the Normal game button")
            g.send("wait 4.5")
            for turn in range(16):
                hint = g.look(tag=40003)
                if not check(bool(hint), f"turn {turn + 1} shows the target's face"):
                    break
                face = [n for n in g.look(kind="sprite", file=hint[0]["file"])
                        if 1 <= n["tag"] <= 111]
                g.send(f"tap {face[0]['x']} {face[0]['y']}")
                g.send("wait 0.2")
            g.send("wait 4")
            g.press(20005, "MORE APPS of the result screen")
            g.tap_tag(20000, "the button back to the title")
            g.send("wait 2")
            g.tap_tag(30210, "the encyclopedia button")
            g.send("wait 1.5")
            # A face of the list on the screen (the list's content reaches far beyond it).
            faces = [n for n in g.look(kind="node")
                     if 1 <= n["tag"] <= 111 and n["h"] > 20 and 200 < n["y"] < 760]
            if check(bool(faces), "the encyclopedia lists faces"):
                g.send(f"tap {faces[0]['x']} {faces[0]['y']}")
                g.send("wait 1.5")
                g.press(20005, "MORE APPS of a person's page")
                g.press(20006, "MORE GAMES of a person's page")
            g.send("quit")
            g.proc.wait(timeout=60)
        except (RuntimeError, subprocess.TimeoutExpired, IndexError, ValueError) as e:
            check(False, f"the run went on to its end ({e!r})")
            g.proc.kill()
        check(g.proc.returncode == 0, f"the program ended with status 0 ({g.proc.returncode})")


def main():
    program, assets = sys.argv[1:3]
    def play_or_fail(lang):
        try:
            play(program, assets, lang)
        except Exception as e:  # a thread's exception would not end the test
            check(False, f"the {lang} run did not raise ({e!r})")

    players = [threading.Thread(target=play_or_fail, args=(lang,)) for lang in ("en", "ja")]
    for p in players:
        p.start()
    for p in players:
        p.join()
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
