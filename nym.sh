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

# The fuzzing time is shared between the targets.
run_fuzz() {
    local status=0 dir=build/fuzz targets=() seconds
    for target in "$dir"/fuzz/*_fuzz; do
        [ -x "$target" ] && targets+=("$target")
    done
    [ ${#targets[@]} -eq 0 ] && { log "FUZZ FAILURE: no fuzz targets built"; return 1; }
    seconds=$(( FUZZ_SECONDS / ${#targets[@]} ))
    [ "$seconds" -ge 1 ] || seconds=1
    for target in "${targets[@]}"; do
        local name corpus
        name=$(basename "$target")
        corpus=$(mktemp -d)
        cp fuzz/seeds/"${name%_fuzz}"/* "$corpus"/ 2>/dev/null
        log "fuzzing $name for ${seconds}s"
        if ! "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/" \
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
    for b in build/release/bench/*_bench; do
        [ -x "$b" ] || continue
        log "benchmark smoke run: $(basename "$b")"
        NYM_BENCH_QUICK=1 "$b" --benchmark_min_time=0.01 >/dev/null || { log "BENCH FAILURE: $b"; status=1; }
    done
    return $status
}

cmd_test() {
    install_missing || { log "package installation failed"; exit 1; }
    local status=0
    # Debug under the sanitizers, and optimised: GCC gives some warnings only
    # when it optimises, and the benchmarks measure the optimised code.
    build release -DNYM_BUILD_TESTS=ON || exit 1
    build asan || exit 1
    build fuzz || exit 1
    run_bench || status=1
    run_fuzz || status=1
    # Four at a time on two cores: most tests wait on the serial line's pace
    # and on timers, not on the processor.
    log "test suite under AddressSanitizer + UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j4 || status=1
    log "test suite, optimised"
    ctest --preset release -j4 || status=1
    exit $status
}

# The application; with no display, a screenshot of the connected panel.
run_app() {  # run_app APP SCREENSHOT
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        "$1"
        return $?
    fi
    log "no display: running offscreen until connected"
    local summary status
    summary=$(QT_QPA_PLATFORM=offscreen timeout 120 "$1" --screenshot "$2")
    status=$?
    [ $status -eq 0 ] || { log "nym-control ended with $status"; return $status; }
    echo "$2"
    echo "$summary"
    case "$summary" in connected*) return 0 ;; *) return 1 ;; esac
}

cmd_run() {
    install_missing || { log "package installation failed"; exit 1; }
    cmake --preset dev >/dev/null && cmake --build --preset dev --target nym-control nym-sim nymctl || exit 1
    local app=build/dev/app/nym-control shot="$PWD/build/dev/nym-control-connected.png"
    if compgen -G '/dev/ttyUSB*' >/dev/null || compgen -G '/dev/ttyACM*' >/dev/null; then
        log "USB serial adapter present: nym-control searches its ports for speakers"
        run_app "$app" "$shot"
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
    # The simulated network's presets and links stay out of the real data
    # folder, and are kept from run to run.
    export "${line?}" NYM_DATA_DIR="$PWD/build/dev/nym-sim-data/"
    log "nym-sim serves the speakers on ${line#NYM_COM1=} as COM 1 ($line); starting nym-control"
    run_app "$app" "$shot" || status=$?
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
