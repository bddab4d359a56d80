#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from the build tree,
# unpacked with dpkg -x into a scratch root, and its programs run from there.
# usage: package_test.sh CPACK BUILD_DIR VERSION WITH_APP(0|1)
set -uo pipefail
cpack=$1 build=$2 version=$3 with_app=$4
scratch=$(mktemp -d)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check DESCRIPTION COMMAND...
    local what=$1; shift
    "$@" || fail "$what"
}

# The package.
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: one .deb expected, found: ${debs[*]}"; exit 1; }
deb=${debs[0]}
info=$(dpkg-deb --field "$deb" Package Version Maintainer Depends Description)
check "package name" grep -qx 'Package: nym-control' <<<"$info"
check "package version $version" grep -qx "Version: $version" <<<"$info"
check "maintainer" grep -q '^Maintainer: .*<.*@.*>' <<<"$info"
check "description without list separators" grep -q '^ NYM Control, the desktop application, [^;]*$' <<<"$info"
# dpkg-shlibdeps found what the programs link.
check "depends on the C library" grep -q '^Depends: .*libc6' <<<"$info"
[ "$with_app" = 1 ] && check "depends on Qt 6 Widgets" grep -q '^Depends: .*libqt6widgets6' <<<"$info"

root=$scratch/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
bin=$root/usr/bin
share=$root/usr/share
tools=(nymctl nym-sim)
[ -e "$bin/nymd" ] && tools+=(nymd)
expected=("${tools[@]/#/usr/bin/}" usr/share/bash-completion/completions/nymctl usr/lib/udev/rules.d/70-nym-control.rules)
for tool in "${tools[@]}"; do expected+=("usr/share/man/man1/$tool.1.gz"); done
if [ "$with_app" = 1 ]; then
    expected+=(usr/bin/nym-control usr/share/applications/nym-control.desktop
               usr/share/icons/hicolor/scalable/apps/nym-control.svg)
    for size in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x$size/apps/nym-control.png"); done
fi
[ -e "$bin/nymd" ] && expected+=(usr/lib/systemd/user/nymd@.service)
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "missing $file"
done
# Nothing of the build machine's folders goes in.
check "only /usr" test "$(ls "$root")" = usr

# The programs run from the scratch root: help and version on standard
# output, exit 0.
for tool in "${tools[@]}"; do
    out=$("$bin/$tool" --help) || fail "$tool --help exits with $?"
    grep -qi "^usage: \(.*/\)\?$tool\b" <<<"$out" || fail "$tool --help: $out"
    out=$("$bin/$tool" --version) || fail "$tool --version exits with $?"
    [ "$(head -n 1 <<<"$out")" = "$tool $version" ] || fail "$tool --version: $out"
done

# Man pages: made from the real help, with the version.
for tool in "${tools[@]}"; do
    page=$(zcat "$share/man/man1/$tool.1.gz") || { fail "$tool.1.gz is no gzip file"; continue; }
    grep -q "^\.TH \"\?${tool^^}\"\? \"1\" .*\"$tool $version\"" <<<"$page" || fail "$tool.1 title: $(head -n 3 <<<"$page")"
    grep -q '^\.SH DESCRIPTION' <<<"$page" || fail "$tool.1 has no description"
done
zcat "$share/man/man1/nymctl.1.gz" | grep -q 'preset recall' || fail "nymctl.1 does not list the verbs"
zcat "$share/man/man1/nym-sim.1.gz" | grep -qF 'built\-in network' || fail "nym-sim.1 does not list the options"

# Completion of nymctl's verbs, second words and options, from the packaged nymctl.
complete_words() {  # complete_words LINE: what TAB offers at the end of LINE
    PATH="$bin:$PATH" bash -c 'source "$1"
        read -r -a COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _nymctl
        echo "${COMPREPLY[*]}"' _ "$share/bash-completion/completions/nymctl" "$1"
}
while IFS='|' read -r line words; do
    got=$(complete_words "$line")
    [ "$got" = "$words" ] || fail "completion of '$line': '$got', expected '$words'"
done <<'CASES'
nymctl pre|presets preset
nymctl preset |recall store name
nymctl --port 3 eq s|show set send
nymctl --po|--port --poll --points
nymctl --port |
CASES
grep -q "scan" <<<"$(complete_words 'nymctl ')" || fail "completion of the verbs"

# The udev rule: well formed, tagging both adapter kinds for the seat's
# user, read before 73-seat-late.rules applies the tag.
rule=$root/usr/lib/udev/rules.d/70-nym-control.rules
pair='[A-Z]+(\{[A-Za-z_]+\})?(==|!=|=|\+=)"[^"]*"'
while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    [[ $line =~ ^$pair(,\ $pair)*$ ]] || fail "udev rule line: $line"
done <"$rule"
for kernel in ttyUSB ttyACM; do
    grep -q "^SUBSYSTEM==\"tty\", KERNEL==\"$kernel\[0-9\]\*\", TAG+=\"uaccess\"$" "$rule" || fail "no uaccess for $kernel"
done
name=$(basename "$rule")
[ "${name%%-*}" -lt 73 ] || fail "$name is read after 73-seat-late.rules"
if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify "$rule" >/dev/null || fail "udevadm verify $rule"
fi

# nymctl talking to a nym-sim, both from the scratch root.
mkfifo "$scratch/control"
"$bin/nym-sim" --network 5.1 --com 1 --no-pacing <"$scratch/control" >"$scratch/sim.out" 2>&1 &
sim_pid=$!
exec 3>"$scratch/control"
for _ in $(seq 100); do
    device=$(sed -n 's/^NYM_COM1=//p' "$scratch/sim.out") && [ -n "$device" ] && break
    sleep 0.1
done
if [ -z "${device:-}" ]; then
    fail "nym-sim from the package did not start: $(cat "$scratch/sim.out")"
else
    out=$(NYM_COM1=$device "$bin/nymctl" list 2>&1) || fail "nymctl list exits with $?: $out"
    grep -q '^COM1: 6 speakers' <<<"$out" || fail "nymctl list: $out"
    if [ "$with_app" = 1 ]; then
        out=$(QT_QPA_PLATFORM=offscreen "$bin/nym-control" --version) || fail "nym-control --version exits with $?"
        [ "$out" = "NYM Control $version" ] || fail "nym-control --version: $out"
        # A whole start: connected to the simulated network, a screenshot, exit.
        out=$(NYM_COM1=$device NYM_DATA_DIR="$scratch/data/" HOME="$scratch" QT_QPA_PLATFORM=offscreen \
              timeout 120 "$bin/nym-control" --screenshot "$scratch/panel.png" 2>"$scratch/app.err") \
            || fail "nym-control --screenshot exits with $?: $(cat "$scratch/app.err")"
        grep -q '^connected: COM 1 .*, 6 speakers' <<<"$out" || fail "nym-control --screenshot: $out"
        [ -s "$scratch/panel.png" ] || fail "nym-control wrote no screenshot"
    fi
fi
echo quit >&3
exec 3>&-
wait "$sim_pid"
sim_pid=

# The desktop entry: valid, starting a packaged program with a packaged icon.
if [ "$with_app" = 1 ]; then
    entry=$share/applications/nym-control.desktop
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" >"$scratch/validate.out" 2>&1
        grep -E 'error|warning' "$scratch/validate.out" && fail "desktop-file-validate $entry"
    fi
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', not in the package"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the desktop entry's icon '$icon' is not in the package"
fi

[ $failures -eq 0 ] && echo "package $(basename "$deb"): all checks passed"
exit $((failures > 0))
