#!/usr/bin/env bash
# Measures the game beside a peer (Debian's LBreakout2) under Xvfb, both at
# once, each with its own display, home and runtime folder:
#   - start-up: from starting the program to its title (the peer's menu),
#     timed by tools/startup-probe.c watching the screen;
#   - CPU as a share of one core, over the same seconds for both: idle on
#     the title (the name question open) beside the peer's menu, then in play
#     (level 1 of scene 1; the peer's first level), each ball served with a
#     held press a second before, each paddle following its ball from the
#     serve (tools/ball-follower.c reads the window) and a ball lost anyway
#     served again; each X server too. A play phase in which either paddle
#     went unseen for long (the game had ended) or either ball lay on its
#     paddle for a second after its serve is left out;
#   - peak memory (VmHWM) of both;
#   - the editor idle, alone.
# Every run starts the game without player profiles, so each one measures
# the title with the name question open. Each run prints its figures with the
# load average when each was taken; after the last, the medians, the ranges,
# the ratios and the range of the load averages, with the date.
#
#   tools/measure-cpu.sh [programs-folder] [seconds-per-phase] [runs]
#
# Needs Xvfb, xdotool, a C compiler with the X11 and Xext headers, and the
# packages of tools/debian-packages-measure.txt (installed when missing and
# run as root).
# The game runs from a scratch copy of the programs' folder, so no profile or
# setting is left behind, nor carried from one run to the next.
# MEASURE_SHOTS=folder keeps screenshots of each run's phases (the play
# phase's at its start, a second after the serve, and at its end).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
seconds=${2:-10}
runs=${3:-1}
# How long the start-up probe watches the screen: long enough to see the
# title settle on a busy machine.
startup_watch=${MEASURE_STARTUP_WATCH:-12}
# The longest the paddle may go unseen in the play phase (some power-ups hide
# it for a moment) for the phase to count as play.
max_unseen_ms=3000
# Each ball is served as its paddle starts to follow it, a second before the
# play phase: it leaves the paddle within that second.
lead_in=1
max_rest_ms=1000
# The most the screenshots may delay the play phase's start.
shot_room=5
# How long a press is held: the peer looks at the button once a frame and
# takes a quick click for none.
press_hold=0.15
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
cc -O2 -o "$scratch/ball-follower" "$root/tools/ball-follower.c" -lXext -lX11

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
  "${boost[@]}" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  printf -v "${1}_display" %s "$display"
  printf -v "${1}_xvfb" %s "$!"
  for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && return; sleep 0.1; done
}

