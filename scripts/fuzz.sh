#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address and undefined
# behaviour sanitizers) and runs each for the given number of seconds
# (default 60), all side by side, each starting from a copy of its seed
# corpus in fuzz/corpus/. The copies, the inputs libFuzzer finds and the
# logs stay under build-fuzz/work/NAME/; the repository's corpus is only
# read. Exits non-zero when a target crashes, leaks or times out; the input
# that did it is kept in build-fuzz/work/NAME/ as crash-*, leak-*, oom-* or
# timeout-*. Replay one with: build-fuzz/fuzz/fuzz_NAME FILE (or, without
# libFuzzer, build-test/fuzz/fuzz_NAME_replay FILE).
#
# This is the timed, random part; every test run replays the corpora
# themselves deterministically (the CTest tests fuzz.NAME).
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    # e.g. scripts/fuzz.sh 20 key_decoder
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

"$root/scripts/setup.sh" fuzz
build="$root/build-fuzz"  # the fuzz preset's build tree
(cd "$root" && cmake --preset fuzz >/dev/null)

targets=("$@")
if ((${#targets[@]} == 0)); then
  for corpus in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")")
  done
fi
(cd "$root" && cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One target: a fresh copy of its seeds, then libFuzzer for the time given.
run_target() {
  local name=$1 work="$build/work/$1"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp -r "$root/fuzz/corpus/$name/." "$work/corpus/"
  # The targets that run a screen flow keep their scratch directory in $work.
  (cd "$work" && TMPDIR="$work" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
    corpus >"$work/log.txt" 2>&1)
}

# The targets run side by side, so the whole run takes about SECONDS.
echo "Fuzzing ${targets[*]} for $seconds s each, side by side"
declare -A pids
for name in "${targets[@]}"; do
  run_target "$name" &
  pids[$name]=$!
done

status=0
for name in "${targets[@]}"; do
  work="$build/work/$name"
  if wait "${pids[$name]}"; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/log.txt" | tail -n 1 || true)
    printf '%-16s ok      %s  corpus: %s inputs\n' "$name" "${done_line:-?}" \
      "$(find "$work/corpus" -type f | wc -l)"
  else
    status=1
    printf '%-16s FAILED  (the input is kept in %s)\n' "$name" "$work"
    tail -n 40 "$work/log.txt"
    ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* 2>/dev/null || true
  fi
done
exit "$status"
