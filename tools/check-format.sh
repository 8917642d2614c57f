#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says;
# with --fix, lays them out so. Lists each file that differs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=(--dry-run -Werror)
[ "${1:-}" = --fix ] && mode=(-i)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -- '*.cpp' '*.h' '*.c'; }
else
  list() { find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print; }
fi
list | grep -v '^fuzz/corpus/' | xargs -P "$(nproc)" -n 40 clang-format --style=file "${mode[@]}"
