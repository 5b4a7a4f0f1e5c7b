#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang with ASan + UBSan) and runs each for a bounded
# time. Fails when a target finds a crash, a leak, undefined behaviour or a timeout.
#   scripts/fuzz.sh [SECONDS_PER_TARGET (default 20)] [TARGET ...]
# Seeds come from fuzz/corpus/<target>/ when that folder exists; new finds go to a temporary corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-20}
shift || true

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Only the targets (and the libraries they link): not the game, its tools or its generated assets.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

root=$(pwd)
status=0
for t in "${targets[@]}"; do
  bin=$root/build/fuzz/bin/$t
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  seeds=()
  [[ -d fuzz/corpus/$t ]] && seeds+=("$root/fuzz/corpus/$t")
  echo "fuzz: $t for ${secs}s"
  # Crash files land in the work folder, which is kept when the target fails.
  if ! (cd "$work" && "$bin" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -max_len=262144 -print_final_stats=1 corpus "${seeds[@]}" >"$work/log" 2>&1 </dev/null); then
    echo "fuzz: $t FAILED; the end of its log ($work/log):"
    tail -n 40 "$work/log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/log" | sed "s/^/fuzz: $t /" || true
    rm -rf "$work"
  fi
done
exit $status
