#!/usr/bin/env bash
# Fails when a source file includes a room beside or above its own. The
# floors are the indented drawing after "The rooms stand on floors" in
# README.md, top floor first: a file may include its own room and the rooms
# on lower floors. A room is a folder path; a file belongs to the room with
# the longest matching path. Source files outside every room (other than
# tests/, bench/, fuzz/) and includes of project folders outside every room
# are reported too, so a new folder must be placed in the drawing.
set -euo pipefail
cd "$(dirname "$0")/.."

# room -> floor (0 is the bottom)
declare -A floor_of=()
mapfile -t floors < <(awk '
  /^The rooms stand on floors/ { found = 1; next }
  found && /^    [^ ]/ { sub(/^ +/, ""); print; inblock = 1; next }
  found && inblock && !/^    / { exit }
' README.md)
if [[ ${#floors[@]} -eq 0 ]]; then
  echo "check-layers: no drawing of the floors found in README.md" >&2
  exit 2
fi
count=${#floors[@]}
for i in "${!floors[@]}"; do
  for room in ${floors[$i]}; do
    floor_of[$room]=$((count - 1 - i))
  done
done

# Prints the room of a project path, or nothing.
room_of() {
  local path=$1 best="" room
  for room in "${!floor_of[@]}"; do
    if [[ $path == "$room"/* && ${#room} -gt ${#best} ]]; then
      best=$room
    fi
  done
  printf '%s' "$best"
}

failures=0
while IFS= read -r file; do
  case $file in tests/* | bench/* | fuzz/*) continue ;; esac
  own=$(room_of "$file")
  if [[ -z $own ]]; then
    echo "$file: not in any room of the drawing in README.md"
    failures=$((failures + 1))
    continue
  fi
  while IFS=: read -r line target; do
    # An include without a folder is a neighbour in the same folder.
    [[ $target == */* ]] || continue
    theirs=$(room_of "$target")
    if [[ -z $theirs ]]; then
      echo "$file:$line: includes \"$target\", which is in no room of the drawing"
      failures=$((failures + 1))
    elif [[ $theirs != "$own" && ${floor_of[$theirs]} -ge ${floor_of[$own]} ]]; then
      echo "$file:$line: $own includes $theirs (\"$target\"), which is not below it"
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" \
             | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/' || true)
done < <(git ls-files '*.h' '*.hpp' '*.cpp' '*.cc' '*.c')

if [[ $failures -gt 0 ]]; then
  echo "check-layers: $failures include(s) against the floors drawn in README.md" >&2
  exit 1
fi
echo "check-layers: every include points down the floors drawn in README.md"
