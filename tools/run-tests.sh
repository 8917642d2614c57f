#!/usr/bin/env bash
# Installs what is missing, then builds three times and tests each build: a
# normal build running the whole suite, one with AddressSanitizer and
# UndefinedBehaviorSanitizer running it again, and the fuzz targets with
# clang replaying their seed corpora (tools/run-fuzz-corpora.sh).
# VELL_SKIP_SANITIZE=1 skips the sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup-deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Relative paths and no folder in the hash let a fresh clone reuse the cache.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
jobs=$(nproc)

"$root/tools/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${VELL_SKIP_SANITIZE:-0}" != 1 ]; then
  # The data tree is the normal build's, copied: generating it again under
  # the sanitizers would only cost time.
  "$root/tools/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELL_SANITIZE=ON -DVELL_BUILD_BENCH=OFF \
    -DVELL_DATA_FROM="$root/build/bin"
  (cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
     ctest --output-on-failure -j "$jobs")
fi
if [ -x "$root/tools/run-fuzz-corpora.sh" ]; then
  "$root/tools/run-fuzz-corpora.sh"
fi
