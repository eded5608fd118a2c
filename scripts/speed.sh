#!/usr/bin/env bash
# Speed report: Drogun's search and perft speed beside other engines' on the same positions and
# the same core, and Drogun's time to complete depths 6 to 9. Writes docs/performance.md and
# docs/time-to-depth.png.
#
#   scripts/speed.sh [positions] [seconds] [rounds]
#   DEPTHS="6 7" scripts/speed.sh ...   (fewer depths for a quick try)
#
# positions: how many positions of data/bench.epd the node-rate comparison uses (default all);
# seconds: how long each engine analyses each position (default 10); rounds: how often the whole
# comparison repeats, the report giving medians (default 3). The engines are Debian packages and
# are installed on demand (root needed then). Everything runs pinned to core 0.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
POSITIONS="${1:-0}"
SECONDS_EACH="${2:-10}"
ROUNDS="${3:-3}"
BUILD="$ROOT/build"
WORK="$(mktemp -d /tmp/drogun-speed.XXXXXX)"
OUT="$ROOT/docs/performance.md"
PNG="$ROOT/docs/time-to-depth.png"
PIN=(taskset -c 0)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$WORK"' EXIT

need() {
    local missing=()
    for pair in "$@"; do
        [ -x "${pair%%:*}" ] || missing+=("${pair##*:}")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "installing ${missing[*]}" >&2
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}
need /usr/games/fairymax:fairymax /usr/games/phalanx:phalanx /usr/games/hoichess:hoichess \
     /usr/games/sjeng:sjeng /usr/games/stockfish:stockfish /usr/games/polyglot:polyglot \
     /usr/bin/gnuplot:gnuplot-nox /usr/bin/taskset:util-linux /usr/bin/python3:python3

mkdir -p "$ROOT/docs"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target drogun-bench drogun-perft >/dev/null

# The positions: the FEN fields of every non-comment line of the bench file.
grep -v '^[[:space:]]*#' "$ROOT/data/bench.epd" | grep -v '^[[:space:]]*$' \
    | awk '{ print $1, $2, $3, $4 }' > "$WORK/all.fen"
if [ "$POSITIONS" -gt 0 ]; then head -n "$POSITIONS" "$WORK/all.fen" > "$WORK/used.fen"
else cp "$WORK/all.fen" "$WORK/used.fen"; fi
COUNT=$(wc -l < "$WORK/used.fen")

# Fairy-Max has no setboard, only the edit command, which cannot say "Black to move" or give
# castling rights: a position with Black to move goes to it with colours and board flipped.
fen_to_edit() {
    python3 - "$1" <<'EOF'
import sys
f = sys.argv[1].split()
rows = f[0].split('/')
if f[1] == 'b':
    rows = [''.join(c.swapcase() for c in r) for r in reversed(rows)]
men = {True: [], False: []}
for i, r in enumerate(rows):
    file = 0
    for c in r:
        if c.isdigit():
            file += int(c)
        else:
            men[c.isupper()].append(c.upper() + 'abcdefgh'[file] + str(8 - i))
            file += 1
print('edit\n#')
print('\n'.join(men[True]))
print('c')
print('\n'.join(men[False]))
print('.')
EOF
}

# The last thinking line ("depth score centiseconds nodes pv") within the time: nodes/s.
xboard_rate() {
    awk '$1 ~ /^[0-9]+$/ && $2 ~ /^-?[0-9]+$/ && $3 ~ /^[0-9]+$/ && $4 ~ /^[0-9]+$/ && $3 > 0 {
             t = $3; n = $4 }
         END { if (t > 0) printf "%.0f\n", n * 100 / t; else print 0 }' "$1"
}

xboard_engine() {  # name, command..., reads the FEN from $FEN
    local name="$1"; shift
    {
        printf 'xboard\nprotover 2\n'
        sleep 0.5
        printf 'new\nforce\npost\n'
        if [ "$name" = fairymax ]; then fen_to_edit "$FEN"; else printf 'setboard %s 0 1\n' "$FEN"; fi
        printf 'analyze\n'
        sleep "$SECONDS_EACH"
        printf 'exit\nquit\n'
        sleep 0.5
    } | timeout $((SECONDS_EACH + 10)) "${PIN[@]}" "$@" > "$WORK/out" 2>&1 || true
    xboard_rate "$WORK/out"
}

stockfish_rate() {
    {
        printf 'uci\nsetoption name Threads value 1\nsetoption name Hash value 64\nisready\n'
        printf 'ucinewgame\nposition fen %s 0 1\ngo movetime %d\n' "$FEN" $((SECONDS_EACH * 1000))
        sleep $((SECONDS_EACH + 1))
        printf 'quit\n'
    } | timeout $((SECONDS_EACH + 10)) "${PIN[@]}" /usr/games/stockfish > "$WORK/out" 2>&1 || true
    grep -o ' nps [0-9]*' "$WORK/out" | tail -1 | awk '{ print $2 }'
}

