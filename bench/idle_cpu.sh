#!/usr/bin/env bash
# An idle screen in a real window: how much of a core the game (and the X
# server it draws through) takes once the screen's intro is over.
#
#   bench/idle_cpu.sh [PROGRAM]     default build/release/platform/desktop/zendara
#   SCREEN=settings bench/idle_cpu.sh
#   SCREEN=all bench/idle_cpu.sh    every screen in turn
#
# SCREEN: title (the default), settings, help, ranking or list: the title's
# button for it is touched once the title's intro is over, and the screen is
# then left alone (the settings screen plays for 20 s before it rests, so
# SETTLE defaults to 35 s for the screens after the title).
# Each run starts the program in a private Xvfb with a fresh data folder,
# waits SETTLE seconds for the intro, then reads utime+stime of both
# processes from /proc/PID/stat at the start and end of SPAN seconds.
# Prints every run and the medians, in % of one core.
# Settings (environment): RUNS (5), SETTLE (8 for the title, 35 for the
# others), SPAN (10), SIZE (768x1024), SCREEN (title).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/release/platform/desktop/zendara}"
runs="${RUNS:-5}"
span="${SPAN:-10}"
size="${SIZE:-768x1024}"
screen="${SCREEN:-title}"
if [ "$screen" = all ]; then
  status=0
  for s in title settings help ranking list; do
    SCREEN="$s" "$0" "$@" || status=1
  done
  exit "$status"
fi
# The tag of the title's button for each screen.
case "$screen" in
  title) tag="" ;;
  settings) tag=40000 ;;
  help) tag=40001 ;;
  ranking) tag=40004 ;;
  list) tag=30210 ;;
  *)
    echo "idle_cpu: SCREEN must be title, settings, help, ranking, list or all" >&2
    exit 2
    ;;
esac
if [ -n "$tag" ]; then settle="${SETTLE:-35}"; else settle="${SETTLE:-8}"; fi
[ -x "$program" ] || {
  echo "idle_cpu: no program at $program (build it first)" >&2
  exit 1
}
command -v Xvfb >/dev/null || {
  echo "idle_cpu: Xvfb is missing (apt-get install xvfb)" >&2
  exit 1
}

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1100x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || {
  echo "idle_cpu: Xvfb did not start" >&2
  exit 1
}
display=":$(head -n1 "$work/display")"

ticks_per_second="$(getconf CLK_TCK)"
# utime + stime of a process, in clock ticks (fields 14 and 15; the name in
# parentheses may hold spaces, so count after its closing one).
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat")"
  stat="${stat##*) }"
  # shellcheck disable=SC2086
  set -- $stat
  echo $((${12} + ${13}))
}
percent() { awk -v t="$1" -v s="$span" -v hz="$ticks_per_second" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "idle $screen, $size, $display, $runs runs: ${settle} s for the intro, then ${span} s measured"
# The touch that opens the screen, then the program waits (in real time)
# until it is stopped.
script=()
if [ -n "$tag" ]; then
  # Where the button is at this size, from the title's own dump (game pixels,
  # lower-left origin), so that every layout of the title works.
  mkdir -p "$work/probe"
  button="$(printf 'wait 9\ndump -\n' | "$program" --headless --size "$size" --mute --lang en \
    --data-dir "$work/probe" --script - 2>/dev/null |
    python3 -c 'import json, sys
for line in sys.stdin:
    if line.startswith("["):
        for n in json.loads(line):
            if n.get("tag") == int(sys.argv[1]):
                print(n["x"], n["y"])
                sys.exit(0)
sys.exit(1)' "$tag")" || {
    echo "idle_cpu: the title shows no button for $screen" >&2
    exit 1
  }
  printf 'wait 9\ntap %s\nwait 100000\n' "$button" >"$work/script"
  script=(--script "$work/script")
fi
: >"$work/game"
: >"$work/server"
for run in $(seq "$runs"); do
  rm -rf "$work/data"
  mkdir -p "$work/data"
  DISPLAY="$display" "$program" --size "$size" --mute --lang en --data-dir "$work/data" \
    "${script[@]}" >"$work/game.log" 2>&1 &
  game_pid=$!
  sleep "$settle"
  if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "idle_cpu: the program ended early:" >&2
    cat "$work/game.log" >&2
    exit 1
  fi
  g0="$(cpu_ticks "$game_pid")"
  x0="$(cpu_ticks "$xvfb_pid")"
  sleep "$span"
  g1="$(cpu_ticks "$game_pid")"
  x1="$(cpu_ticks "$xvfb_pid")"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  game="$(percent $((g1 - g0)))"
  server="$(percent $((x1 - x0)))"
  echo "run $run: game $game% of a core, X server $server%"
  echo "$game" >>"$work/game"
  echo "$server" >>"$work/server"
done
echo "median ($screen): game $(median <"$work/game")% of a core, X server $(median <"$work/server")%"
