#!/usr/bin/env bash
# The real program starts offscreen against a real simulator process, stays up, and ends
# cleanly on each stop request (SIGTERM, SIGINT, SIGHUP) without a word on its error output; a
# SIGHUP it was started with ignored (as under nohup) stays ignored.
set -euo pipefail
bin=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/nuvar-smoke-XXXXXX")
ports="$home/nuvar-konfigurator/ports"
sim_pid="" app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null || true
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

# Starts the program with the signal dispositions given to env, and waits until its window is up.
start_program() {
  : >"$home/app.out"
  XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home" NUVAR_PORT_DETECTION=off \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$bin/../bench-plugins" \
    QT_QPA_GENERIC_PLUGINS=shownreport \
    env "$@" "$bin/nuvar-konfigurator" >"$home/app.out" 2>"$home/app.err" &
  app_pid=$!
  for _ in $(seq 400); do
    grep -qx shown "$home/app.out" && return 0
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the program did not come up"; cat "$home/app.err"; exit 1
}

# Whether the program takes signal number $1 with a handler of its own, from /proc.
catches() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$app_pid/status")
  (( (16#$mask >> ($1 - 1)) & 1 ))
}

ignores() {
  local mask
  mask=$(awk '/^SigIgn:/ { print $2 }' "/proc/$app_pid/status")
  (( (16#$mask >> ($1 - 1)) & 1 ))
}

stop_program() {
  local signal=$1 status=0
  kill -"$signal" "$app_pid"
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq 0 ]] || { echo "the program ended with $status on SIG$signal"; cat "$home/app.err"; exit 1; }
  if [[ -s "$home/app.err" ]]; then
    echo "the program wrote to its error output on SIG$signal:"; cat "$home/app.err"; exit 1
  fi
}

start_program --default-signal=TERM,INT,HUP
sleep 2
kill -0 "$app_pid" 2>/dev/null || { echo "the program did not stay up"; cat "$home/app.err"; exit 1; }
stop_program TERM

for signal in INT HUP; do
  start_program --default-signal=TERM,INT,HUP
  stop_program "$signal"
done

# As under nohup: SIGHUP stays ignored, and SIGTERM still ends the program.
start_program --default-signal=TERM,INT --ignore-signal=HUP
ignores 1 || { echo "SIGHUP, ignored at start, is no longer ignored"; exit 1; }
catches 15 || { echo "SIGTERM is not taken"; exit 1; }
kill -HUP "$app_pid"
stop_program TERM

kill -TERM "$sim_pid"
wait "$sim_pid" || { echo "the simulator did not end cleanly"; exit 1; }
sim_pid=""
[[ ! -e "$ports/COM1" ]] || { echo "the simulator left its link behind"; exit 1; }
echo "smoke: started, stayed up, ended cleanly on SIGTERM, SIGINT and SIGHUP, kept SIGHUP ignored under nohup"
