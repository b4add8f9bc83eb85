#!/usr/bin/env bash
# Fails, naming the files, when a C++ source is not in the format .clang-format describes.
# Usage: scripts/check-format.sh   (from anywhere; fix with: clang-format -i <files>)
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "Not in the format of .clang-format (run clang-format -i on them):"
  echo "$unformatted"
  exit 1
fi
