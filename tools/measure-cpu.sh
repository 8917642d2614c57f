#!/usr/bin/env bash
# Measures the game's CPU use under Xvfb, as a share of one core, idle on the
# title screen (the name question open).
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
xvfb_pid= game_pid=
cleanup() {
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

sleep 8  # loading, then the title screen settles
kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid" || echo "measure-cpu: the game ended ($?):" >&2; cat "$scratch/game.log" >&2; exit 1; }
echo "idle on the title screen: $(measure)"
[ -n "${MEASURE_SHOTS:-}" ] && DISPLAY=$display import -window root "$MEASURE_SHOTS/title.png"

echo "(machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg))"