ENGINES=(drogun fairymax phalanx hoichess sjeng stockfish)
: > "$WORK/rates"  # round engine position nodes/s
for round in $(seq 1 "$ROUNDS"); do
    # Drogun searches to depth 8 with drogun-bench; its own count and clock give the rate.
    n=0
    while read -r FEN; do
        n=$((n + 1))
        echo "$FEN" > "$WORK/one.epd"
        rate=$(cd "$BUILD" && "${PIN[@]}" ./drogun-bench 8 "$WORK/one.epd" | awk '/nodes\/s/ { print $(NF-1) }')
        echo "$round drogun $n $rate" >> "$WORK/rates"
    done < "$WORK/used.fen"
    n=0
    while read -r FEN; do
        n=$((n + 1))
        echo "$round fairymax $n $(xboard_engine fairymax /usr/games/fairymax)" >> "$WORK/rates"
        echo "$round phalanx $n $(xboard_engine phalanx /usr/games/phalanx -b- -l-)" >> "$WORK/rates"
        echo "$round hoichess $n $(xboard_engine hoichess /usr/games/hoichess)" >> "$WORK/rates"
        echo "$round sjeng $n $(xboard_engine sjeng /usr/games/sjeng)" >> "$WORK/rates"
        echo "$round stockfish $n $(stockfish_rate)" >> "$WORK/rates"
    done < "$WORK/used.fen"
    echo "round $round done" >&2
done

# Perft with every move made: Drogun and PolyGlot; Stockfish counts the last ply in bulk.
START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
: > "$WORK/perft"
for round in $(seq 1 "$ROUNDS"); do
    (cd "$BUILD" && "${PIN[@]}" ./drogun-perft "$START" 6 2>&1 >/dev/null) \
        | awk -v r="$round" '{ print r, "drogun", $(NF-1) }' >> "$WORK/perft"
    (cd "$WORK" && "${PIN[@]}" /usr/games/polyglot perft -max-depth 6 2>/dev/null) \
        | awk -v r="$round" '$1 == "depth=" && $2 == 6 { t = $8; sub(/s$/, "", t); if (t > 0) printf "%s polyglot %.0f\n", r, $6 / t }' >> "$WORK/perft"
    t0=$(date +%s.%N)
    sfnodes=$(printf 'uci\nposition startpos\ngo perft 6\nquit\n' | "${PIN[@]}" /usr/games/stockfish \
        | awk '/^Nodes searched/ { print $3 }')
    t1=$(date +%s.%N)
    echo "$round stockfish $(python3 -c "print(round($sfnodes / ($t1 - $t0)))")" >> "$WORK/perft"
done

# Time to complete each depth, every position of the bench file: one fresh search per depth.
: > "$WORK/depths"  # depth position seconds
for depth in ${DEPTHS:-6 7 8 9}; do
    (cd "$BUILD" && "${PIN[@]}" ./drogun-bench "$depth" "$ROOT/data/bench.epd") \
        | awk -v d="$depth" '$1 ~ /^[0-9]+$/ && / time / { for (i = 1; i <= NF; i++) if ($i == "time") print d, $1, $(i+1) }' \
        >> "$WORK/depths"
done

LOAD="$(cut -d' ' -f1-3 /proc/loadavg)"
CPU="$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
python3 - "$WORK" "$OUT" "$PNG" "$COUNT" "$SECONDS_EACH" "$ROUNDS" "$LOAD" "$CPU" "$ROOT" <<'EOF'
import collections, os, statistics, subprocess, sys
work, out, png, count, secs, rounds, load, cpu, root = sys.argv[1:]
names = {'drogun': 'Drogun (depth 8, drogun-bench)', 'fairymax': 'Fairy-Max', 'phalanx': 'Phalanx (-b- -l-)',
         'hoichess': 'HoiChess', 'sjeng': 'Sjeng', 'stockfish': 'Stockfish (UCI, Threads=1)'}
rates = collections.defaultdict(list)  # engine -> per-round median over positions
byround = collections.defaultdict(list)
for line in open(os.path.join(work, 'rates')):
    f = line.split()
    if len(f) == 4 and f[3].isdigit() and int(f[3]) > 0:
        byround[(f[0], f[1])].append(int(f[3]))
for (r, e), v in byround.items():
    rates[e].append(statistics.median(v))
perft = collections.defaultdict(list)
for line in open(os.path.join(work, 'perft')):
    f = line.split()
    if len(f) == 3:
        perft[f[1]].append(float(f[2]))
