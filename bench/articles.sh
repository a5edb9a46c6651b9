#!/usr/bin/env bash
# Every article of the sample issue read end to end from its menu item (open, End, Home,
# Esc) in one headless virtual-time session of the reader as a process, interface 1; the
# programmer's notes roll until a key. Prints its wall time (the fastest of five runs), and
# beside it the same session with every poll of the viewer's polling waits made one by one
# (QDR_POLLS_ONE_BY_ONE=1), as the machine ran them before it modelled them.
# Usage: bench/articles.sh [BUILD_DIR] (default build); bench/articles.sh --keys prints the key list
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
if [[ "$build" == --keys ]]; then echo "$list"; exit 0; fi

source bench/fastest.sh
run=(-C "$build/issue" --display=headless --keys "$list")

modelled=$(fastest articles -- "${run[@]}") || exit 1
each=$(fastest articles QDR_POLLS_ONE_BY_ONE=1 -- "${run[@]}") || exit 1
awk -v keys="${#keys[@]}" -v m="$modelled" -v e="$each" 'BEGIN {
  printf "articles: 25 articles, %d keys, %.1f ms wall time (target under 150 ms)\n", keys, m / 1000
  printf "articles: with every poll made one by one %.1f ms; %.3f of that (target at most 0.1)\n",
         e / 1000, m / e
}'
