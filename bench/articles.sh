#!/usr/bin/env bash
# Every article of the sample issue read end to end from its menu item (open, End, Home,
# Esc) in one headless virtual-time session of the reader as a process, interface 1; the
# programmer's notes roll until a key. Prints its wall time.
# Usage: bench/articles.sh [BUILD_DIR] (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

items=(0 5 13 6 2)  # the article categories' item counts; item 5 of category 1 is the notes
keys=(Space Enter)  # the opening scene, then interface 1 from the chooser
for category in 1 2 3 4; do
  keys+=(Enter)  # the popup
  for ((item = 1; item <= items[category]; item++)); do
    if ((item > 1)); then keys+=(Down); fi
    if ((category == 1 && item == 5)); then
      keys+=(Enter Space)  # the rolling text ends on any key
    else
      keys+=(Enter End Home Esc)
    fi
  done
  keys+=(Esc Right)
done
keys+=(Esc Y Space)
list=$(IFS=,; echo "${keys[*]}")

start=$(date +%s%N)
set +e
"$build/quandrelle" -C "$build/issue" --display=headless --keys "$list" >/dev/null
status=$?
set -e
end=$(date +%s%N)
echo "articles: 25 articles, ${#keys[@]} keys, $(( (end - start) / 1000000 )) ms wall time (target under 150 ms)"
if ((status != 0)); then
  echo "articles: the reader ended with status $status instead of 0" >&2
  exit 1
fi
