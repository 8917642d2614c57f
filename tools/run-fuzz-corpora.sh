#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan, UBSan) and replays every seed
# corpus fuzz/corpus/NAME through fuzz_NAME, so an input that once crashed a
# reader fails CI if the fault comes back. Nothing is mutated: -runs=0 only
# replays. A target that leaves scratch files behind fails too.
# VELL_FUZZ_BUILD picks the build folder, VELL_JOBS the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELL_FUZZ_BUILD:-$root/build-fuzz}
jobs=${VELL_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true

CC=clang CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELL_BUILD_FUZZ=ON \
  -DVELL_BUILD_TESTS=OFF -DVELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELL_SCRIPTED_MESSAGEBOX=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp

# What the targets write scratch files under, and all of it that exists now.
scratch() {
  ls -d /dev/shm/vell_fuzz_* /tmp/vell_fuzz_* /tmp/fuzz-demo-* 2>/dev/null | sort || true
}

failed=()
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=$build/fuzz/fuzz_$name
  if [ ! -x "$target" ]; then
    echo "fuzz: no target for corpus $name" >&2
    failed+=("$name")
    continue
  fi
  before=$(scratch)
  "$target" -runs=0 -rss_limit_mb=2048 -timeout=30 "$corpus" >"$build/fuzz/$name.log" 2>&1 &
  pid=$!
  if ! wait $pid; then
    tail -n 40 "$build/fuzz/$name.log" >&2
    failed+=("$name")
    continue
  fi
  # A scratch name that carries a process id is this target's only with its
  # own: another test command on the machine makes such files meanwhile.
  made=$(comm -13 <(echo "$before") <(scratch))
  left=$(grep -Ev "vell_fuzz_[0-9]+_" <<<"$made"; grep -E "vell_fuzz_${pid}_" <<<"$made" || true)
  if [ -n "$left" ]; then
    echo "fuzz: $name left behind: $left" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: corpus replay failed for: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every corpus replayed cleanly"
