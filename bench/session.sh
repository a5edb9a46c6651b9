#!/usr/bin/env bash
# A whole scripted session of the reader as a process, in virtual time: the opening scene,
# every interface through the chooser, every popup with help in it, help from the menu,
# a no to the quit question, and the quit. Prints its wall time.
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

start=$(date +%s%N)
set +e
"$build/quandrelle" -C "$build/issue" --display=headless --keys "$list" "${QDR_SESSION_ARGS[@]}" >/dev/null
status=$?
set -e
end=$(date +%s%N)
echo "session: ${#keys[@]} keys, $(( (end - start) / 1000000 )) ms wall time (target under 100 ms)"
if ((status != 0)); then
  echo "session: the reader ended with status $status instead of 0" >&2
  exit 1
fi
