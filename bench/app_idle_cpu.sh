#!/usr/bin/env bash
# The application's CPU while connected to nym-sim's 18-speaker network with
# nothing changing: starts nym-sim (full) and nym-control offscreen, waits
# until it is connected, then reads the process's CPU time over 20 s.
# Usage: bench/app_idle_cpu.sh [BUILD_DIR]   (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
work=$(mktemp -d)
trap 'echo quit >&3 2>/dev/null; kill $app 2>/dev/null; wait; rm -rf "$work"' EXIT
mkfifo "$work/control"
"$build/sim/nym-sim" --network full --com 1 <"$work/control" >"$work/out" 2>/dev/null &
exec 3>"$work/control"
for _ in $(seq 50); do grep -q '^NYM_COM1=' "$work/out" && break; sleep 0.1; done
export "$(grep -m1 '^NYM_COM1=' "$work/out")" NYM_DATA_DIR="$work/data" QT_QPA_PLATFORM=offscreen
"$build/app/nym-control" 2>/dev/null &
app=$!
sleep 15  # connect and the 18 speakers' reads (10 x 40 ms each)
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(cpu); start=$(date +%s.%N)
sleep 20
after=$(cpu); end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
    'BEGIN { printf "nym-control idle, 18 speakers: %.2f%% of one core over %.1f s\n", 100 * (a - b) / t / (e - s), e - s }'
