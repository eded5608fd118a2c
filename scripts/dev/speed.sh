#!/usr/bin/env bash
# Speed report: Drogun's search and perft speed beside other engines' on the same positions and
# the same core, and Drogun's time to complete depths 6 to 9. Writes docs/performance.md and
# docs/time-to-depth.png.
#
#   scripts/dev/speed.sh [--against <git-ref>] [positions] [seconds] [rounds]
#   DEPTHS="6 7" scripts/dev/speed.sh ...   (fewer depths for a quick try)
#   ENGINES="hoichess" scripts/dev/speed.sh ...   (fewer engines beside Drogun)
#   PERFT_PEERS="" PERFT_DEPTH=4 scripts/dev/speed.sh ...   (perft of Drogun alone, shallower)
#   BUILD_DIR=/path SPEED_BUILT=1 SPEED_OUT=/tmp/p.md SPEED_PNG=/tmp/p.png scripts/dev/speed.sh ...
#       (the binaries of another build folder as they are, the report written elsewhere: the
#       quick run of the tests)
#
# --against builds <git-ref> in a temporary git worktree and measures it beside the working
# tree in the same run, pinned to the same core, alternating between the two: the time to
# complete each depth over data/bench.epd (the chart draws both), the engine's own "benchmark"
# command on data/ben.epd (BENCHMARK_ROUNDS times each, default 1), and nodes/s.
#
# positions: how many positions of data/bench.epd the node-rate comparison uses (default all);
# seconds: how long each engine analyses each position (default 10); rounds: how often the whole
# comparison repeats, the report giving medians (default 3). The engines are Debian packages and
# are installed on demand (root needed then). Everything runs pinned to core 0.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
AGAINST=""
if [ "${1:-}" = --against ]; then
    AGAINST="${2:?--against needs a git ref}"
    shift 2
