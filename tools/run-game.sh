#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game (or the editor with
# --editor). Further arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-deps.sh" debian-packages-play.txt
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Relative paths and no folder in the hash let a fresh clone reuse the cache.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
program=tessarine
if [ "${1:-}" = "--editor" ]; then program=tessarine-editor; shift; fi
# Only the program and the data tree both programs read: the tests and
# benchmarks are for the test command, which builds everything.
"$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- "$program" game-data
if [ ! -x "$root/build/bin/$program" ]; then
  echo "$program was not built in $root/build/bin: see the build output above." >&2
  exit 1
fi
exec "$root/build/bin/$program" "$@"
