#!/usr/bin/env bash
# The real nuvar-konfigurator.exe under wine on an X server of its own (Xvfb), driven as a user
# would through the keyboard: Alt+L opens the "Lokalizator" menu, P its "Połącz", which logs in
# and reads every setting from the simulated locator on COM1. Checked on the lines the simulator
# received; a picture of each page is taken.
#
#   program-under-wine.sh PROGRAM.exe SIMULATOR-LOG OUTPUT-FOLDER
#
# Only inside the sandbox of scripts/lib/wine-sandbox.sh, which scripts/test-windows and
# scripts/package-windows set up (COM1 there is nuvar-locator-sim, its log SIMULATOR-LOG).
set -euo pipefail

program=$1 sim_log=$2 out=$3
if [[ -z ${NUVAR_WINE_SANDBOX:-} ]]; then
  echo "program-under-wine: only inside the wine sandbox (scripts/test-windows)" >&2
  exit 77
fi
mkdir -p "$out"
# shellcheck source=../../scripts/lib/wine-sandbox.sh
source "$(dirname "$0")/../../scripts/lib/wine-sandbox.sh"
replace_missing_windows_fonts
xvfb_pid="" app_pid="" before=0
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "program-under-wine: $*" >&2
  echo "---- simulator, since the start" >&2
  tail -n +"$((before + 1))" "$sim_log" >&2 || true
  echo "---- program" >&2
  tail -n 20 "$out/program.log" >&2 || true
  exit 1
}

start_xvfb "$out" 1280x960x24 || fail "Xvfb did not start"

before=$(wc -l <"$sim_log")
wine "$program" >"$out/program.log" 2>&1 &
app_pid=$!

title='^Nuvar - Konfigurator$'
progress_title='^Prosz.* czeka'
# Looked for again and again rather than with --sync: a window of wine's own that goes while
# xdotool walks the tree ends xdotool with an X error (BadWindow), as seen on 2 busy cores.
window= deadline=$((SECONDS + 60))
until window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1) &&
  [[ -n $window ]]; do
  ((SECONDS < deadline)) || fail "the main window did not appear"
  sleep 0.2
done
xdotool windowfocus --sync "$window"

# A picture is taken once it is drawn (more than two colours), differs from PREVIOUS (if given)
# and has settled: two alike in a row.
different() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) != 0 ]]; }
drawn() { (($(identify -format %k "$1") > 2)); }
shoot_settled() {
  local picture=$1 previous=${2:-} last=$out/last.png deadline=$((SECONDS + 10))
  import -window "$window" "$last"
  while import -window "$window" "$picture" && { ! drawn "$picture" ||
    { [[ -n $previous ]] && ! different "$picture" "$previous"; } ||
    different "$picture" "$last"; }; do
    ((SECONDS < deadline)) || fail "${picture##*/}: the window did not change or did not settle"
    cp "$picture" "$last"
    sleep 0.2
  done
  rm -f "$last"
}
shoot_settled "$out/unfilled.png"

# Received lines of the simulator since the program started, "< WORD ..." each.
received() { tail -n +"$((before + 1))" "$sim_log" | grep '^< ' || true; }

# Menu keys: the mnemonics where the menus have them, else the menu bar's own keys (F10, then
# down into the first menu, whose first entry connects).
keys=${NUVAR_CONNECT_KEYS:-"alt+l p"}
# shellcheck disable=SC2086
xdotool key --delay 300 $keys
deadline=$((SECONDS + 30))
until received | grep -q '^< GTPM' || ((SECONDS > deadline)); do sleep 0.2; done
if ! received | grep -q '^< GTPM' && [[ $keys == "alt+l p" ]]; then
  echo "program-under-wine: Alt+L, P did not connect; trying F10, Down, Return"
  xdotool key --delay 300 Escape Escape F10 Down Return
  deadline=$((SECONDS + 30))
  until received | grep -q '^< GTPM' || ((SECONDS > deadline)); do sleep 0.2; done
fi
for word in PASS GANM GNUM GNMK GTBN GBND GTPM; do
  received | grep -q "^< $word" || fail "the simulator received no $word after the keys"
done
echo "program-under-wine: connected through the keyboard and read; the simulator received:" \
  "$(received | cut -c3-6 | sort | uniq -c | tr -s ' \n' ' ')"

# The read has ended when the progress dialog has gone. Then the pages, one picture each,
# switched by keyboard from the one the read left in front, each unlike the one before.
deadline=$((SECONDS + 30))
while xdotool search --onlyvisible --name "$progress_title" >/dev/null 2>&1; do
  ((SECONDS < deadline)) || fail "the progress dialog stayed after the read"
  sleep 0.2
done
shoot_settled "$out/page1.png" "$out/unfilled.png"
for page in 2 3; do
  xdotool key ctrl+Tab
  shoot_settled "$out/page$page.png" "$out/page$((page - 1)).png"
done
convert "$out/page1.png" "$out/page2.png" "$out/page3.png" -bordercolor white -border 4 \
  +append +repage "$out/pages.png"

xdotool key --window "$window" alt+F4 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "the program did not end on Alt+F4"
fi
wait "$app_pid" || true
app_pid=""
echo "program-under-wine: the program ended; pictures in $out"
