#!/usr/bin/env bash
# NYM Control: ./nym.sh run | test
set -uo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev qt6-base-dev fonts-liberation2 xvfb xauth)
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
        NYM_BENCH_QUICK=1 "$b" --benchmark_min_time=0.01 >/dev/null || { log "BENCH FAILURE: $b"; status=1; }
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
    cmake --preset dev >/dev/null && cmake --build --preset dev --target nymctl nym-sim || exit 1
    local nymctl=build/dev/tools/nymctl/nymctl
    if compgen -G '/dev/ttyUSB*' >/dev/null || compgen -G '/dev/ttyACM*' >/dev/null; then
        log "USB serial adapter present: searching its ports for speakers"
        local found port
        found=$("$nymctl" scan | tee /dev/stderr) || exit $?
        port=$(sed -n 's/^COM\([0-9]*\): connected.*/\1/p' <<<"$found")
        "$nymctl" list --port "$port"
        exit $?
    fi

    log "no USB serial adapter (/dev/ttyUSB*, /dev/ttyACM*): starting nym-sim with the 5.1 network"
    local work sim line status=0
    work=$(mktemp -d)
    mkfifo "$work/control"
    build/dev/sim/nym-sim --network 5.1 --com 1 <"$work/control" >"$work/out" &
    sim=$!
    exec 3>"$work/control"  # the simulator's command channel, open until we quit it
    for _ in $(seq 50); do
        line=$(grep -m1 '^NYM_COM1=' "$work/out") && break
        sleep 0.1
    done
    if [ -z "$line" ]; then
        log "nym-sim did not start"
        kill "$sim" 2>/dev/null; wait "$sim"; rm -rf "$work"; exit 1
    fi
    export "${line?}" NYM_DATA_DIR="$work/data"  # keep the simulated presets out of the real data folder
    log "nym-sim serves the speakers on ${line#NYM_COM1=} ($line)"
    "$nymctl" list || status=$?
    if [ $status -eq 0 ]; then
        log "watching for 4 s; the master speaker's volume knob turns after 2 s"
        (sleep 2; echo "knob 0 0 150" >&3) &
        "$nymctl" watch --duration 4 || status=$?
        wait $!
    fi
    echo quit >&3
    exec 3>&-
    wait "$sim"
    rm -rf "$work"
    log "nym-sim stopped"
    exit $status
}

case "${1:-}" in
    test) cmd_test ;;
    run) cmd_run ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
