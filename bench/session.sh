#!/usr/bin/env bash
# A whole scripted session of the reader as a process, in virtual time: the opening scene,
# every interface through the chooser, every popup with help in it, help from the menu,
# a no to the quit question, and the quit. Prints its wall time (the fastest of five runs),
# and beside it the same session with every poll of a polling wait made one by one
# (QDR_POLLS_ONE_BY_ONE=1), as the machine ran them before it modelled them.
# Usage: bench/session.sh [BUILD_DIR] (default build); bench/session.sh --keys prints the key list
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
# e.g. QDR_SESSION_SNAPSHOTS=DIR to look at every step
QDR_SESSION_ARGS=()
if [[ -n "${QDR_SESSION_SNAPSHOTS:-}" ]]; then QDR_SESSION_ARGS=(--snapshot "$QDR_SESSION_SNAPSHOTS"); fi

keys=(Space)
for interface in 1 2 3 4 5; do
  for ((k = 1; k < interface; k++)); do keys+=(Down); done
  keys+=(Enter)                                     # the chooser takes it
  for category in 1 2 3 4 5; do
    keys+=(Enter Down F1 Space Up Esc Down)         # the popup, help over it, closed
  done
  keys+=(F1 Space Esc n)                            # help and a no on Exit
  if ((interface < 5)); then keys+=(F2); fi          # back to the chooser
done
keys+=(Esc Y Space)
list=$(IFS=,; echo "${keys[*]}")
if [[ "$build" == --keys ]]; then echo "$list"; exit 0; fi

source bench/fastest.sh
run=(-C "$build/issue" --display=headless --keys "$list" "${QDR_SESSION_ARGS[@]}")

modelled=$(fastest session -- "${run[@]}") || exit 1
each=$(fastest session QDR_POLLS_ONE_BY_ONE=1 -- "${run[@]}") || exit 1
awk -v keys="${#keys[@]}" -v m="$modelled" -v e="$each" 'BEGIN {
  printf "session: %d keys, %.1f ms wall time (target under 100 ms)\n", keys, m / 1000
  printf "session: with every poll made one by one %.1f ms; %.3f of that\n", e / 1000, m / e
}'
