#!/usr/bin/env bash
# Times `kw52917 compile` of the maximal project against copying the same nine image files
# with cp; the goal is a compilation within 2 times the copy.
# Usage: bench/compile_vs_cp.sh [BUILD_DIR] [RUNS]   (BUILD_DIR built with -DKW_BUILD_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-200}
cli="$build/dist/kw52917"
gen="$build/bench/compile_bench"
for tool in "$cli" "$gen"; do
  [ -x "$tool" ] || { echo "missing $tool: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_BENCH=ON && cmake --build $build -j2" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$work/project"
"$gen" --write-project "$project"
"$cli" compile "$project" --time 2024-03-01T14:05:09 >/dev/null
mkdir "$work/copy"
cp "$project"/bin/* "$work/copy/"
mkdir "$work/target"
files=("$work"/copy/*)

# Wall time of one run of "$@" in microseconds, read from bash's own clock (no extra process).
run_us() {
  local start=${EPOCHREALTIME/./} end
  "$@" >/dev/null
  end=${EPOCHREALTIME/./}
  echo $((end - start))
}

# The two commands alternate run by run, so that a change in the machine's load hits both.
compile=("$cli" compile "$project" --time 2024-03-01T14:05:09)
copy=(cp "${files[@]}" "$work/target/")
for _ in 1 2 3 4 5; do "${compile[@]}" >/dev/null; "${copy[@]}"; done
compile_total=0
cp_total=0
for ((i = 0; i < runs; i++)); do
  compile_total=$((compile_total + $(run_us "${compile[@]}")))
  cp_total=$((cp_total + $(run_us "${copy[@]}")))
done
compile_us=$((compile_total / runs))
cp_us=$((cp_total / runs))
ratio=$(awk -v a="$compile_us" -v b="$cp_us" 'BEGIN { printf "%.2f", a / b }')
size=$(du -cb "$project"/*.xml | tail -1 | cut -f1)
echo "maximal project: 250 + 250 frames with default values, 3584 + 3584 map rows, $size bytes of XML"
echo "kw52917 compile : ${compile_us} us per run (${runs} runs)"
echo "cp of 9 files   : ${cp_us} us per run (${runs} runs)"
echo "ratio           : ${ratio} (goal: at most 2)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }'
