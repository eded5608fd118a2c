#!/bin/sh
# Smoke test of the Windows build under wine, fed through a pipe as a GUI would:
#
#   scripts/dev/windows-smoke.sh build-windows/drogun.exe
#
# The handshake must come out byte for byte (no "\r" from a text-mode stdout), then "new" must
# find the book and "go" with a clock must bring a move, and "quit" must end the engine with
# status 0. When Drogun.book lies beside the exe, as in the Windows zip, the engine runs in the
# exe's folder, as Arena starts it; otherwise in a temporary folder with a copy of data/.
# WINEPREFIX defaults to build-windows/wine beside the exe; wine sets it up on first use.
set -eu

[ $# -eq 1 ] || { echo "usage: $0 path/to/drogun.exe" >&2; exit 2; }
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -f "$exe" ] || { echo "windows-smoke: no $exe (make windows)" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)

wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || { echo "windows-smoke: wine is missing (apt-get install wine wine64)" >&2; exit 2; }

WINEDEBUG=-all
# No Mono or Gecko installers, and no menu entries written into the user's home.
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPREFIX=${WINEPREFIX:-$(dirname "$exe")/wine}
case $WINEPREFIX in
    /*) ;;
    *) WINEPREFIX=$(pwd)/$WINEPREFIX ;;
esac
export WINEDEBUG WINEDLLOVERRIDES WINEPREFIX

work=$(mktemp -d)
pid=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Setting up a new prefix takes a while; done apart, so that it counts against no reply.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "windows-smoke: setting up $WINEPREFIX"
    timeout 600 "$wine" wineboot -i >/dev/null 2>&1 || true
fi

folder=$(dirname "$exe")
if [ ! -f "$folder/Drogun.book" ]; then
    cp "$root/data/Drogun.book" "$work/"
    folder=$work
fi
mkfifo "$work/in"
(cd "$folder" && exec "$wine" "$exe" <"$work/in" >"$work/out" 2>"$work/err") &
pid=$!
exec 3>"$work/in"

# Waits up to $2 seconds for the engine's output to hold a line matching $1.
waitFor() {
    tries=$(($2 * 10))
    while ! grep -q "$1" "$work/out" 2>/dev/null; do
        tries=$((tries - 1))
        if [ $tries -le 0 ]; then
            echo "windows-smoke: no \"$1\" within $2 s; output so far:" >&2
            od -c "$work/out" | head -20 >&2
            exit 1
        fi
        sleep 0.1
    done
}

printf 'xboard\nprotover 2\n' >&3
waitFor '^feature done=1$' 120
version=$(cat "$(dirname "$0")/../../VERSION")
expected=$(printf '\nfeature done=0\nfeature setboard=1\nfeature ping=1\nfeature analyze=1\nfeature sigint=0\nfeature sigterm=0\nfeature memory=1\nfeature nps=1\nfeature variants="normal"\nfeature myname="Drogun %s"\nfeature exclude=1\nfeature option="OwnBook -check 1"\nfeature option="Clear Hash -button"\nfeature option="Move Overhead -spin 0 0 5000"\nfeature option="Log -check 1"\nfeature option="MultiPV -spin 1 1 64"\nfeature option="UCI_LimitStrength -check 0"\nfeature option="UCI_Elo -spin 1800 1000 1800"\nfeature option="Skill Level -spin 20 0 20"\nfeature done=1\n' "$version")
if [ "$(cat "$work/out")" != "$expected" ]; then
    echo "windows-smoke: the handshake differs; got:" >&2
    od -c "$work/out" >&2
    exit 1
fi

printf 'new\nlevel 40 1 0\ntime 6000\notim 6000\ngo\n' >&3
waitFor '^move [a-h][1-8][a-h][1-8]' 60
if grep -q 'BOOK ERROR' "$work/out"; then
    echo "windows-smoke: the engine did not find its book in $folder" >&2
    exit 1
fi
printf 'quit\n' >&3
exec 3>&-

tries=300
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || { echo "windows-smoke: the engine did not end after quit" >&2; exit 1; }
    sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
if [ $status -ne 0 ]; then
    echo "windows-smoke: exit status $status" >&2
    exit 1
fi
if tr -d -c '\r' <"$work/out" | grep -q .; then
    echo "windows-smoke: carriage returns in the output" >&2
    exit 1
fi
echo "windows-smoke: handshake, the book, a move ($(grep '^move' "$work/out")) and quit with status 0: passed"
