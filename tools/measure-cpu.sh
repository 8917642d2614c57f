#!/usr/bin/env bash
# Measures the game's CPU use under Xvfb, as a share of one core: idle on the
# title screen (the name question open), then in play on level 1 of scene 1,
# the paddle swept to and fro and the ball served again whenever it is lost.
#
#   tools/measure-cpu.sh [programs-folder] [seconds-per-phase]
#
# Needs Xvfb and xdotool. The game runs from a scratch copy of the programs'
# folder, so no profile or setting is left behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
seconds=${2:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure-cpu: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/tessarine" ] || { echo "measure-cpu: no game in $bin (build the targets tessarine and game-data)" >&2; exit 1; }

scratch=$(mktemp -d /tmp/tessarine-cpu.XXXXXX)
xvfb_pid= game_pid= sweep_pid=
cleanup() {
  [ -n "$sweep_pid" ] && kill "$sweep_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The program keeps its profiles beside itself: a copy of it, the data linked.
mkdir -p "$scratch/game" "$scratch/home" "$scratch/runtime"
chmod 0700 "$scratch/runtime"
for entry in "$bin"/*; do
  name=$(basename "$entry")
  case "$name" in
    tessarine) cp "$entry" "$scratch/game/" ;;
    userdata|tessarine-editor|tessarine-assets|tessarine-oggenc) ;;
    *) ln -s "$entry" "$scratch/game/$name" ;;
  esac
done

display=:$((200 + RANDOM % 300))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

cd "$scratch/game"
HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_DATA_HOME=$scratch/home/.local/share DISPLAY=$display SDL_AUDIODRIVER=dummy \
  ./tessarine >"$scratch/game.log" 2>&1 &
game_pid=$!

# The game's window (the last one of that name: the display may be made anew).
find_window() {
  window=
  for _ in $(seq 300); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name "^Tessarine - " 2>/dev/null | tail -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
}
find_window
[ -n "$window" ] || { echo "measure-cpu: the game's window never appeared" >&2; cat "$scratch/game.log" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
# Share of one core the game used over the next $seconds seconds.
measure() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v t="$((after - before))" -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.1f%% of one core", 100 * t / hz / s }'
}

alive() {
  kill -0 "$game_pid" 2>/dev/null && return
  wait "$game_pid" || echo "measure-cpu: the game ended ($?):" >&2
  cat "$scratch/game.log" >&2
  exit 1
}
shoot() { [ -z "${MEASURE_SHOTS:-}" ] || DISPLAY=$display import -window root "$MEASURE_SHOTS/$1.png"; }
# A click at (x, y) in the game's window (the field's own coordinates).
click() { DISPLAY=$display xdotool mousemove --window "$window" "$1" "$2" click 1; }

sleep 8  # loading, then the title screen settles
alive
find_window  # the window may have been made anew when the display was set up
echo "idle on the title screen: $(measure)"
shoot title

# Into play: a name for the new player, Start Game, scene 1, serve.
click 200 255
DISPLAY=$display xdotool type --delay 50 "Cpu"
click 203 281
sleep 2
click 700 193
sleep 2  # the scene panel slides in
click 101 115
sleep 5  # the level start screen reveals the bricks
alive
click 400 300
sleep 1
shoot play

# The paddle sweeps across the field while the game runs; a click serves
# again after a lost ball (and does nothing while the ball is in play).
sweep() {
  local end=$((SECONDS + seconds + 2)) x
  while [ "$SECONDS" -lt "$end" ]; do
    for x in 150 250 350 450 550 650 550 450 350 250; do
      DISPLAY=$display xdotool mousemove --window "$window" "$x" 400
      sleep 0.1
    done
    click 400 400
  done
}
sweep &
sweep_pid=$!
echo "in play, level 1 of scene 1: $(measure)"
kill "$sweep_pid" 2>/dev/null || true
alive
shoot play_after

echo "(machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg))"
