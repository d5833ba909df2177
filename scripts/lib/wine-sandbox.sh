# Sourced by the scripts that start wine. Wine maps COM1, COM2, ... to the machine's /dev/ttyS*,
# /dev/ttyUSB* and /dev/ttyACM* by itself, and /dev/ttyS0 may be the machine's console. So wine
# only ever runs in a mount namespace of its own whose /dev holds no serial device at all, only a
# few harmless nodes and a private set of pseudo-terminals.
#
#   enter_wine_sandbox "$0" "$@"   re-runs the calling script with --inside in such a namespace
#   hide_serial_devices            called first thing with --inside; then NUVAR_WINE_SANDBOX is
#                                  a fresh folder for the wine prefix and what goes with it

enter_wine_sandbox() {
  local script=$1
  shift
  if [[ $(id -u) -eq 0 ]]; then
    exec unshare --mount --propagation private -- "$script" --inside "$@"
  fi
  exec unshare --user --map-root-user --mount --propagation private -- "$script" --inside "$@"
}

# A /dev without serial devices: a tmpfs with binds of the few nodes that programs need, and a
# new instance of devpts, so that the only terminals are the ones made in here.
hide_serial_devices() {
  local old n
  old=$(mktemp -d)
  mount --rbind /dev "$old"
  mount --make-rprivate "$old"
  mount -t tmpfs -o mode=755,nosuid tmpfs /dev
  for n in null zero full random urandom tty; do
    touch "/dev/$n"
    mount --bind "$old/$n" "/dev/$n"
  done
  mkdir /dev/shm /dev/pts
  mount --rbind "$old/shm" /dev/shm
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts /dev/pts
  ln -s pts/ptmx /dev/ptmx
  ln -s /proc/self/fd /dev/fd
  ln -s fd/0 /dev/stdin
  ln -s fd/1 /dev/stdout
  ln -s fd/2 /dev/stderr
  umount -l "$old"
  rmdir "$old"
  if compgen -G '/dev/tty[A-Za-z]*' >/dev/null || [[ -e /dev/serial ]]; then
    echo "wine sandbox: a serial device is still visible in /dev" >&2
    exit 1
  fi
  NUVAR_WINE_SANDBOX=$(mktemp -d /tmp/nuvar-wine-XXXXXX)
  # A home of its own too: wine and the programs write nothing into the user's.
  mkdir -p "$NUVAR_WINE_SANDBOX/home"
  export NUVAR_WINE_SANDBOX HOME=$NUVAR_WINE_SANDBOX/home WINEPREFIX=$NUVAR_WINE_SANDBOX/prefix
  export WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64 NUVAR_PORT_DETECTION=off
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
}

# An X server of its own on a free display, GEOMETRY as Xvfb's -screen takes it: sets xvfb_pid and
# exports DISPLAY; gives 1 if it did not start in 20 s. Its log is FOLDER/xvfb.log.
start_xvfb() {
  local folder=$1 geometry=$2 number
  # Xvfb picks a free display and writes its number into the pipe.
  rm -f "$folder/display" # a run broken off, or the one before, leaves it
  mkfifo "$folder/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 20 number <"$folder/display" || return 1
  export DISPLAY=:$number
}

# Tahoma (the dialog font "MS Shell Dlg" leads to) and Courier New (Qt's fixed font) replaced by
# TrueType faces of the machine, for a program drawn by Qt in the prefix. Debian's wine 8 reads
# none of the fonts in /usr/share/wine/fonts (fonts-wine) and the prefix's Fonts folder is empty,
# so both are missing, and Qt falls back to the first family it enumerates: C059, a serif
# OpenType (CFF) face of urw-base35. Qt's default font engine (GDI) draws that one faintly in
# edits and without bold, where wine's own edit control and Qt's FreeType engine draw it black;
# with a TrueType face behind the names (DejaVu Sans, or wine's Tahoma copied into the prefix)
# the default engine draws edits black too. A FontSubstitutes entry mends the dialog font but not
# Courier New: Qt looks a family up among the enumerated ones, and only a replacement is listed.
replace_missing_windows_fonts() {
  local key='HKCU\Software\Wine\Fonts\Replacements' family
  for family in "DejaVu Sans" "DejaVu Sans Mono"; do
    [[ -n $(fc-list "$family" family) ]] || {
      echo "wine sandbox: no font $family on this machine (Debian: fonts-dejavu-core)" >&2
      return 1
    }
  done
  wine reg add "$key" /v Tahoma /t REG_SZ /d "DejaVu Sans" /f >/dev/null 2>&1
  wine reg add "$key" /v "Courier New" /t REG_SZ /d "DejaVu Sans Mono" /f >/dev/null 2>&1
}

# COM ports that wine shows, each of which must lead to one of `allowed` (name -> path of a
# pseudo-terminal, or of a link to one); refuses otherwise.
check_wine_ports() {
  local -n allowed=$1
  local link name target real count=0
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [[ -L $link ]] || continue
    name=${link##*/}
    name=${name^^}
    target=$(readlink "$link")
    real=$(readlink -f "$target" || true)
    if [[ -z ${allowed[$name]:-} || $target != "${allowed[$name]}" || $real != /dev/pts/* ]]; then
      echo "wine sandbox: refusing to run: $link -> $target is not a simulator's line" >&2
      return 1
    fi
    count=$((count + 1))
  done
  if [[ $count -ne ${#allowed[@]} ]]; then
    echo "wine sandbox: wine mapped $count COM ports, not the ${#allowed[@]} simulators" >&2
    return 1
  fi
}
