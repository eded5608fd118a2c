#!/bin/sh
# Annotates a game with Drogun under the real xboard, headless: xboard loads the game in its
# Analyze Game mode, Drogun analyses each position for the given seconds (default 2), and
# xboard writes the game with its comments ({score/depth} after each analysed move, the PV
# as a variation) to OUT.pgn. xboard's debug log goes to OUT.pgn.debug.
#
#   scripts/dev/analyse-game.sh GAME.pgn OUT.pgn [SECONDS_PER_MOVE]
#
# The engine is build/drogun unless DROGUN names another; it runs in a scratch directory
# with the shipped book. Needs xboard and xvfb-run (Debian: apt-get install xboard xvfb).
set -eu

usage() { sed -n '2,10p' "$0"; exit 2; }
[ $# -ge 2 ] && [ $# -le 3 ] || usage
game=$1
out=$2
seconds=${3:-2}
case $seconds in *[!0-9.]* | "") usage ;; esac
[ -f "$game" ] || { echo "analyse-game.sh: no game file $game" >&2; exit 2; }

root=$(cd "$(dirname "$0")/../.." && pwd)
drogun=${DROGUN:-$root/build/drogun}
[ -x "$drogun" ] || { echo "analyse-game.sh: no engine at $drogun (make build)" >&2; exit 2; }

# Debian installs xboard in /usr/games.
PATH="$PATH:/usr/games"
export PATH
for program in xvfb-run xboard; do
    command -v $program >/dev/null 2>&1 ||
        { echo "analyse-game.sh: $program is missing (apt-get install xboard xvfb)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/engine" "$work/home"
[ -f "$root/data/Drogun.book" ] && cp "$root/data/Drogun.book" "$work/engine/"
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
saved="$work/annotated.pgn"

# A watchdog ends xboard after a time that covers 300 plies, should the game never end.
limit=$(awk -v s="$seconds" 'BEGIN { printf "%d", 300 * (s + 1) + 60 }')
HOME="$work/home" timeout -s TERM -k 10 "$limit" xvfb-run -a xboard \
    -noGUI -popupExitMessage false -saveSettingsOnExit false \
    -initialMode AnalyzeFile -loadGameFile "$game" -timeDelay "$seconds" \
    -fcp "$drogun" -fd "$work/engine" -fn Drogun \
    -saveGameFile "$saved" -debug -nameOfDebugFile "$out.debug" \
    >"$work/xboard.out" 2>&1 &
xboard=$!

# At the end of the game xboard takes Drogun out of analysis ("exit") and waits; it saves
# the annotated game when it is ended.
while kill -0 "$xboard" 2>/dev/null; do
    sleep 1
    if grep -q '>first : exit' "$out.debug" 2>/dev/null; then
        # xboard itself, under xvfb-run under timeout: ended first, it saves the game
        # while its display is still there.
        for runner in $(pgrep -P "$xboard"); do
            for gui in $(pgrep -x -P "$runner" xboard); do kill -TERM "$gui" 2>/dev/null || true; done
        done
        break
    fi
done
wait "$xboard" 2>/dev/null || true

if [ ! -s "$saved" ]; then
    echo "analyse-game.sh: xboard saved no annotated game (see $out.debug)" >&2
    cat "$work/xboard.out" >&2
    exit 1
fi
cp "$saved" "$out"
echo "analyse-game.sh: $(grep -o '{[^}]*/[0-9]*}' "$out" | wc -l) moves annotated in $out"
