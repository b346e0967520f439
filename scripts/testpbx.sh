# Sourced by scripts/run and scripts/screenshot: the test PBX on loopback and a settings profile
# of a console that logs on to it at start.
#
#   start_test_pbx BUILD_DIR SCRATCH_DIR
#
# starts tools/pbxsim in the background (its pid in test_pbx_pid, its log in
# SCRATCH_DIR/pbxsim.log) and writes SCRATCH_DIR/config/NRV New Qx Kelmorant/Tarvo Attendant.ini.
# The test PBX listens on 127.0.0.2; the console binds the same port on 127.0.0.1.
# TARVO_PBX_PORT moves both off port 6000; TARVO_PBX_INPUT names a file or pipe of call commands
# (pbxsim --help) the test PBX reads.

test_pbx_pid=

start_test_pbx() {
    local build=$1 scratch=$2
    local pbx_address=127.0.0.2 console_address=127.0.0.1 port=${TARVO_PBX_PORT:-6000}
    "$build/tools/pbxsim/pbxsim" --address "$pbx_address" --port "$port" \
        --console "$console_address" --stations 12 --first-station 100 --co-lines 4 \
        --model "NRV 66 R1.0" \
        <"${TARVO_PBX_INPUT:-/dev/null}" >"$scratch/pbxsim.log" 2>&1 &
    test_pbx_pid=$!
    # Keys as the settings file writes them (a blank in a key is %20); the address is one
    # number, first octet highest. System type 80 (its model is what the test PBX reports) uses
    # the console's own UDP link, and the console gives its speed-dial table a row per bin.
    local a b c d
    IFS=. read -r a b c d <<<"$pbx_address"
    local profile_dir="$scratch/config/NRV New Qx Kelmorant"
    mkdir -p "$profile_dir"
    cat >"$profile_dir/Tarvo Attendant.ini" <<PROFILE
[WNDSETTING]
IP=$(((a << 24) | (b << 16) | (c << 8) | d))
Port=$port
QVN%20Number=2000
System=80
TarvoQVN%20Auto%20Logon=1
Link%20Local%20Address=$console_address
PROFILE
}

stop_test_pbx() {
    if [ -n "$test_pbx_pid" ]; then
        kill "$test_pbx_pid" 2>/dev/null || true
        wait "$test_pbx_pid" 2>/dev/null || true
        test_pbx_pid=
    fi
}
