#!/usr/bin/env bash
# NYM Control: ./nym.sh run | test
set -uo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev)
FUZZ_SECONDS=${NYM_FUZZ_SECONDS:-60}

log() { printf '== %s\n' "$*"; }

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build PRESET [extra cmake args]
    local preset=$1; shift
    cmake --preset "$preset" -DNYM_WERROR=ON "$@" >/dev/null && cmake --build --preset "$preset"
}

run_fuzz() {
    local status=0 dir=build/fuzz
    for target in "$dir"/fuzz/*_fuzz; do
        [ -x "$target" ] || continue
        local name corpus
        name=$(basename "$target")
        corpus=$(mktemp -d)
        cp fuzz/seeds/"${name%_fuzz}"/* "$corpus"/ 2>/dev/null
        log "fuzzing $name for ${FUZZ_SECONDS}s"
        if ! "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 -artifact_prefix="$dir/" \
                "$corpus" >"$dir/$name.log" 2>&1; then
            tail -n 40 "$dir/$name.log"
            log "FUZZ FAILURE: $name"
            status=1
        fi
        rm -rf "$corpus"
    done
    return $status
}

run_bench() {
    local status=0
    for b in build/dev/bench/*_bench; do
        [ -x "$b" ] || continue
        log "benchmark smoke run: $(basename "$b")"
        "$b" --benchmark_min_time=0.01 >/dev/null || { log "BENCH FAILURE: $b"; status=1; }
    done
    return $status
}

cmd_test() {
    install_missing || { log "package installation failed"; exit 1; }
    local status=0
    build dev || exit 1
    build asan || exit 1
    build fuzz || exit 1
    run_bench || status=1
    run_fuzz || status=1
    log "test suite under AddressSanitizer + UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j2 || status=1
    log "test suite"
    ctest --preset dev -j2 || status=1
    exit $status
}

cmd_run() {
    install_missing || { log "package installation failed"; exit 1; }
    cmake --preset dev >/dev/null && cmake --build --preset dev --target nymctl || exit 1
    exec build/dev/tools/nymctl/nymctl ports
}

case "${1:-}" in
    test) cmd_test ;;
    run) cmd_run ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
