#!/usr/bin/env bash
# Configures and builds one build folder:
#   tools/build.sh BUILD_DIR [cmake args...] [-- target...]
# Without targets everything is built; with them, only those and what they
# need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake_args=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  cmake_args+=("$1"); shift
done
cmake -S "$root" -B "$dir" "${cmake_args[@]}" >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build "$dir" -j "$(nproc)"
else
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
fi
