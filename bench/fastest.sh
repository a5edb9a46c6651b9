# Sourced by bench/session.sh and bench/articles.sh.
# fastest LABEL [NAME=VALUE ...] -- ARGUMENTS: the fastest of five runs of the reader
# ($build/quandrelle ARGUMENTS, with the environment given) in microseconds; a run that
# ends with a status other than 0 is told under LABEL and fails.
fastest() {
  local label=$1 best="" start end status
  shift
  local environment=()
  while [[ "$1" != -- ]]; do
    environment+=("$1")
    shift
  done
  shift
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    set +e
    env "${environment[@]}" "$build/quandrelle" "$@" >/dev/null
    status=$?
    set -e
    end=$(date +%s%N)
    if ((status != 0)); then
      echo "$label: the reader ended with status $status instead of 0" >&2
      return 1
    fi
    if [[ -z "$best" ]] || (((end - start) / 1000 < best)); then best=$(((end - start) / 1000)); fi
  done
  echo "$best"
}
