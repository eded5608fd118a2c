#!/bin/sh
# Configures a build folder for make, so that a configure that fails leaves nothing behind that
# would break the next one.
#
#   scripts/dev/configure.sh BUILD_DIR BUILD_TYPE engine|tests [cmake options ...]
#
# engine: a folder configured already stays as it is (with or without its tests); a new one
#         gets the engine and its tools without the tests, so no GoogleTest is needed.
# tests:  the folder gets the tests too (BUILD_TESTING=ON), a folder made for the engine
#         alone included.
# The build type and the options apply to a new folder only; a configured one keeps its own.
# A folder whose cache lies without the build files cmake generates (a configure that failed
# half-way) is configured again. When cmake fails, the cache goes, so the next run starts
# afresh instead of building from a half-written folder.
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 BUILD_DIR BUILD_TYPE engine|tests [cmake options ...]" >&2
    exit 2
fi
dir=$1 type=$2 purpose=$3
shift 3
cache="$dir/CMakeCache.txt"

generated() { [ -f "$dir/Makefile" ] || [ -f "$dir/build.ninja" ]; }

testing=""
if [ -f "$cache" ] && generated; then
    testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$cache")
    case "$purpose" in
        engine) exit 0 ;;
        tests) [ "$testing" = ON ] && exit 0 ;;
    esac
    # A folder made for the engine alone: its tests are added, everything else stays.
    set -- -DBUILD_TESTING=ON
else
    rm -f "$cache"
    if [ "$purpose" = engine ]; then
        set -- -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF "$@"
    else
        set -- -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=ON "$@"
    fi
fi

if ! cmake -S . -B "$dir" "$@"; then
    rm -f "$cache"
    echo "configure failed: $dir is left without a cache, so the next run configures it anew" >&2
    exit 1
fi
