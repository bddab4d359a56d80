#!/usr/bin/env bash
# The shared library exports exactly the functions the public header declares.
set -euo pipefail
library=$1
header=$2
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
declared=$(grep -oE 'NYM_API[^;(]*\bComm[A-Za-z]+\(' "$header" | grep -oE 'Comm[A-Za-z]+' | sort)
if [ "$exported" != "$declared" ]; then
    diff <(echo "$declared") <(echo "$exported") || true
    echo "exported symbols differ from the header (< header, > library)"
    exit 1
fi
echo "$(wc -l <<<"$exported") functions exported, as declared"
