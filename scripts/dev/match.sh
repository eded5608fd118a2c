#!/bin/sh
# Plays a match between Drogun and another engine under xboard, headless (xvfb-run, -noGUI),
# and keeps the games (games.pgn, each engine move with its {score/depth time} comment) and
# xboard's record of the protocol traffic (debug.log).
#
#   scripts/dev/match.sh [-g GAMES] [-t TC] [-i INC | -m MOVES] [-P] [-e ELO] [-o DIR] [-u]
#                        [-d COMMAND | -p PLUGIN] [--report] OPPONENT
#
#   OPPONENT  fairymax | phalanx | hoichess | sjeng | stockfish
#   -g GAMES  games to play, colours alternating, Drogun white first (default 4)
#   -t TC     xboard's -tc: whole minutes or mm:ss for the whole game (default 0:10)
#   -i INC    whole seconds added per move (default 0); with -m, none is added
#   -m MOVES  a classical clock instead: TC for every MOVES moves (xboard's -mps, no -inc),
#             e.g. -m 40 -t 1 is 40 moves in 1 minute, repeating
#   -P        both engines ponder (xboard's -ponder); without it neither does (-xponder)
#   -e ELO    Stockfish's UCI_Elo, 1350..2850 (default 1500)
#   -o DIR    where the PGN, the debug log and the engines' directories go
#             (default build/matches/OPPONENT-<date>)
#   -d CMD    the command that starts Drogun (default build/drogun, absolute path);
#             e.g. -d "wine $PWD/build-windows/drogun.exe"
#   -p PLUGIN Drogun as installed: the command its xboard plugin names (the second line of
#             PLUGIN, e.g. /usr/share/games/plugins/xboard/drogun.eng), started without -fd;
#             its working directory is then the launcher's, under xboard's HOME (OUT/home),
#             and xboard saves its settings, with the engines its plugin scan found, in
#             OUT/xboardrc
#   -O OPTS   Drogun's own options, as xboard's Engine Settings set them (-firstOptions), e.g.
#             -O "UCI_LimitStrength=1,UCI_Elo=1200" for a game at a playing level
#   -u        Drogun through its UCI door: started with --uci behind PolyGlot (xboard's
#             -fUCI), which speaks xboard to xboard
#   --report  also write report.html beside the PGN: scripts/drogun-report on Drogun's log
#             (DIR/drogun/Drogun.log), the PGN and xboard's debug log
#
# At the end it prints the summary of scripts/dev/match_summary.py, with the draws by repetition
# that Drogun went into while its search still scored its position above +0.50 (from its log).
# Drogun's working directory DIR/drogun stays, with its Drogun.log of the whole match.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
games=4
tc=0:10
inc=0
mps=""
ponder=-xponder
elo=1500
out=""
drogun="$root/build/drogun"
plugin=""
drogunUci=""
drogunOptions=""
report=false
# --report is the one long option; getopts reads the short ones.
for arg in "$@"; do
    shift
    if [ "$arg" = --report ]; then report=true; else set -- "$@" "$arg"; fi
done
while getopts g:t:i:m:Pe:o:d:p:uO: opt; do
    case $opt in
        g) games=$OPTARG ;;
        t) tc=$OPTARG ;;
        i) inc=$OPTARG ;;
        m) mps=$OPTARG ;;
        P) ponder=-ponder ;;
        e) elo=$OPTARG ;;
        o) out=$OPTARG ;;
        d) drogun=$OPTARG ;;
        p) plugin=$OPTARG ;;
        u) drogunUci=-fUCI ;;
        O) drogunOptions=$OPTARG ;;
        *) sed -n '2,35p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
case $mps in
    *[!0-9]* | 0) echo "match.sh: -m wants a number of moves" >&2; exit 2 ;;
esac
[ $# -eq 1 ] || { sed -n '2,35p' "$0"; exit 2; }
opponent=$1

# Debian installs the engines and xboard in /usr/games.
PATH="$PATH:/usr/games"
export PATH

need() {
    command -v "$1" >/dev/null 2>&1 || {
        echo "match.sh: $1 is missing (Debian: apt-get install $2)" >&2
        exit 2
    }
}
need xvfb-run xvfb
need xboard xboard
[ -z "$drogunUci" ] || need polyglot polyglot

uci=""
options=""
case $opponent in
    # Through a filter that keeps it alive (see the script).
    fairymax) need fairymax fairymax; opponentCommand="$root/scripts/dev/fairymax-without-computer" ;;
    phalanx) need phalanx phalanx; opponentCommand="phalanx -b- -l-" ;;
    hoichess) need hoichess hoichess; opponentCommand=hoichess ;;
    sjeng) need sjeng sjeng; opponentCommand=sjeng ;;
    stockfish)
        need stockfish stockfish
        need polyglot polyglot
        case $elo in
            *[!0-9]* | "") echo "match.sh: -e wants a number" >&2; exit 2 ;;
        esac
        if [ "$elo" -lt 1350 ] || [ "$elo" -gt 2850 ]; then
            echo "match.sh: Stockfish's UCI_Elo goes from 1350 to 2850" >&2
            exit 2
        fi
        opponentCommand=stockfish
        uci=-sUCI
        options="UCI_LimitStrength=true,UCI_Elo=$elo,Threads=1,Hash=16"
        ;;
    *) echo "match.sh: unknown opponent $opponent" >&2; exit 2 ;;
