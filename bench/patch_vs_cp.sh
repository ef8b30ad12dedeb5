#!/usr/bin/env bash
# Times `kw52917 patch-firmware` of a 1 MiB firmware image (about 2.5 MB of S-record text) against
# copying the same file with cp; the goal is a patch within 4 times the copy.
# Usage: bench/patch_vs_cp.sh [BUILD_DIR] [RUNS]   (BUILD_DIR built with -DKW_BUILD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-200}
cli="$build/dist/kw52917"
gen="$build/bench/patch_bench"
for tool in "$cli" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_BENCH=ON && cmake --build $build -j2" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$gen" --write-case "$work"
firmware="$work/SX52917.sx"
project="$work/Plant1"
"$cli" patch-firmware "$project" "$firmware" >/dev/null

# Wall time of one run of "$@" in microseconds, read from bash's own clock (no extra process).
run_us() {
  local start=${EPOCHREALTIME/./} end
  "$@" >/dev/null
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}

# The two commands alternate run by run, so that a change in the machine's load hits both. Both
# replace a file of the same size that exists already.
patch=("$cli" patch-firmware "$project" "$firmware")
copy=(cp "$firmware" "$work/copy.sx")
for _ in 1 2 3 4 5; do "${patch[@]}" >/dev/null; "${copy[@]}"; done
patch_total=0
cp_total=0
for ((i = 0; i < runs; i++)); do
  patch_total=$((patch_total + $(run_us "${patch[@]}")))
  cp_total=$((cp_total + $(run_us "${copy[@]}")))
done
patch_us=$((patch_total / runs))
cp_us=$((cp_total / runs))
ratio=$(awk -v a="$patch_us" -v b="$cp_us" 'BEGIN { printf "%.2f", a / b }')
size=$(stat -c %s "$firmware")
echo "firmware: 1 MiB image in 32768 S2 records, $size bytes of text; banks 1 and 2 replaced"
echo "kw52917 patch-firmware : ${patch_us} us per run (${runs} runs)"
echo "cp of the firmware     : ${cp_us} us per run (${runs} runs)"
echo "ratio                  : ${ratio} (goal: at most 4)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 4) }'