depths = collections.defaultdict(dict)
for line in open(os.path.join(work, 'depths')):
    d, p, t = line.split()
    depths[int(p)][int(d)] = float(t)

def m(x): return f'{x / 1e6:.2f} M'

# The chart: seconds to complete each depth, one line per position, log scale.
dat = os.path.join(work, 'depths.dat')
with open(dat, 'w') as f:
    for p in sorted(depths):
        for d in sorted(depths[p]):
            f.write(f'{d} {max(depths[p][d], 0.0005)}\n')
        f.write('\n\n')
plot = f'''set terminal pngcairo size 800,500
set output "{png}"
set title "Drogun: seconds to complete each depth (each position of data/bench.epd)"
set xlabel "depth"
set ylabel "seconds (log scale)"
set logscale y
set xtics 6,1,9
set key off
plot for [i=0:{len(depths) - 1}] "{dat}" index i with linespoints lw 1
'''
subprocess.run(['gnuplot'], input=plot, text=True, check=True)

L = []
L.append('# Performance\n')
L.append(f'Made by `scripts/speed.sh {count if count else ""} {secs} {rounds}`: {count} positions of '
         f'`data/bench.epd`, {secs} s of analysis per engine and position, {rounds} rounds, every '
         f'engine pinned to core 0 (`taskset -c 0`). Processor: {cpu}. Load average at the end of '
         f'the run: {load} (2 cores).\n')
total = sum(1 for _ in open(os.path.join(work, 'all.fen')))
if int(count) < total or int(secs) < 10:
    L.append(f'The full comparison is all {total} positions at 10 s each; this run used fewer '
             'positions or seconds to fit its time budget.\n')
L.append('## Search speed\n')
L.append('Median over rounds of the median over positions of each engine\'s own nodes per second.\n')
L.append('| engine | nodes/s (median) | rounds |')
L.append('| --- | ---: | ---: |')
for e in ['drogun', 'fairymax', 'phalanx', 'hoichess', 'sjeng', 'stockfish']:
    v = rates.get(e, [])
    L.append(f'| {names[e]} | {m(statistics.median(v)) if v else "n/a"} | {len(v)} |')
L.append('')
L.append('''Every engine counts nodes its own way, so the figures compare only roughly:
- Drogun counts every alpha-beta node, root node and quiescence node it enters (the bench
  signature is that sum); its rate is its node count over the time of a fresh depth-8 search.
- The xboard engines' rates are the nodes and centiseconds of the last thinking line each printed
  in analyze mode ("post"), so the rate of a search that has not finished an iteration since
  misses the newest nodes. Fairy-Max counts every node it enters, quiescence included. Fairy-Max
  takes no `setboard`: it gets the position through `edit`, which cannot give castling rights
  or Black to move, so positions with Black to move reach it with board and colours flipped.
- Stockfish reports its own `nps`; it counts each position it makes, and its NNUE evaluation
  costs far more per node than the others' hand-written ones.
''')
L.append('## Perft speed (start position, depth 6)\n')
L.append('| program | leaves/s (median) | how |')
L.append('| --- | ---: | --- |')
hows = {'drogun': 'drogun-perft: makes and unmakes every move, the last ply too',
        'polyglot': '`polyglot perft`: makes every move, the last ply too',
        'stockfish': '`go perft 6`: counts the last ply without making it (bulk counting), a ceiling; wall clock including start-up'}
for e in ['drogun', 'polyglot', 'stockfish']:
    v = perft.get(e, [])
    L.append(f'| {e} | {m(statistics.median(v)) if v else "n/a"} | {hows[e]} |')
L.append('')
L.append('## Time to depth\n')
L.append('Seconds for a fresh search (`drogun-bench <depth>`, table cleared) of each position of '
         '`data/bench.epd` to complete the depth.\n')
L.append('![time to depth](time-to-depth.png)\n')
L.append('The chart draws times below 0.5 ms at 0.5 ms (a log scale has no zero).\n')
L.append('| position | depth 6 | depth 7 | depth 8 | depth 9 |')
L.append('| ---: | ---: | ---: | ---: | ---: |')
for p in sorted(depths):
    L.append(f'| {p} | ' + ' | '.join(f'{depths[p].get(d, float("nan")):.3f}' for d in (6, 7, 8, 9)) + ' |')
tot = [sum(depths[p].get(d, 0) for p in depths) for d in (6, 7, 8, 9)]
L.append('| all | ' + ' | '.join(f'{t:.3f}' for t in tot) + ' |')
L.append('')
extra = os.path.join(root, 'docs', 'performance-history.md')
if os.path.exists(extra):
    L.append(open(extra).read())
open(out, 'w').write('\n'.join(L) + '\n')
EOF
echo "wrote $OUT and $PNG" >&2
