#!/usr/bin/env python3
"""Prints a random script of the desktop program's scripted mode:
random_script.py SEED LINES. Every line is a valid command (touches, drags,
waits, the back key, background and foreground, clicks, resizes, lost GL
contexts, comments), so a run goes to its end unless the game fails."""
import random
import sys


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    r = random.Random(seed)
    lines = []
    while len(lines) < count:
        k = r.random()
        if k < 0.35:
            lines.append("tap %.3fw %.3fh" % (r.random(), r.random()))
        elif k < 0.45:
            lines += ["down %.3fw %.3fh" % (r.random(), r.random()),
                      "move %.3fw %.3fh" % (r.random(), r.random()),
                      "up %.3fw %.3fh" % (r.random(), r.random())]
        elif k < 0.75:
            lines.append("wait %.3f" % (r.random() * 0.3))
        elif k < 0.82:
            lines.append("key back")
        elif k < 0.86:
            lines += ["background", "wait 0.05", "foreground"]
        elif k < 0.90:
            lines.append("click %d %d" % (r.randrange(0, 400), r.randrange(0, 400)))
        elif k < 0.93:
            lines.append("resize %d %d" % (r.randrange(16, 500), r.randrange(16, 800)))
        elif k < 0.95:
            lines.append("glreset")
        else:
            lines.append("# %d" % r.randrange(1 << 30))
    print("\n".join(lines[:count]))
    print("quit")


if __name__ == "__main__":
    main()
