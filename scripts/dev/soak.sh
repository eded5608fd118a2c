#!/bin/sh
# Self-play soak: GAMES fast games (default 200) between two engine processes through the
# xboard protocol, every move checked by an independent referee, plus one game of king moves
# only, carried past 1,200 plies with the draw rules ignored (each draw the engines claim is
# answered with "go", on which they play on), to show that long games do not run off the
# engine's move stack. A result claimed in any other game ends it, as a GUI ends it. The long game uses the AddressSanitizer build when there is
# one (LONG_ENGINE, default build-asan/drogun), which stops at any write beyond the stack.
#
#   scripts/dev/soak.sh > soak.txt
#   GAMES=200 CLOCK=50 MAX_PLIES=300 LONG_PLIES=1300 DEADLINE=0 scripts/dev/soak.sh
set -eu
cd "$(dirname "$0")/../.."

BUILD_DIR=${BUILD_DIR:-build}
ENGINE=${ENGINE:-$BUILD_DIR/drogun}
LONG_ENGINE=${LONG_ENGINE:-build-asan/drogun}
[ -x "$ENGINE" ] || make build BUILD_DIR="$BUILD_DIR"
[ -x "$LONG_ENGINE" ] || LONG_ENGINE=$ENGINE

# The referee follows the engine's own rule for trimming its game stack, with the sizes it
# reads from the engine's headers under src/ by their names.
exec python3 scripts/dev/soak_referee.py "$(realpath "$ENGINE")" \
    --long-engine "$(realpath "$LONG_ENGINE")" \
    --book data/Drogun.book \
    --games "${GAMES:-200}" --clock "${CLOCK:-50}" --max-plies "${MAX_PLIES:-300}" \
    --long-plies "${LONG_PLIES:-1300}" --deadline "${DEADLINE:-0}" \
    --source src
