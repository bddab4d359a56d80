#!/usr/bin/env bash
# nymd's CPU while serving nym-sim's 18-speaker network with nothing
# changing: starts a private session bus, nym-sim (full) and nymd, waits until
# nymd is online, then reads the process's CPU time over 10 s.
# Usage: bench/nymd_idle_cpu.sh [BUILD_DIR]   (default build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
work=$(mktemp -d)
trap 'echo quit >&3 2>/dev/null; kill $nymd $bus 2>/dev/null; wait; rm -rf "$work"' EXIT
dbus-daemon --session --print-address=1 --nofork >"$work/bus" 2>/dev/null &
bus=$!
mkfifo "$work/control"
"$build/sim/nym-sim" --network full --com 1 <"$work/control" >"$work/out" 2>/dev/null &
exec 3>"$work/control"
for _ in $(seq 50); do grep -q '^NYM_COM1=' "$work/out" && [ -s "$work/bus" ] && break; sleep 0.1; done
export "$(grep -m1 '^NYM_COM1=' "$work/out")" NYM_DATA_DIR="$work/data"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
"$build/nymd/nymd" --port 1 2>/dev/null &
nymd=$!
online() { busctl --user get-property org.nymcontrol.Speakers.COM1 /org/nymcontrol/Speakers \
           org.nymcontrol.Speakers1 Online 2>/dev/null | grep -q true; }
for _ in $(seq 300); do online && break; sleep 0.1; done
online || { echo "nymd did not come online" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$nymd/stat"; }
before=$(cpu); start=$(date +%s.%N)
sleep 10
after=$(cpu); end=$(date +%s.%N)
awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" \
    'BEGIN { printf "nymd idle, 18 speakers: %.2f%% of one core over %.1f s\n", 100 * (a - b) / t / (e - s), e - s }'
