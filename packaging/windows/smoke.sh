#!/usr/bin/env bash
# Tries the Windows installer made by build.sh under Wine, in a fresh Wine prefix on a private
# Xvfb, as a user would:
#
#   ./packaging/windows/smoke.sh [installer]
#
# - the silent install (/S) puts the program, a Start-menu entry, the ".peilomat" file type and
#   an entry in "Apps" in place;
# - the program starts with DISPLAY removed from its Windows environment (Windows never sets
#   it), opens the lesson named on its command line and shows "Peilomat Version <version>";
# - its map and instrument panel show what the Linux build shows for that lesson, probed at a
#   few pixels (the VOR indicator's needle and flag, the station and aircraft on the map);
# - a second start leaves one window; F1 opens the HTML Help; "/QUIT" ends the program, which
#   writes Talvex.ini with its window and options sections into the roaming AppData;
# - the silent uninstall removes the program and its registry entries and keeps Talvex.ini.
#
# Leaves screenshots and the Wine prefix in build-windows/smoke/ (removed at the next run).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${PEILOMAT_WINDOWS_BUILD:-$root/build-windows}"
version="$(sed -n 's/^project(Peilomat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
setup="${1:-$out/Peilomat-$version-Setup.exe}"
[ -f "$setup" ] || { echo "smoke.sh: $setup is missing; run packaging/windows/build.sh first" >&2; exit 1; }
linux_talvex="$out/host/Talvex"
[ -x "$linux_talvex" ] || { echo "smoke.sh: $linux_talvex is missing; run build.sh first" >&2; exit 1; }

source "$here/packages.sh"
peilomat_windows_packages

work="$out/smoke"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono and no Gecko: nothing can be downloaded here, and their install prompts would block.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
# Debian's wine64 package: the 64-bit loader itself (the installer and the program are 64-bit).
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || { echo "smoke.sh: $wine is missing (Debian package wine64)" >&2; exit 1; }

failures=0
passes=0
pass() {
    echo "smoke.sh: ok   $1"
    passes=$((passes + 1))
}
fail() {
    echo "smoke.sh: FAIL $1"
    failures=$((failures + 1))
}
check() { # description, command...
    local what="$1"
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
wait_for() { # seconds, command...: true once the command succeeds within that time
    local until=$((SECONDS + $1))
    shift
    while ((SECONDS < until)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.5
    done
    return 1
}

# A private X server; the display number is the first free one.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
wait_for 20 xdpyinfo || wait_for 20 xdotool getdisplaygeometry

start=$SECONDS
"$wine" wineboot --init >"$work/wineboot.log" 2>&1
"$wineserver" -w
echo "smoke.sh: Wine prefix made ($((SECONDS - start)) s)"

c="$WINEPREFIX/drive_c"
user="$(id -un)"
appdata="$c/users/$user/AppData/Roaming"

# --- install ---------------------------------------------------------------------------------
start=$SECONDS
cp "$setup" "$c/setup.exe"
"$wine" 'C:\setup.exe' /S
wait_for 60 test -f "$c/Program Files/Peilomat/Uninstall.exe" || true
echo "smoke.sh: silent install took $((SECONDS - start)) s"
prog="$c/Program Files/Peilomat"
check "installed Talvex.exe into Program Files" test -f "$prog/Talvex.exe"
check "installed the help Talvex.chm and the skin MP10.ssk" test -f "$prog/Talvex.chm" -a -f "$prog/MP10.ssk"
check "installed the Qt platform plug-in" test -f "$prog/platforms/qwindows.dll"
check "Start-menu entry Peilomat" test -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Peilomat.lnk"
reg_has() { "$wine" reg query "$1" /v "$2" 2>/dev/null | grep -q "$3"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Peilomat'
check "uninstall entry in Apps" reg_has "$uninstall_key" DisplayVersion "$version"
check "file type .peilomat opens in Talvex.exe" \
    reg_has 'HKLM\Software\Classes\Peilomat.Uebungslage\shell\open\command' '' 'Talvex.exe'

# --- the lesson both builds show --------------------------------------------------------------
lesson='{"format": "Peilomat-Szene", "version": "1.0", "aktivesFlugzeug": 1,
  "stationen": [{"typ": "VOR", "nummer": 1, "x": 300, "y": 400}],
  "flugzeuge": [{"x": 498.904, "y": 420.906, "kurs": 60, "sichtbar": true,
    "instrumente": [{"slot": 1, "typ": 4, "station": "VOR 1", "obs": 90, "randmarke": false}],
    "flugweg": []}]}'
printf '%s\n' "$lesson" >"$c/Anflug.peilomat"
printf '%s\n' "$lesson" >"$work/Anflug.peilomat"

title="Peilomat Version $version"
win_ids() { xdotool search --onlyvisible --name "^$1" 2>/dev/null || true; }
has_window() { test -n "$(win_ids "$1")"; }
no_window() { test -z "$(win_ids "$1")"; }
run_windows() { # arguments for Talvex.exe; DISPLAY is not in its Windows environment
    "$wine" cmd /c "set DISPLAY=& \"C:\\Program Files\\Peilomat\\Talvex.exe\" $*" >>"$work/talvex.log" 2>&1
}

# Both builds greet with the info panel; the lesson opens once it is closed. Without a window
# manager the keyboard follows the mouse, so the pointer goes over the window first.
open_lesson() { # window: true once the window's title names the lesson
    local i geometry
    for i in 1 2 3 4 5 6; do
        geometry="$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)" || return 1
        eval "$(echo "$geometry" | grep -E '^(WIDTH|HEIGHT)=')"
        xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT / 2)) 2>/dev/null || true
        xdotool windowfocus "$1" 2>/dev/null || true
        xdotool key --clearmodifiers Return 2>/dev/null || true
        sleep 2
        if xdotool getwindowname "$1" 2>/dev/null | grep -q Anflug; then return 0; fi
    done
    return 1
}
window_shot() { # window, file: the window's own pixels, as far as the screen shows them
    import -window root -crop "$(xdotool getwindowgeometry --shell "$1" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w "x" h "+" x "+" y}')" \
        +repage "$2"
}