# in_place NAME command...: runs with NAME's display and fresh scratch folders;
# ours without the player profiles it keeps beside itself.
in_place() {
  local name=$1 display_var=${1}_display
  shift
  local home=$scratch/$name-home
  rm -rf "$home" "$scratch/$name-runtime"
  [ "$name" != ours ] || rm -rf "$scratch/game/userdata"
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
point() { local d=${1}_display w=${1}_window; DISPLAY=${!d} xdotool mousemove --window "${!w}" "$2" "$3"; }
click() { point "$1" "$2" "$3"; local d=${1}_display; DISPLAY=${!d} xdotool click 1; }
# hold_press NAME: a press held a little where NAME's pointer is.
hold_press() { local d=${1}_display; DISPLAY=${!d} xdotool mousedown 1 sleep "$press_hold" mouseup 1; }
shoot() {
  local d=${1}_display
  [ -z "${MEASURE_SHOTS:-}" ] || DISPLAY=${!d} import -window root "$MEASURE_SHOTS/run$run-$2.png"
}
# alive PID NAME: stops the measuring when NAME has ended (showing the end of
# the game's output when it was the game).
alive() {
  kill -0 "$1" 2>/dev/null && return
  echo "measure-cpu: the $2 ended early" >&2
  [ "$2" != game ] || tail -n 20 "$scratch/game.log" >&2
  exit 1
}

# follow NAME follower-arguments...: NAME's paddle follows the ball from its
# serve through the lead-in and the phase (tools/ball-follower.c, given the
# band, field, rows and colours of NAME's window), and a press every two
# seconds serves a ball lost anyway (it does nothing while one is in play).
# What the follower saw goes to $scratch/NAME.follow.
follow() {
  local name=$1 span=$((lead_in + shot_room + seconds + 2)) d=${1}_display w=${1}_window follower end
  shift
  DISPLAY=${!d} "$scratch/ball-follower" "$span" "${!w}" "$@" >"$scratch/$name.follow" &
  follower=$!
  end=$((SECONDS + span))
  hold_press "$name"
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 2
    hold_press "$name"
  done
  wait "$follower"
}
# follow_seen NAME KEY: what NAME's follower counted under KEY.
follow_seen() {
  tr ' ' '\n' <"$scratch/$1.follow" | awk -F= -v k="$2" '$1 == k { print $2 }'
}
# in_play_throughout NAME: NAME's paddle never went unseen for long, and its
# ball left the paddle at its serve.
in_play_throughout() {
  [ "$(follow_seen "$1" longest_unseen_ms)" -le "$max_unseen_ms" ] &&
    [ "$(follow_seen "$1" rest_ms)" -le "$max_rest_ms" ]
}

# measure_together NAME:PID...: shares of one core each used over the same
# seconds.
measure_together() {
  local before=() after=() watched=() pid i=0 named
  for named in "$@"; do watched+=("${named#*:}"); done
  for pid in "${watched[@]}"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$seconds"
  for named in "$@"; do alive "${named#*:}" "${named%%:*}"; done
  for pid in "${watched[@]}"; do after+=("$(cpu_ticks "$pid")"); done
  for pid in "${watched[@]}"; do
    awk -v t="$((after[i] - before[i]))" -v hz="$ticks_per_second" -v s="$seconds" \
      'BEGIN { printf "%.3f ", t / hz / s }'
    i=$((i + 1))
  done
  echo
}

results=$scratch/results
: >"$results"
load_now() { cut -d' ' -f1 /proc/loadavg; }
# record KEY VALUE: a figure, with the load average when it was taken.
record() {
  local load
  load=$(load_now)
  echo "$1 $2 $load" >>"$results"
  printf '  %-28s %-8s (load %s)\n' "$1" "$2" "$load"
}

start_display ours
start_display theirs
cd "$scratch/game"
for run in $(seq "$runs"); do
  echo "run $run of $runs, $(date -u '+%d %b %Y %H:%M') UTC (load average $(cut -d' ' -f1-3 /proc/loadavg))"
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
  read -r a b xa xb < <(measure_together game:"$ours_pid" peer:"$theirs_pid" \
    "our X server:$ours_xvfb" "peer's X server:$theirs_xvfb")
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
  point ours 400 300
  point theirs 300 400
  # Window rows: the band between the bricks and the paddle, the field's
  # sides for the ball's middle, the paddle's row, the colours of ball and
  # paddle.
  find_window ours "^Tessarine - "
  follow ours 462 552 10 790 566 cyan cyan &
  ours_follow=$!
  follow theirs 325 438 46 594 448 light gold &
  theirs_follow=$!
  pids+=("$ours_follow" "$theirs_follow")
  sleep "$lead_in"
  shoot ours play
  shoot theirs play_peer
  read -r a b xa xb < <(measure_together game:"$ours_pid" peer:"$theirs_pid" \
    "our X server:$ours_xvfb" "peer's X server:$theirs_xvfb")
  shoot ours play_after
  shoot theirs play_peer_after
  wait "$ours_follow" "$theirs_follow"
  alive "$ours_pid" game
  alive "$theirs_pid" peer
  for name in ours theirs; do
    printf '  %-28s %s of %s looks, unseen at most %s ms; the ball left it after %s ms\n' \
      "$name paddle seen" "$(follow_seen "$name" in_play)" "$(follow_seen "$name" looks)" \
      "$(follow_seen "$name" longest_unseen_ms)" "$(follow_seen "$name" rest_ms)"
  done
  # A phase that was not in play throughout is not play: its figures are left out.
  if in_play_throughout ours && in_play_throughout theirs; then
    record ours.play "$a"
    record theirs.play "$b"
    record ours.play_with_x "$(awk -v a="$a" -v x="$xa" 'BEGIN { printf "%.3f", a + x }')"
    record theirs.play_with_x "$(awk -v a="$b" -v x="$xb" 'BEGIN { printf "%.3f", a + x }')"
  else
    echo "measure-cpu: not in play throughout the phase; its figures are left out" >&2
  fi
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
  read -r a < <(measure_together editor:"$editor_pid")
  record ours.editor_idle "$a"
  shoot ours editor
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
done

# The values recorded under a key, one a line, in the order of the runs.
values() { awk -v k="$1" '$1 == k {print $2}' "$results"; }
# The load averages when they were taken, likewise.
loads() { awk -v k="$1" '$1 == k {print $3}' "$results"; }
# median, least and greatest of the numbers on standard input ("-" for none).
spread() { sort -g | awk '{v[NR] = $1} END { if (!NR) { print "- - -"; exit } print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'; }
# Each run's ratio of ours to theirs.
ratios() { paste -d' ' <(values "$1") <(values "$2") | awk '$2 > 0 { printf "%.2f\n", $1 / $2 }'; }
echo "medians (least-greatest) of $runs run(s), $seconds s a phase, $(date -u '+%d %b %Y') (load average now $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  %-24s %22s %22s %8s %12s %12s\n' "" ours LBreakout2 ratio "run ratios" "load"
row() {
  local a b r l
  read -r a a_min a_max < <(values "ours.$2" | spread)
  read -r b b_min b_max < <(values "theirs.$3" | spread)
  read -r r r_min r_max < <(ratios "ours.$2" "theirs.$3" | spread)
  read -r l l_min l_max < <(loads "ours.$2" | spread)
  printf '  %-24s %22s %22s %8s %12s %12s\n' "$1" "$(with_range "$a" "$a_min" "$a_max")" \
    "$(with_range "$b" "$b_min" "$b_max")" \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')" \
    "$(with_range "" "$r_min" "${r_max}")" "$(load_range "$l_min" "$l_max")"
}
# "least-greatest" of load averages; "-" when nothing was recorded.
load_range() { if [ "$1" = - ]; then echo -; else echo "$1-$2"; fi; }
# "median (least-greatest)"; without a median, the range of ratios
# "least-greatestx"; "-" when nothing was recorded.
with_range() {
  if [ "$2" = - ]; then
    echo -
  elif [ -z "$1" ]; then
    echo "$2-$3x"
  else
    echo "$1 ($2-$3)"
  fi
}
row "title / menu, of a core" title menu
row "in play, of a core" play play
row "title + X server" title_with_x menu_with_x
row "play + X server" play_with_x play_with_x
row "start-up to title, ms" startup_ms startup_ms
row "peak memory, MB" peak_mb peak_mb
read -r e e_min e_max < <(values ours.editor_idle | spread)
read -r l l_min l_max < <(loads ours.editor_idle | spread)
printf '  %-24s %22s %22s %8s %12s %12s\n' "editor idle, of a core" "$(with_range "$e" "$e_min" "$e_max")" \
  "" "" "" "$(load_range "$l_min" "$l_max")"
