#!/usr/bin/env bash
# Fails when clang-format (with the project's .clang-format) would change a
# tracked C or C++ file, and lists each such file with the number of lines
# that would change. Uses the clang-format that scripts/setup.sh installs;
# CLANG_FORMAT=... picks another binary. Fix a file with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" > /dev/null; then
  echo "check-format: $clang_format not found (scripts/setup.sh installs it)" >&2
  exit 2
fi
jobs=${JOBS:-$(nproc)}

# One line per file that would change: "<changed lines> <file>".
report=$(git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' '*.c' \
  | xargs -0 -r -n 16 -P "$jobs" sh -c '
      cf=$1; shift
      for f in "$@"; do
        changed=$("$cf" --style=file "$f" | diff "$f" - | grep -c "^[<>]" || true)
        [ "$changed" -eq 0 ] || echo "$changed $f"
      done' sh "$clang_format" \
  | sort -k2)

if [[ -n $report ]]; then
  echo "check-format: $("$clang_format" --version | head -1) would change these files (changed lines, file):"
  echo "$report" | sed 's/^/  /'
  echo "check-format: $(echo "$report" | wc -l) file(s) differ from .clang-format" >&2
  exit 1
fi
echo "check-format: every file matches .clang-format"
