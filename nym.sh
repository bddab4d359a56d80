#!/usr/bin/env bash
# NYM Control: ./nym.sh run | test | package | fuzz [SECONDS]
set -uo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev nlohmann-json3-dev qt6-base-dev fonts-liberation2 xvfb xauth
          help2man dpkg-dev file desktop-file-utils doxygen dbus libglib2.0-bin libasound2-dev)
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

fuzz_targets() {  # the built targets, one a line
    local target
    for target in build/fuzz/fuzz/*_fuzz; do
        [ -x "$target" ] && echo "$target"
    done
}

# The reproducer libFuzzer wrote with PREFIX, if any.
fuzz_finding() {
    local file
    for file in "$1"crash-* "$1"leak-* "$1"timeout-* "$1"oom-* "$1"slow-unit-*; do
        [ -f "$file" ] && { echo "$file"; return 0; }
    done
    return 1
}

# A target's kept corpus and seeds, those that exist.
fuzz_inputs() {
    local folder
    for folder in fuzz/corpus/"$1" fuzz/seeds/"$1"; do
        [ -d "$folder" ] && echo "$folder"
    done
}

# The fuzzing time is shared between the targets. Each starts from its seeds
# and the kept corpus; what it finds stays in a scratch folder.
run_fuzz() {
    local status=0 dir=build/fuzz targets seconds
    mapfile -t targets < <(fuzz_targets)
    [ ${#targets[@]} -eq 0 ] && { log "FUZZ FAILURE: no fuzz targets built"; return 1; }
    seconds=$(( FUZZ_SECONDS / ${#targets[@]} ))
    [ "$seconds" -ge 1 ] || seconds=1
    for target in "${targets[@]}"; do
        local name scratch inputs
        name=$(basename "$target" _fuzz)
        mapfile -t inputs < <(fuzz_inputs "$name")
        scratch=$(mktemp -d)
        log "fuzzing $name for ${seconds}s"
        if ! "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/$name-" \
                "$scratch" "${inputs[@]}" >"$dir/$name.log" 2>&1; then
            tail -n 40 "$dir/$name.log"
            log "FUZZ FAILURE: $name, reproducer $(fuzz_finding "$dir/$name-" || echo 'not written')"
            status=1
        fi
        rm -rf "$scratch"
    done
    return $status
}

# The long run: SECONDS for each target, then what it found merged into the
# kept corpus (fuzz/corpus/<target>/), minimised, without the seeds' copies.
# One line per target; a finding stops the run with its reproducer's path.
cmd_fuzz() {
    local seconds=${1:-600} dir=build/fuzz targets
    [[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 fuzz [SECONDS]" >&2; exit 2; }
    install_missing || { log "package installation failed"; exit 1; }
    build fuzz || exit 1
    mapfile -t targets < <(fuzz_targets)
    [ ${#targets[@]} -eq 0 ] && { log "no fuzz targets built"; exit 1; }
    mkdir -p "$dir/findings"
    for target in "${targets[@]}"; do
        local name scratch merged log finding runs rate cov seed inputs
        name=$(basename "$target" _fuzz)
        mkdir -p fuzz/corpus/"$name"
        mapfile -t inputs < <(fuzz_inputs "$name")
        scratch=$(mktemp -d)
        log="$dir/$name.log"
        if ! "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/findings/$name-" \
                "$scratch" "${inputs[@]}" >"$log" 2>&1; then
            tail -n 40 "$log"
            finding=$(fuzz_finding "$dir/findings/$name-") || finding="not written (see $log)"
            printf '%s: FINDING, reproducer %s\n' "$name" "$finding"
            rm -rf "$scratch"
            exit 1
        fi
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
        merged=$(mktemp -d)
        "$target" -merge=1 "$merged" "$scratch" "${inputs[@]}" >"$dir/$name.merge.log" 2>&1 \
            || { log "merge failed for $name (see $dir/$name.merge.log)"; rm -rf "$scratch" "$merged"; exit 1; }
        # libFuzzer names a unit by its content's SHA-1: a seed's copy goes.
        for seed in fuzz/seeds/"$name"/*; do
            [ -f "$seed" ] && rm -f "$merged/$(sha1sum "$seed" | cut -d' ' -f1)"
        done
        rm -rf fuzz/corpus/"$name"
        mkdir -p fuzz/corpus/"$name"
        find "$merged" -maxdepth 1 -type f -exec mv -t fuzz/corpus/"$name" {} +
        rm -rf "$scratch" "$merged"
        printf '%s: %s executions, %s/s, coverage %s, corpus %s files, findings 0\n' \
            "$name" "${runs:-?}" "${rate:-?}" "${cov#cov: }" "$(ls fuzz/corpus/"$name" | wc -l)"
    done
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

# The Debian package built from the optimised tree, unpacked and run.
run_package_test() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
    log "package test"
    tests/package/package_test.sh cpack build/release "$version" 1 || { log "PACKAGE FAILURE"; return 1; }
}

cmd_test() {
    install_missing || { log "package installation failed"; exit 1; }
    local status=0 optimised=${NYM_TEST_OPTIMISED:-0}
    # The whole suite runs once, in the debug build under the sanitizers. The
    # optimised build is built with warnings as errors (GCC gives some only
    # when it optimises) and runs the benchmarks; NYM_TEST_OPTIMISED=1 also
    # builds and runs the suite there, which doubles the time.
    if [ "$optimised" = 1 ]; then
        build release -DNYM_BUILD_TESTS=ON || exit 1
    else
        build release -DNYM_BUILD_TESTS=OFF || exit 1
    fi
    build asan || exit 1
    build fuzz || exit 1
    run_bench || status=1
    run_package_test || status=1
    run_fuzz || status=1
    # Four at a time on two cores: most tests wait on the serial line's pace
    # and on timers, not on the processor.
    log "test suite under AddressSanitizer + UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j4 || status=1
    if [ "$optimised" = 1 ]; then
        log "test suite, optimised"
        ctest --preset release -j4 || status=1
    fi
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

# The Debian package from the optimised build, in build/release/package/.
cmd_package() {
    install_missing || { log "package installation failed"; exit 1; }
    build release || exit 1
    cpack --config build/release/CPackConfig.cmake -B build/release/package || exit 1
    local deb
    for deb in build/release/package/*.deb; do
        [ -f "$deb" ] && echo "$deb"
    done
}

case "${1:-}" in
    test) cmd_test ;;
    package) cmd_package ;;
    run) cmd_run ;;
    fuzz) shift; cmd_fuzz "$@" ;;
    *) echo "usage: $0 run|test|package|fuzz [SECONDS]" >&2; exit 2 ;;
esac
