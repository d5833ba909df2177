#!/usr/bin/env bash
# The real program starts offscreen against a real simulator process, stays up, and ends
# cleanly on SIGTERM without a word on its error output.
set -euo pipefail
bin=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/nuvar-smoke-XXXXXX")
ports="$home/nuvar-konfigurator/ports"
sim_pid="" app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

"$bin/nuvar-locator-sim" --com 1 --folder "$ports" --quiet 2>"$home/sim.err" &
sim_pid=$!
for _ in $(seq 200); do [[ -L "$ports/COM1" ]] && break; sleep 0.05; done
[[ -L "$ports/COM1" ]] || { echo "the simulator published no port"; exit 1; }

# A session's runtime folder, as a desktop gives one; Qt warns without it.
mkdir -m 700 "$home/runtime"
XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home" NUVAR_PORT_DETECTION=off QT_QPA_PLATFORM=offscreen \
  "$bin/nuvar-konfigurator" >"$home/app.out" 2>"$home/app.err" &
app_pid=$!
sleep 2
kill -0 "$app_pid" 2>/dev/null || { echo "the program did not stay up"; cat "$home/app.err"; exit 1; }

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || { echo "the program ended with $status on SIGTERM"; cat "$home/app.err"; exit 1; }
if [[ -s "$home/app.err" ]]; then
  echo "the program wrote to its error output:"; cat "$home/app.err"; exit 1
fi
kill -TERM "$sim_pid"
wait "$sim_pid" || { echo "the simulator did not end cleanly"; exit 1; }
sim_pid=""
[[ ! -e "$ports/COM1" ]] || { echo "the simulator left its link behind"; exit 1; }
echo "smoke: started, stayed up, ended cleanly"
