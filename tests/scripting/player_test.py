#!/usr/bin/env python3
"""Runs the player shown in docs/scripting.md against the desktop program and
checks that it won: exit status 0, "won", and one person unlocked in the
data folder it played in.
Usage: player_test.py DOC ZENDARA ASSETS"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    doc, program, assets = sys.argv[1:4]
    blocks = re.findall(r"```python\n(.*?)```", Path(doc).read_text(encoding="utf-8"), re.S)
    if len(blocks) != 1:
        print(f"FAIL: {doc} shows {len(blocks)} Python blocks, expected one player")
        return 1
    with tempfile.TemporaryDirectory(prefix="zd-player-") as tmp:
        player = Path(tmp) / "player.py"
        player.write_text(blocks[0], encoding="utf-8")
        data = Path(tmp) / "data"
        try:
            run = subprocess.run([sys.executable, str(player), program, "--assets", assets,
                                  "--data-dir", str(data), "--seed", "4242"],
                                 capture_output=True, text=True, timeout=300)
        except subprocess.TimeoutExpired:
            print("FAIL: the player did not finish within 300 s")
            return 1
        print(run.stdout, run.stderr, sep="\n")
        if run.returncode != 0 or run.stdout.strip() != "won":
            print(f"FAIL: the player ended with status {run.returncode}: {run.stdout.strip()!r}")
            return 1
        settings = (data / "settings.txt").read_text(encoding="utf-8")
        unlocked = re.findall(r"^i\tH_KEY_\d{4}\t1$", settings, re.M)
        if len(unlocked) != 1:
            print(f"FAIL: the won game unlocked {len(unlocked)} persons, expected one")
            return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
