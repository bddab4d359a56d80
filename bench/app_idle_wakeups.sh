#!/usr/bin/env bash
# Wake-ups of the application with nothing to do: nym-control offscreen with
# no speakers on any port (the search ends in the "No speakers found" dialog,
# which waits for the user), then strace counts its event-loop waits over
# 10 s. A 20 ms timer shows as about 500 waits; a sleeping window as none.
# Usage: bench/app_idle_wakeups.sh [BUILD_DIR] [SECONDS]   (default build/dev, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
seconds=${2:-10}
work=$(mktemp -d)
trap 'kill $app 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for com in $(seq 1 20); do unset "NYM_COM$com"; done
export NYM_DATA_DIR="$work/data" QT_QPA_PLATFORM=offscreen
"$build/app/nym-control" 2>/dev/null &
app=$!
sleep 15  # the search over every port ends in the dialog
timeout "$((seconds + 5))" strace -f -c -o "$work/calls" \
    -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep,timerfd_settime \
    -p "$app" 2>/dev/null &
tracer=$!
sleep "$seconds"
kill -INT "$tracer" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
waits=$(awk '$NF ~ /^(poll|ppoll|select|pselect6|epoll_wait|epoll_pwait|nanosleep|clock_nanosleep)$/ { n += $4 } END { print n + 0 }' "$work/calls")
echo "nym-control with no link, $seconds s: $waits event-loop waits (poll/select/sleep calls)"