start=$SECONDS
run_windows -platform windows:fontengine=freetype 'C:\Anflug.peilomat' &
check "window \"$title\" appears without DISPLAY in the Windows environment" wait_for 120 has_window "$title"
echo "smoke.sh: first window after $((SECONDS - start)) s"
wid="$(win_ids "$title" | head -n1)"
if [ -z "$wid" ]; then
    # Nothing of the program can be tried; the uninstall still can.
    echo "smoke.sh: the program did not start; see $work/talvex.log" >&2
else
sleep 3
check "the lesson from the command line is open (its name in the title)" open_lesson "$wid"
sleep 2
import -window root "$work/windows-screen.png"
window_shot "$wid" "$work/windows.png"

# The same lesson in the Linux build, on the same screen, as the reference.
linux_home="$work/linux-home"
mkdir -p "$linux_home/config" "$linux_home/data" "$linux_home/cache" "$linux_home/runtime"
chmod 700 "$linux_home/runtime"
xdotool windowunmap "$wid" 2>/dev/null || true
XDG_CONFIG_HOME="$linux_home/config" XDG_DATA_HOME="$linux_home/data" XDG_CACHE_HOME="$linux_home/cache" \
    XDG_RUNTIME_DIR="$linux_home/runtime" QT_QPA_PLATFORM=xcb \
    "$linux_talvex" "$work/Anflug.peilomat" >"$work/linux.log" 2>&1 &
linux_pid=$!
linux_wid=""
if wait_for 60 sh -c "xdotool search --onlyvisible --pid $linux_pid --name Peilomat"; then
    linux_wid="$(xdotool search --onlyvisible --pid "$linux_pid" --name "^Peilomat Version" | head -n1)"
    sleep 3
    open_lesson "$linux_wid" || echo "smoke.sh: the Linux build did not open the lesson" >&2
    window_shot "$linux_wid" "$work/linux.png"
fi
kill "$linux_pid" 2>/dev/null || true
wait "$linux_pid" 2>/dev/null || true
xdotool windowmap "$wid" 2>/dev/null || true

