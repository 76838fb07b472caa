#!/usr/bin/env bash
# Runs the reliability probes within a time budget and prints one table: probe, cases or executions,
# failures, figures. The fault tables and the soak (SOAK_FRAMES frames, default 100 000) run in the asan
# tree (built here), the threaded parts also in the tsan tree, and the fuzz targets share what is left of
# the budget (at most 30 min each).
# Usage: scripts/reliability.sh [budget in seconds, default 900]
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-900}
start=$(date +%s)
jobs=$(nproc)
rows=()
status=0

bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target loader_tests disk_fault_tests serialize_tests core_util_tests bridge_concurrency_tests \
  app_soak_tests >/dev/null
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target web_request_concurrency_tests bridge_concurrency_tests app_soak_tests \
  app_concurrency_tests >/dev/null

# One ctest selection as a table row: cases, failures and the wall time.
probe() {
  local name=$1 tree=$2 regex=$3 t0 out total failed
  t0=$(date +%s)
  out=$(cd "build/$tree" && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../../cmake/TsanSuppressions.txt" ctest -j "$jobs" -R "$regex" 2>&1 || true)
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' <<<"$out" | tail -1)
  failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' <<<"$out" | tail -1)
  [ -z "$total" ] && { total=0; failed=1; }
  [ "${failed:-0}" != 0 ] && status=1
  rows+=("$(printf '%-34s %14s %9s  %s' "$name" "$total cases" "${failed:-0}" "$(( $(date +%s) - t0 )) s")")
}

probe "network faults (14 kinds x 3 bundles)" asan 'LoaderNetworkFaultTest'
probe "disk faults" asan 'DiskFaultTest|ACacheFolderThatIsAFile|WhateverStands|SettingsCorruptTest|SettingsTest'
probe "hostile bundle content" asan 'BundleImageTest|HostileBundle|ATaskThatThrows|MaterialEntry|ContentErrors|BundleFormat'
probe "threads under tsan" tsan 'WebRequest|BridgeRace|CommandThreads|Soak'

# The soak at full length: 8 host threads, car loads and unloads, memory and descriptors every 10^4 frames.
soak_frames=${SOAK_FRAMES:-100000}
t0=$(date +%s)
soak_log=build/asan/soak.log
failed=0
SHOWROOM_SOAK_FRAMES=$soak_frames build/asan/tests/app/app_soak_tests >"$soak_log" 2>&1 || { failed=1; status=1; }
first=$(grep -m1 '^soak frame' "$soak_log" | sed 's/.*resident \([0-9.]*\) MiB, \([0-9]*\) open.*/\1 MiB, \2 fds/')
last=$(grep '^soak frame' "$soak_log" | tail -1 | sed 's/.*resident \([0-9.]*\) MiB, \([0-9]*\) open.*/\1 MiB, \2 fds/')
loads=$(sed -n 's/^soak: .* \([0-9]*\) loads.*/\1/p' "$soak_log")
rows+=("$(printf '%-34s %14s %9s  %s' "soak (8 threads)" "$soak_frames frames" "$failed" \
  "$(( $(date +%s) - t0 )) s, ${loads:-0} loads, warm $first, end $last")")

# The fuzz targets share the rest of the budget equally.
targets=(bundle manifest mesh material texture prefab listener)
left=$(( budget - ($(date +%s) - start) ))
each=$(( left / ${#targets[@]} ))
[ "$each" -lt 10 ] && each=10
[ "$each" -gt 1800 ] && each=1800
for t in "${targets[@]}"; do
  line=$(bash scripts/fuzz.sh "$each" "$t" 2>/dev/null | grep "^fuzz $t:" || echo "fuzz $t: 0 executions in $each s: CRASH")
  runs=$(sed -n 's/^fuzz [a-z]*: \([0-9]*\) executions.*/\1/p' <<<"$line")
  crashes=0
  [[ $line == *CRASH ]] && { crashes=1; status=1; }
  rows+=("$(printf '%-34s %14s %9s  %s' "fuzz $t" "$runs runs" "$crashes" "$each s, $(( runs / each )) runs/s")")
done

printf '\n%-34s %14s %9s  %s\n' probe "cases/runs" failures figures
printf '%s\n' "${rows[@]}"
echo "total $(( $(date +%s) - start )) s of a budget of $budget s"
exit $status
