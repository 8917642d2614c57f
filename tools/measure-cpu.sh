#!/usr/bin/env bash
# Measures the game beside a peer (Debian's LBreakout2) under Xvfb, both at
# once, each with its own display, home and runtime folder:
#   - start-up: from starting the program to its title (the peer's menu),
#     timed by tools/startup-probe.c watching the screen;
#   - CPU as a share of one core, over the same seconds for both: idle on
#     the title (the name question open) beside the peer's menu, then in play
#     (level 1 of scene 1; the peer's first level), the paddle swept to and
#     fro and the ball served again whenever it is lost; each X server too;
#   - peak memory (VmHWM) of both;
#   - the editor idle, alone.
# Each run prints its figures; after the last, the medians and the ratios.
#
#   tools/measure-cpu.sh [programs-folder] [seconds-per-phase] [runs]
#
# Needs Xvfb, xdotool, a C compiler with the X11 headers, and the packages of
# tools/debian-packages-measure.txt (installed when missing and run as root).
# The game runs from a scratch copy of the programs' folder, so no profile or
# setting is left behind. MEASURE_SHOTS=folder keeps a screenshot per phase.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
seconds=${2:-10}
runs=${3:-1}
# How long the start-up probe watches the screen: long enough to see the
# title settle on a busy machine.
startup_watch=${MEASURE_STARTUP_WATCH:-12}
# As root the programs and their X servers run ahead of other work on the
# machine, so that a busy machine disturbs the figures less.
boost=()
[ "$(id -u)" -ne 0 ] || boost=(nice -n -10)
"$root/tools/setup-deps.sh" debian-packages-measure.txt >/dev/null
peer=/usr/games/lbreakout2
for tool in Xvfb xdotool cc "$peer"; do
  command -v "$tool" >/dev/null || { echo "measure-cpu: $tool is needed" >&2; exit 1; }
done
[ -x "$bin/tessarine" ] || { echo "measure-cpu: no game in $bin (build the targets tessarine, tessarine-editor and game-data)" >&2; exit 1; }