esac

if [ -n "$plugin" ]; then
    [ -f "$plugin" ] || { echo "match.sh: no plugin file $plugin (is Drogun installed?)" >&2; exit 2; }
    drogun=$(sed -n 2p "$plugin")
fi
case $drogun in
    wine*) ;;
    */*) [ -x "${drogun%% *}" ] || { echo "match.sh: no engine at $drogun (make build)" >&2; exit 2; } ;;
    *) command -v "${drogun%% *}" >/dev/null 2>&1 ||
        { echo "match.sh: $drogun is not on the PATH" >&2; exit 2; } ;;
esac

# PolyGlot starts the engine with this command line.
[ -z "$drogunUci" ] || drogun="$drogun --uci"

[ -n "$out" ] || out="$root/build/matches/$opponent-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Each engine works in its own directory: Drogun's holds its book (and gets its log), and
# xboard gets a HOME of its own, since it rewrites ~/.xboardrc.
mkdir -p "$out/drogun" "$out/opponent" "$out/home"
if [ -n "$plugin" ]; then
    # As the plugin starts it: xboard's own directory, and the launcher picks the real one.
    # Its data directory follows xboard's HOME.
    unset XDG_DATA_HOME
    drogunDirectory=""
    # xboard saves its settings in the match folder, starting from none, so that they show
    # the engine list its plugin scan (-autoInstall) made.
    settingsFile="$out/xboardrc"
    saveSettings=true
    rm -f "$settingsFile"
else
    cp "$root/data/Drogun.book" "$out/drogun/"
    [ -f "$root/data/ben.epd" ] && cp "$root/data/ben.epd" "$out/drogun/"
    drogunDirectory="$out/drogun"
    settingsFile=""
    saveSettings=false
fi

pgn="$out/games.pgn"
log="$out/debug.log"
rm -f "$pgn" "$log"

opponentName=$opponent
[ "$opponent" = stockfish ] && opponentName="Stockfish $elo"

# xboard can hang when an opponent dies between games; a watchdog ends the whole match
# (timeout signals its process group: xvfb-run, xboard and the engines) after the longest
# time the games could take, and the games played so far are kept.
case $tc in
    *:*) seconds=${tc#*:}; tcSeconds=$((${tc%%:*} * 60 + ${seconds#0})) ;;
    *) tcSeconds=$((tc * 60)) ;;
esac
if [ -n "$mps" ]; then
    # Each side gets TC again every MOVES moves; allow games of 150 moves.
    clock="-mps $mps"
    clockText="$mps moves in tc $tc"
    limit=$((games * (2 * tcSeconds * ((150 + mps - 1) / mps) + 60) + 60))
else
    clock="-inc $inc"
    clockText="tc $tc inc $inc"
    limit=$((games * (2 * tcSeconds + 2 * inc * 150 + 60) + 60))
fi
[ "$ponder" = -ponder ] && clockText="$clockText, pondering"

echo "match: Drogun vs $opponentName, $games games, $clockText, in $out"
status=0
HOME="$out/home" timeout -s TERM -k 10 "$limit" xvfb-run -a xboard \
    -noGUI -xexit -popupExitMessage false \
    ${settingsFile:+-settingsFile "$settingsFile" -saveSettingsFile "$settingsFile"} \
    -saveSettingsOnExit "$saveSettings" \
    -autoCallFlag true -testClaims true -checkMates true -materialDraws true \
    $ponder -matchPause 1000 -mg "$games" -tc "$tc" $clock \
    -fcp "$drogun" ${drogunDirectory:+-fd "$drogunDirectory"} -fn Drogun $drogunUci \
    ${drogunOptions:+-firstOptions "$drogunOptions"} \
    -scp "$opponentCommand" -sd "$out/opponent" -sn "$opponentName" $uci \
    ${options:+-secondOptions "$options"} \
    -sgf "$pgn" -pgnExtendedInfo true -debug -nameOfDebugFile "$log" \
    >"$out/xboard.out" 2>&1 || status=$?

if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "match.sh: the match outlasted $limit s and was stopped" >&2
    # xboard ignores SIGTERM and outlives xvfb-run, spinning on a dead opponent's pipe; its
    # debug file names it alone among the machine's processes.
    command -v pkill >/dev/null 2>&1 && pkill -KILL -f -- "-nameOfDebugFile $log" || true
elif [ $status -ne 0 ]; then
    echo "match.sh: xboard ended with status $status (see $out/xboard.out)" >&2
fi
if [ ! -s "$pgn" ]; then
    echo "match.sh: no games were saved" >&2
    exit 1
fi
drogunLog="$out/drogun/Drogun.log"
# Installed, the launcher's per-user directory under xboard's HOME holds the log.
[ -n "$plugin" ] && drogunLog="$out/home/.local/share/drogun/Drogun.log"
if [ -f "$drogunLog" ]; then
    python3 "$root/scripts/dev/match_summary.py" --debug-log "$log" --drogun-log "$drogunLog" "$pgn"
else
    python3 "$root/scripts/dev/match_summary.py" --debug-log "$log" "$pgn"
fi
if $report; then
    python3 "$root/scripts/drogun-report" -o "$out/report.html" --debug-log "$log" \
        "$drogunLog" "$pgn"
fi