fi
POSITIONS="${1:-0}"
SECONDS_EACH="${2:-10}"
ROUNDS="${3:-3}"
BUILD="${BUILD_DIR:-$ROOT/build}"
WORK="$(mktemp -d /tmp/drogun-speed.XXXXXX)"
OUT="${SPEED_OUT:-$ROOT/docs/performance.md}"
PNG="${SPEED_PNG:-$ROOT/docs/time-to-depth.png}"
PIN=(taskset -c 0)
OLD_TREE="$WORK/old-tree"
OLD_BUILD=""
cleanup() {
    if [ -d "$OLD_TREE" ]; then git -C "$ROOT" worktree remove --force "$OLD_TREE" || true; fi
    [ -n "${KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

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
PEERS="${ENGINES-fairymax phalanx hoichess sjeng stockfish}"
PERFT_PEERS="${PERFT_PEERS-polyglot stockfish}"
PERFT_DEPTH="${PERFT_DEPTH:-6}"
tools=(/usr/bin/gnuplot:gnuplot-nox /usr/bin/taskset:util-linux /usr/bin/python3:python3)
for engine in $PEERS $PERFT_PEERS; do tools+=("/usr/games/$engine:$engine"); done
need "${tools[@]}"

mkdir -p "$(dirname "$OUT")" "$(dirname "$PNG")"
if [ -z "${SPEED_BUILT:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD" -j2 --target drogun drogun-bench drogun-perft >/dev/null
fi
NEW_NAME="$(git -C "$ROOT" rev-parse --short HEAD)"
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] || NEW_NAME="$NEW_NAME+changes"
OLD_NAME=""
if [ -n "$AGAINST" ]; then
    # The old commit's binaries are kept by commit hash, so a second run against the same
    # commit does not build it again; its source tree is only needed while it builds.
    OLD_SHA="$(git -C "$ROOT" rev-parse "$AGAINST^{commit}")"
    OLD_NAME="$(git -C "$ROOT" rev-parse --short "$OLD_SHA")"
    OLD_BUILD="${TMPDIR:-/tmp}/drogun-against-$OLD_SHA"
    if [ ! -x "$OLD_BUILD/drogun" ] || [ ! -x "$OLD_BUILD/drogun-bench" ]; then
        echo "building $OLD_NAME in $OLD_BUILD" >&2
        rm -rf "$OLD_BUILD"
        git -C "$ROOT" worktree add --detach "$OLD_TREE" "$OLD_SHA" >/dev/null 2>&1
        cmake -S "$OLD_TREE" -B "$OLD_BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
        cmake --build "$OLD_BUILD" -j2 --target drogun drogun-bench >/dev/null
        git -C "$ROOT" worktree remove --force "$OLD_TREE"
    fi
fi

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

peer() { case " $PEERS " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
perft_peer() { case " $PERFT_PEERS " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
: > "$WORK/rates"  # round engine position nodes/s
# Drogun and the other engines take turns position by position, so that a change of the
# machine's load falls on all of them alike rather than on whoever runs at that moment.
for round in $(seq 1 "$ROUNDS"); do
    n=0
    while read -r FEN; do
        n=$((n + 1))
        # Drogun searches to depth 8 with drogun-bench; its own count and clock give the rate.
        echo "$FEN" > "$WORK/one.epd"
        rate=$(cd "$BUILD" && "${PIN[@]}" ./drogun-bench 8 "$WORK/one.epd" | awk '/nodes\/s/ { print $(NF-1) }')
        echo "$round drogun $n $rate" >> "$WORK/rates"
        if peer fairymax; then echo "$round fairymax $n $(xboard_engine fairymax /usr/games/fairymax)" >> "$WORK/rates"; fi
        if peer phalanx; then echo "$round phalanx $n $(xboard_engine phalanx /usr/games/phalanx -b- -l-)" >> "$WORK/rates"; fi
        if peer hoichess; then echo "$round hoichess $n $(xboard_engine hoichess /usr/games/hoichess)" >> "$WORK/rates"; fi
        if peer sjeng; then echo "$round sjeng $n $(xboard_engine sjeng /usr/games/sjeng)" >> "$WORK/rates"; fi
        if peer stockfish; then echo "$round stockfish $n $(stockfish_rate)" >> "$WORK/rates"; fi
    done < "$WORK/used.fen"
    echo "round $round done" >&2
done

# Perft with every move made: Drogun and PolyGlot; Stockfish counts the last ply in bulk.
START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
: > "$WORK/perft"
for round in $(seq 1 "$ROUNDS"); do
    (cd "$BUILD" && "${PIN[@]}" ./drogun-perft "$START" "$PERFT_DEPTH" 2>&1 >/dev/null) \
        | awk -v r="$round" '{ print r, "drogun", $(NF-1) }' >> "$WORK/perft"
    if perft_peer polyglot; then
    (cd "$WORK" && "${PIN[@]}" /usr/games/polyglot perft -max-depth "$PERFT_DEPTH" 2>/dev/null) \
        | awk -v r="$round" -v d="$PERFT_DEPTH" '$1 == "depth=" && $2 == d { t = $8; sub(/s$/, "", t); if (t > 0) printf "%s polyglot %.0f\n", r, $6 / t }' >> "$WORK/perft"
    fi
    perft_peer stockfish || continue
    t0=$(date +%s.%N)
    sfnodes=$(printf 'uci\nposition startpos\ngo perft %s\nquit\n' "$PERFT_DEPTH" | "${PIN[@]}" /usr/games/stockfish \
        | awk '/^Nodes searched/ { print $3 }')
    t1=$(date +%s.%N)
    echo "$round stockfish $(python3 -c "print(round($sfnodes / ($t1 - $t0)))")" >> "$WORK/perft"
done

# Time to complete each depth, every position of the bench file: one fresh search per depth.
# With --against the two builds take turns position by position, each going first every other
# time, so that a change of load falls on both alike.
grep -v '^[[:space:]]*#' "$ROOT/data/bench.epd" | grep -v '^[[:space:]]*$' > "$WORK/bench.lines"
depth_run() {  # commit, build dir, depth, position number
    (cd "$2" && "${PIN[@]}" ./drogun-bench "$3" "$WORK/one-bench.epd") \
        | awk -v c="$1" -v d="$3" -v p="$4" '$1 ~ /^[0-9]+$/ && / time / {
              for (i = 1; i <= NF; i++) { if ($i == "time") t = $(i+1); if ($i == "nodes") n = $(i+1) }
              print c, d, p, t, n }' >> "$WORK/depths"
}
: > "$WORK/depths"  # commit depth position seconds nodes
for depth in ${DEPTHS:-6 7 8 9}; do
    n=0
    while read -r line; do
        n=$((n + 1))
        echo "$line" > "$WORK/one-bench.epd"
        if [ -z "$AGAINST" ]; then depth_run new "$BUILD" "$depth" "$n"
        elif [ $((n % 2)) -eq 1 ]; then depth_run old "$OLD_BUILD" "$depth" "$n"; depth_run new "$BUILD" "$depth" "$n"
        else depth_run new "$BUILD" "$depth" "$n"; depth_run old "$OLD_BUILD" "$depth" "$n"; fi
    done < "$WORK/bench.lines"
done

# The engine's own "benchmark" command (data/ben.epd, depth 9, every position searched twice),
# wall clock from start to quit, in a directory of its own since it writes its statistics there.
benchmark_run() {  # commit, build dir
    local dir
    dir="$(mktemp -d "$WORK/benchmark.XXXXXX")"
    cp "$ROOT/data/ben.epd" "$dir/"
    local t0 t1
    t0=$(date +%s.%N)
    (cd "$dir" && printf 'xboard\nbenchmark\nquit\n' | "${PIN[@]}" "$2/drogun" >/dev/null 2>&1)
    t1=$(date +%s.%N)
    echo "$1 $(python3 -c "print($t1 - $t0)")" >> "$WORK/benchmark"
}
: > "$WORK/benchmark"  # commit seconds
if [ -n "$AGAINST" ]; then
    for round in $(seq 1 "${BENCHMARK_ROUNDS:-1}"); do
        if [ $((round % 2)) -eq 1 ]; then benchmark_run old "$OLD_BUILD"; benchmark_run new "$BUILD"
        else benchmark_run new "$BUILD"; benchmark_run old "$OLD_BUILD"; fi
    done
fi

LOAD="$(cut -d' ' -f1-3 /proc/loadavg)"
CPU="$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
python3 - "$WORK" "$OUT" "$PNG" "$COUNT" "$SECONDS_EACH" "$ROUNDS" "$LOAD" "$CPU" "$ROOT" \
        "$NEW_NAME" "$OLD_NAME" "$PEERS" <<'EOF'
import collections, os, statistics, subprocess, sys
work, out, png, count, secs, rounds, load, cpu, root, new_name, old_name, peers = sys.argv[1:]
peers = peers.split()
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
# commit -> position -> depth -> (seconds, nodes)
runs = {'new': collections.defaultdict(dict), 'old': collections.defaultdict(dict)}
for line in open(os.path.join(work, 'depths')):
    c, d, p, t, n = line.split()
    runs[c][int(p)][int(d)] = (float(t), int(n))
depths = {p: {d: v[0] for d, v in byd.items()} for p, byd in runs['new'].items()}
old_depths = {p: {d: v[0] for d, v in byd.items()} for p, byd in runs['old'].items()}
benchmark = collections.defaultdict(list)
for line in open(os.path.join(work, 'benchmark')):
    c, t = line.split()
    benchmark[c].append(float(t))

def m(x): return f'{x / 1e6:.2f} M'

# The page ends with how to measure; the rounds of speed work, each step with its figures, are
# kept in docs/performance-history.md and not repeated here.
HOW_TO_MEASURE = """## How to measure

Speed is measured by benchmarks on a pinned core, never by timed tests. Every build must count
the nodes of `data/bench-signatures` (50006189 for `drogun-bench 8`, 13567255 for `drogun bench`).

- The engine that `make EXE=`, `make run`, `make install` and `make deb` ship is profile-guided
  where the compiler can (GCC, or clang with llvm-profdata; `PGO=0` for the plain build); the
  CMake folders (`build/`, the tests, this script's build) are plain. `make pgo` builds the
  profile-guided engine with `drogun-bench` beside it in `build-pgo/`.
- Plain against profile-guided, in turns, on one core:
  `for i in 1 2 3 4; do for b in build build-pgo; do (cd $b && taskset -c 2 ./drogun-bench 8 ../data/bench.epd | tail -2); done; done`
  (`/usr/bin/time -f "%e %U"` in front gives the wall clock and the processor time).
- Against HoiChess: `ENGINES=hoichess PERFT_PEERS= DEPTHS=8 scripts/dev/speed.sh 10 5 1`, and the
  same with `BUILD_DIR=$PWD/build-pgo SPEED_BUILT=1` for the profile-guided engine
  (`SPEED_OUT` and `SPEED_PNG` elsewhere keep this page).
- Against an older commit, both plain: `scripts/dev/speed.sh --against <commit>`.
- Instructions: `valgrind --tool=callgrind ./drogun-bench 5 ../data/bench.epd` (755885 nodes),
  with `--toggle-collect='searchRoot*'` for the search alone. On a shared machine the wall clock
  moves by 10 to 30 % between runs; the instruction counts decide a small step.

The rounds of speed work, step by step with the steps that did not pay:
[performance-history.md](performance-history.md).
"""


# The chart: seconds to complete each depth, one line per position, log scale; with an older
# commit beside, its positions in grey and both commits' sums over all positions in bold.
def write_lines(path, table):
    with open(path, 'w') as f:
        for p in sorted(table):
            for d in sorted(table[p]):
                f.write(f'{d} {max(table[p][d], 0.0005)}\n')
            f.write('\n\n')
dat = os.path.join(work, 'depths.dat')
write_lines(dat, depths)
alldepths = sorted({d for p in depths for d in depths[p]})
plots = [f'for [i=0:{len(depths) - 1}] "{dat}" index i with linespoints lw 1 notitle']
if old_depths:
    olddat = os.path.join(work, 'old-depths.dat')
    write_lines(olddat, old_depths)
    sums = os.path.join(work, 'sums.dat')
    with open(sums, 'w') as f:
        for table in (old_depths, depths):
            for d in alldepths:
                f.write(f'{d} {max(sum(table[p].get(d, 0) for p in table), 0.0005)}\n')
            f.write('\n\n')
    plots = [f'for [i=0:{len(old_depths) - 1}] "{olddat}" index i with lines lc rgb "#c8c8c8" notitle',
             plots[0],
             f'"{sums}" index 0 with linespoints lw 4 lc rgb "#808080" title "all positions, {old_name}"',
             f'"{sums}" index 1 with linespoints lw 4 lc rgb "#000000" title "all positions, {new_name}"']
title = 'time to complete each depth, per position of data/bench.epd'
if old_depths:
    title += f' (grey: {old_name})'
plot = f'''set terminal pngcairo size 800,500
set output "{png}"
set title "{new_name}: {title}" font ",11"
set xlabel "depth"
set ylabel "seconds (log scale)"
set logscale y
set xtics 1
set key top left
plot {", ".join(plots)}
'''
subprocess.run(['gnuplot'], input=plot, text=True, check=True)

L = []
L.append('# Performance\n')
against = f'--against {old_name} ' if old_name else ''
L.append(f'Made by `scripts/dev/speed.sh {against}{count if count else ""} {secs} {rounds}` on commit '
         f'{new_name}: {count} positions of '
         f'`data/bench.epd`, {secs} s of analysis per engine and position, {rounds} round{"" if rounds == "1" else "s"}, every '
         f'engine pinned to core 0 (`taskset -c 0`). Processor: {cpu}. Load average at the end of '
         f'the run: {load} ({os.cpu_count()} cores).\n')
total = sum(1 for _ in open(os.path.join(work, 'all.fen')))
if int(count) < total or int(secs) < 10:
    L.append(f'The full comparison is all {total} positions at 10 s each; this run used fewer '
             'positions or seconds to fit its time budget.\n')
L.append('## Search speed\n')
L.append('Median over rounds of the median over positions of each engine\'s own nodes per second.\n')
L.append('| engine | nodes/s (median) | rounds | Drogun\'s rate over it |')
L.append('| --- | ---: | ---: | ---: |')
for e in ['drogun'] + [e for e in ['fairymax', 'phalanx', 'hoichess', 'sjeng', 'stockfish'] if e in peers]:
    v = rates.get(e, [])
    ratio = ''
    if e != 'drogun' and v and rates.get('drogun'):
        ratio = f'{statistics.median(rates["drogun"]) / statistics.median(v):.2f}'
    L.append(f'| {names[e]} | {m(statistics.median(v)) if v else "n/a"} | {len(v)} | {ratio} |')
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
if perft.get('drogun') and perft.get('polyglot'):
    L.append(f'Drogun\'s perft over PolyGlot\'s: '
             f'{statistics.median(perft["drogun"]) / statistics.median(perft["polyglot"]):.2f}.\n')
if old_name:
    L.append(f'## Against commit {old_name}\n')
    L.append(f'Both commits built in Release, run in turns on the same core in this run: '
             f'{old_name} from a temporary git worktree, {new_name} from this tree.\n')
    L.append(f'| measure | {old_name} | {new_name} | {new_name} / {old_name} |')
    L.append('| --- | ---: | ---: | ---: |')
    for d in alldepths:
        o = sum(old_depths[p].get(d, 0) for p in old_depths)
        n = sum(depths[p].get(d, 0) for p in depths)
        L.append(f'| time to complete depth {d}, all {len(depths)} positions, s | {o:.3f} | {n:.3f} | '
                 f'{n / o if o else float("nan"):.3f} |')
    deepest = alldepths[-1]
    rate = {}
    for c in ('old', 'new'):
        tn = sum(runs[c][p][deepest][1] for p in runs[c] if deepest in runs[c][p])
        tt = sum(runs[c][p][deepest][0] for p in runs[c] if deepest in runs[c][p])
        rate[c] = tn / tt if tt else 0
    L.append(f'| nodes/s over those depth-{deepest} searches | {m(rate["old"])} | {m(rate["new"])} | '
             f'{rate["new"] / rate["old"] if rate["old"] else float("nan"):.3f} |')
    if benchmark.get('old') and benchmark.get('new'):
        o, n = statistics.median(benchmark['old']), statistics.median(benchmark['new'])
        L.append(f'| "benchmark" command (data/ben.epd, depth 9), s, median of {len(benchmark["new"])} | '
                 f'{o:.1f} | {n:.1f} | {n / o:.3f} |')
    same = all(runs['old'][p][d][1] == runs['new'][p][d][1] for p in runs['new'] for d in runs['new'][p]
               if p in runs['old'] and d in runs['old'][p])
    L.append('')
    L.append('Node counts of every position and depth: ' +
             ('the same for both commits.' if same else '**they differ: the search changed.**') + '\n')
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
L.append(HOW_TO_MEASURE)
open(out, 'w').write('\n'.join(L) + '\n')
EOF
echo "wrote $OUT and $PNG" >&2
