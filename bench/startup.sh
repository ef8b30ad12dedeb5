#!/usr/bin/env bash
# Start-up of the configurator, offscreen: the median time from process start to the main
# window's first paint and the peak memory, over RUNS starts. Goal on a 2-core machine: first
# paint within 150 ms, peak memory within 60 MB.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (BUILD_DIR configured with the GUI on)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-20}
bench="$build/bench/startup_bench"
[ -x "$bench" ] || { echo "missing $bench: cmake --build $build --target startup_bench" >&2; exit 2; }

# A program folder of its own: the start-up creates MASTER, PROJECTS and LANGUAGE beside the
# program, as the configurator does beside itself.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$bench" "$work/"
export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The first start creates the folders and fills the system's file cache; it is not counted.
"$work/startup_bench" >/dev/null
for ((i = 0; i < runs; i++)); do
  # bash's own clock, read just before the launch: the time includes loading the libraries.
  "$work/startup_bench" --launched-at "${EPOCHREALTIME/./}" >>"$work/runs.txt"
done

# The value of a named figure in every run, one per line.
figure() { awk -v name="$1" '{ for (i = 1; i < NF; i += 2) if ($i == name) print $(i + 1) }' "$work/runs.txt"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
paint=$(figure first_paint_ms | median)
rss_kb=$(figure peak_rss_kb | sort -n | tail -1)
rss=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
echo "configurator start-up, offscreen, $runs runs on $(nproc) cores"
echo "first paint, from launch   : ${paint} ms median (goal: at most 150)"
echo "  of which from main()     : $(figure main_to_paint_ms | median) ms median"
echo "    QApplication           : $(figure qapplication_ms | median) ms"
echo "    main window, screens   : $(figure windows_ms | median) ms"
echo "    show() to first paint  : $(figure show_to_paint_ms | median) ms"
echo "peak resident memory       : ${rss} MB, highest of the runs (goal: at most 60)"
awk -v p="$paint" -v m="$rss" 'BEGIN { exit !(p <= 150 && m <= 60) }'
