#!/bin/sh
# Installs through apt-get what a Debian or Ubuntu machine lacks for a purpose, and nothing it
# has: run it as often as you like.
#
#   scripts/dev/install-deps.sh engine   cmake, g++ and make: what `make run` builds with
#   scripts/dev/install-deps.sh tests    and GoogleTest and python3: what `make test` needs
#   scripts/dev/install-deps.sh ci       and every program a test skips without, and the
#                                        tools of the other builds .ci/run makes
#
# As root it runs apt-get itself, otherwise through sudo; with neither it prints the one
# apt-get line to run and stops with status 1. DROGUN_DEPS_DRY_RUN=1 prints the apt-get lines
# instead of running them.
set -eu

purpose=${1:-}
case "$purpose" in
    engine|tests|ci) ;;
    *)
        echo "usage: $0 engine|tests|ci" >&2
        exit 2
        ;;
esac

missing=""
# A program that counts as present wherever it is found; Debian keeps some in /usr/games.
needProgram() {  # program package
    PATH="$PATH:/usr/games" command -v "$1" >/dev/null 2>&1 || missing="$missing $2"
}
# A package only dpkg can tell about (headers, data, runtimes).
needPackage() {  # package
    dpkg -s "$1" >/dev/null 2>&1 || missing="$missing $1"
}
haveDpkg() { command -v dpkg >/dev/null 2>&1; }

needProgram cmake cmake
needProgram g++ g++
needProgram make make
if [ "$purpose" != engine ]; then
    if haveDpkg; then needPackage libgtest-dev; fi
    # The floor check, the scripts' tests and the game reports are Python.
    needProgram python3 python3
fi
if [ "$purpose" = ci ]; then
    # The xboard referee test plays games under the real GUI, headless (xvfb-run needs
    # xauth); the GUI tests press xboard's keys with xdotool.
    needProgram xboard xboard
    needProgram xvfb-run xvfb
    needProgram xauth xauth
    needProgram fairymax fairymax
    needProgram xdotool xdotool
    # The won endings are checked against Stockfish; the OpenBench client and the speed report
    # build from a git checkout; the game report's page is rendered by Chromium.
    needProgram stockfish stockfish
    needProgram git git
    needProgram chromium chromium
    # The game review's annotated PGN is read back by pgn-extract, the speed report draws with
    # gnuplot and pins itself with taskset, and the review runs on a terminal made by script.
    needProgram pgn-extract pgn-extract
    needProgram gnuplot gnuplot-nox
    needProgram taskset util-linux
    needProgram script bsdutils
    # clang builds and runs the tests too, and the fuzz targets need it; MinGW-w64
    # cross-compiles drogun.exe.
    needProgram clang++ clang
    needProgram x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
    # The Debian package is built with dpkg-dev's tools and checked by lintian; the Windows
    # zip needs zip and unzip. Wine stays optional: the zip's exe runs where it is.
    needProgram dpkg-shlibdeps dpkg-dev
    needProgram lintian lintian
    needProgram zip zip
    needProgram unzip unzip
fi

# Each package once, in the order first needed.
packages=$(printf '%s\n' $missing | awk 'NF && !seen[$0]++' | tr '\n' ' ' | sed 's/ $//')

run() {
    if [ "${DROGUN_DEPS_DRY_RUN:-0}" = 1 ]; then
        echo "would run: $*"
    else
        "$@"
    fi
}

aptInstall() {  # packages ...
    if [ "$(id -u)" -eq 0 ]; then
        sudo=""
    elif command -v sudo >/dev/null 2>&1; then
        sudo="sudo"
    else
        echo "Missing: $*. Run as root, then this again:" >&2
        echo "apt-get update && apt-get install -y $*" >&2
        exit 1
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing: $*, and this system has no apt-get: install them with its own tools." >&2
        exit 1
    fi
    echo "Installing $*"
    run $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    run $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$@"
}

if [ -n "$packages" ]; then
    # shellcheck disable=SC2086 # one word per package
    aptInstall $packages
fi

# The sanitizer runtimes and libFuzzer of the installed clang, whose package carries clang's
# major version in its name.
if [ "$purpose" = ci ] && command -v clang++ >/dev/null 2>&1; then
    clangMajor="$(echo __clang_major__ | clang++ -E -x c++ - | tail -n 1)"
    dpkg -s "libclang-rt-$clangMajor-dev" >/dev/null 2>&1 || aptInstall "libclang-rt-$clangMajor-dev"
fi
exit 0