scratch=$(mktemp -d /tmp/tessarine-cpu.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
cc -O2 -o "$scratch/startup-probe" "$root/tools/startup-probe.c" -lX11

# The program keeps its profiles beside itself: a copy of it, the data linked.
mkdir -p "$scratch/game"
for entry in "$bin"/*; do
  name=$(basename "$entry")
  case "$name" in
    tessarine | tessarine-editor) cp "$entry" "$scratch/game/" ;;
    userdata | tessarine-assets | tessarine-oggenc) ;;
    *) ln -s "$entry" "$scratch/game/$name" ;;
  esac
done

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# start_display NAME: an X server of its own; sets NAME_display, NAME_xvfb.
start_display() {
  local display=:$((200 + RANDOM % 600))
  while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((200 + RANDOM % 600)); done
  "${boost[@]}" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  printf -v "${1}_display" %s "$display"
  printf -v "${1}_xvfb" %s "$!"
  for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && return; sleep 0.1; done
}

# in_place NAME command...: runs with NAME's display and fresh scratch folders.
in_place() {
  local name=$1 display_var=${1}_display
  shift
  local home=$scratch/$name-home
  rm -rf "$home" "$scratch/$name-runtime"
  mkdir -p "$home" "$scratch/$name-runtime"
  chmod 0700 "$scratch/$name-runtime"
  HOME=$home XDG_RUNTIME_DIR=$scratch/$name-runtime XDG_CONFIG_HOME=$home/.config \
    XDG_DATA_HOME=$home/.local/share DISPLAY=${!display_var} SDL_AUDIODRIVER=dummy "$@"
}

# find_window NAME PATTERN: the last visible window of that title.
find_window() {
  local display_var=${1}_display window=
  for _ in $(seq 900); do
    window=$(DISPLAY=${!display_var} xdotool search --onlyvisible --name "$2" 2>/dev/null | tail -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "measure-cpu: no window $2 on $1's display" >&2; exit 1; }
  printf -v "${1}_window" %s "$window"
}
click() { local d=${1}_display w=${1}_window; DISPLAY=${!d} xdotool mousemove --window "${!w}" "$2" "$3" click 1; }
shoot() {
  local d=${1}_display
  [ -z "${MEASURE_SHOTS:-}" ] || DISPLAY=${!d} import -window root "$MEASURE_SHOTS/$2.png"
}
alive() { kill -0 "$1" 2>/dev/null || { echo "measure-cpu: $2 ended early" >&2; exit 1; }; }

# The paddle sweeps across NAME's field while it runs; a click serves again
# after a lost ball (and does nothing while the ball is in play).
sweep() {
  local name=$1 y=$2 end=$((SECONDS + seconds + 2)) x d=${1}_display w=${1}_window
  shift 2
  while [ "$SECONDS" -lt "$end" ]; do
    for x in "$@"; do
      DISPLAY=${!d} xdotool mousemove --window "${!w}" "$x" "$y"
      sleep 0.1
    done
    click "$name" 300 "$y"
  done
}

# measure_together PID...: shares of one core each used over the same seconds.
measure_together() {
  local before=() after=() pid i=0
  for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$seconds"
  for pid in "$@"; do after+=("$(cpu_ticks "$pid")"); done
  for pid in "$@"; do
    awk -v t="$((after[i] - before[i]))" -v hz="$ticks_per_second" -v s="$seconds" \
      'BEGIN { printf "%.3f ", t / hz / s }'
    i=$((i + 1))
  done
  echo
}

results=$scratch/results
: >"$results"
record() { echo "$1 $2" >>"$results"; printf '  %-28s %s\n' "$1" "$2"; }

start_display ours
start_display theirs
cd "$scratch/game"
for run in $(seq "$runs"); do
  echo "run $run of $runs (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  # Start-up, one program at a time, then each left at its title.
  read -r first settled < <(in_place ours "${boost[@]}" "$scratch/startup-probe" "$startup_watch" ./tessarine | tr '=' ' ' | awk '{print $2, $4}')
  record "ours.startup_ms" "$settled"
  read -r first settled < <(in_place theirs "${boost[@]}" "$scratch/startup-probe" "$startup_watch" "$peer" | tr '=' ' ' | awk '{print $2, $4}')
  record "theirs.startup_ms" "$settled"

  in_place ours exec "${boost[@]}" ./tessarine >"$scratch/game.log" 2>&1 &
  ours_pid=$!
  pids+=("$ours_pid")
  in_place theirs exec "${boost[@]}" "$peer" >/dev/null 2>&1 &
  theirs_pid=$!
  pids+=("$theirs_pid")
  find_window ours "^Tessarine - "
  find_window theirs "^LBreakout2"
  sleep 8  # loading, then the title screen settles
  find_window ours "^Tessarine - "  # the window may have been made anew
  alive "$ours_pid" game
  alive "$theirs_pid" peer
  read -r a b xa xb < <(measure_together "$ours_pid" "$theirs_pid" "$ours_xvfb" "$theirs_xvfb")
  record ours.title "$a"
  record theirs.menu "$b"
  record ours.title_with_x "$(awk -v a="$a" -v x="$xa" 'BEGIN { printf "%.3f", a + x }')"
  record theirs.menu_with_x "$(awk -v a="$b" -v x="$xb" 'BEGIN { printf "%.3f", a + x }')"
  shoot ours title
  shoot theirs menu

  # Into play. Ours: a name for the new player, Start Game, scene 1, serve.
  click ours 200 255
  DISPLAY=$ours_display xdotool type --delay 50 "Cpu"
  click ours 203 281
  # Theirs: Local Game, Start Original Set, serve.
  click theirs 181 270
  sleep 2
  click ours 700 193
  click theirs 181 279
  sleep 2  # the scene panel slides in
  click ours 101 115
  sleep 5  # the level start screen reveals the bricks
  alive "$ours_pid" game
  alive "$theirs_pid" peer
  click ours 400 300
  click theirs 300 400
  sleep 1
  shoot ours play
  shoot theirs play_peer
  sweep ours 400 150 250 350 450 550 650 550 450 350 250 &
  ours_sweep=$!
  sweep theirs 400 100 200 300 400 500 400 300 200 &
  theirs_sweep=$!
  pids+=("$ours_sweep" "$theirs_sweep")
  read -r a b xa xb < <(measure_together "$ours_pid" "$theirs_pid" "$ours_xvfb" "$theirs_xvfb")
  record ours.play "$a"
  record theirs.play "$b"
  record ours.play_with_x "$(awk -v a="$a" -v x="$xa" 'BEGIN { printf "%.3f", a + x }')"
  record theirs.play_with_x "$(awk -v a="$b" -v x="$xb" 'BEGIN { printf "%.3f", a + x }')"
  kill "$ours_sweep" "$theirs_sweep" 2>/dev/null || true
  wait "$ours_sweep" "$theirs_sweep" 2>/dev/null || true
  alive "$ours_pid" game
  alive "$theirs_pid" peer
  shoot ours play_after
  record ours.peak_mb "$(($(peak_kb "$ours_pid") / 1024))"
  record theirs.peak_mb "$(($(peak_kb "$theirs_pid") / 1024))"
  kill "$ours_pid" "$theirs_pid" 2>/dev/null || true
  wait "$ours_pid" "$theirs_pid" 2>/dev/null || true

  # The editor, idle on its empty level.
  in_place ours exec "${boost[@]}" ./tessarine-editor >/dev/null 2>&1 &
  editor_pid=$!
  pids+=("$editor_pid")
  find_window ours "^Corvenal"
  sleep 3
  alive "$editor_pid" editor
  read -r a < <(measure_together "$editor_pid")
  record ours.editor_idle "$a"
  shoot ours editor
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
done

median() { awk -v k="$1" '$1 == k {print $2}' "$results" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "medians of $runs run(s), $seconds s a phase (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  %-26s %10s %12s %8s\n' "" ours LBreakout2 ratio
row() {
  local a b
  a=$(median "ours.$2")
  b=$(median "theirs.$3")
  printf '  %-26s %10s %12s %8s\n' "$1" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')"
}
row "title / menu, of a core" title menu
row "in play, of a core" play play
row "title + X server" title_with_x menu_with_x
row "play + X server" play_with_x play_with_x
row "start-up to title, ms" startup_ms startup_ms
row "peak memory, MB" peak_mb peak_mb
printf '  %-26s %10s\n' "editor idle, of a core" "$(median ours.editor_idle)"