# Probes, in the main window's own coordinates: each region of the Linux picture is looked for
# in the Windows picture near the same place. Wine draws a window frame of its own and the menu
# may be a little higher, so the Windows picture is shifted; every probe must be found with the
# same shift as the heading indicator's aircraft, which looks the same whatever the instruments
# show. A needle drawn elsewhere would be found at another shift, or not at all.
probe() { # name x y w h: prints the shift "dx dy", fails when the region is not found
    local name="$1" x="$2" y="$3" w="$4" h="$5" sx sy result score mx my
    sx=$((x > 60 ? x - 60 : 0))
    sy=$((y > 60 ? y - 60 : 0))
    convert "$work/linux.png" -crop "${w}x${h}+$x+$y" +repage "$work/probe-$name.png"
    convert "$work/windows.png" -crop "$((w + 120))x$((h + 120))+$sx+$sy" +repage "$work/area-$name.png"
    result="$(compare -metric RMSE -subimage-search "$work/area-$name.png" "$work/probe-$name.png" null: 2>&1 || true)"
    score="$(echo "$result" | sed -n 's/.*(\([0-9.e-]*\)) @ .*/\1/p' | head -n1)"
    mx="$(echo "$result" | sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\1/p' | head -n1)"
    my="$(echo "$result" | sed -n 's/.* @ \([0-9]*\),\([0-9]*\).*/\2/p' | head -n1)"
    [ -n "$score" ] && [ -n "$mx" ] || { echo "smoke.sh:      probe $name: not comparable ($result)" >&2; return 1; }
    echo "smoke.sh:      probe $name: RMSE $score, shift $((sx + mx - x)),$((sy + my - y))" >&2
    awk -v s="$score" 'BEGIN { exit !(s < 0.1) }' || return 1
    echo "$((sx + mx - x)) $((sy + my - y))"
}
if [ -n "$linux_wid" ] && [ -s "$work/linux.png" ] && [ -s "$work/windows.png" ]; then
    # Heading indicator's aircraft; the VOR indicator's needle across the dots; its FROM flag.
    reference="$(probe aircraft 107 520 50 40 || echo none)"
    check "map and panel drawn: the heading indicator's aircraft as on Linux" test "$reference" != none
    needle="$(probe needle 330 525 50 40 || echo none)"
    check "VOR indicator: the needle stands where Linux draws it" test "$needle" = "$reference" -a "$needle" != none
    flag="$(probe flag 387 547 40 30 || echo none)"
    check "VOR indicator: the FROM flag as on Linux" test "$flag" = "$reference" -a "$flag" != none
else
    fail "no picture of the Linux build to compare with (see $work/linux.log)"
fi

# --- a second start, F1, /QUIT -----------------------------------------------------------------
run_windows &
sleep 8
check "a second start leaves one window" test "$(win_ids "$title" | wc -l)" -eq 1

xdotool windowfocus "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 400 300 click 1 key F1 2>/dev/null || true
check "F1 opens the HTML Help" wait_for 30 has_window "Peilomat-Hilfe"
import -window root "$work/help.png"

run_windows /QUIT
check "/QUIT ends the program" wait_for 30 no_window "$title"
sleep 3
fi
ini="$appdata/Quellbach/Peilomat/Talvex.ini"
check "Talvex.ini written into the roaming AppData" test -f "$ini"
check "Talvex.ini has the options section" grep -q '^\[Optionen\]' "$ini"
check "Talvex.ini has the main window's section" grep -q '^\[frmMainTalvex\]' "$ini"

# --- uninstall ---------------------------------------------------------------------------------
start=$SECONDS
"$wine" 'C:\Program Files\Peilomat\Uninstall.exe' /AllUsers /S
wait_for 60 test ! -e "$prog/Talvex.exe" || true
"$wineserver" -w 2>/dev/null || true
echo "smoke.sh: silent uninstall took $((SECONDS - start)) s"
check "uninstall removed the program folder" test ! -e "$prog"
check "uninstall removed the Start-menu entry" test ! -e "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Peilomat.lnk"
check "uninstall removed the Apps entry" sh -c "! \"$wine\" reg query '$uninstall_key' >/dev/null 2>&1"
check "uninstall kept Talvex.ini" test -f "$ini"

echo "smoke: $passes passed, $failures failed"
exit $((failures == 0 ? 0 : 1))
