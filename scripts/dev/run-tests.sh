#!/bin/sh
# Runs the tests of a build folder through CTest, then lists every skipped test with the reason
# it gave (CTest itself says only "Skipped"): `make test` ends with this list.
#
#   scripts/dev/run-tests.sh BUILD_DIR [ctest arguments ...]
#
# With DROGUN_NO_SKIPS=1 a skipped test fails the run, as in CI, where every program a test
# needs is installed. The exit status is CTest's, or 1 for a skip then.
set -u
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [ctest arguments ...]" >&2
    exit 2
fi
build=$1
shift
cd "$build" || exit 2

# CTest writes every test's output, skipped ones included, into a JUnit report (CTest 3.21 and
# later); its own log would not do, since a test that runs `ctest -N` in this folder rewrites
# it while the run goes on. The reason of a GoogleTest skip is the text between its
# "file:line: Skipped" line and its "[  SKIPPED ]" line.
report=Testing/skipped-report.xml
mkdir -p Testing
rm -f "$report"
junit=""
if ctest --help 2>/dev/null | grep -q -- "--output-junit"; then
    junit="--output-junit $report"
fi
console=Testing/console.txt
# The console output goes to the terminal as ever and to a file, for the names of the skipped
# tests when CTest is too old for the report; CTest's status survives the pipe through a file.
{ ctest --output-on-failure --test-output-size-passed 65536 $junit "$@"; echo $? > Testing/ctest-status; } |
    tee "$console"
status=$(cat Testing/ctest-status)

if [ -f "$report" ]; then
    skips=$(awk '
        function unescape(text) {
            gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
            gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
            return text
        }
        /<testcase / {
            name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name)
            name = unescape(name); skipped = 0; reason = ""; inReason = 0
        }
        /<skipped/ { skipped = 1 }
        skipped && inReason && /^\[  SKIPPED \]/ { inReason = 0 }
        skipped && inReason { line = unescape($0); reason = reason (reason == "" ? "" : " ") line }
        skipped && /: Skipped$/ { inReason = 1 }
        /<\/testcase>/ && skipped {
            if (reason == "") reason = "(no reason given)"
            printf "  %s: %s\n", name, reason
            skipped = 0
        }' "$report")
else
    skips=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/  \1: (CTest 3.21 or later tells the reason)/p' "$console")
fi

if [ -n "$skips" ]; then
    count=$(printf '%s\n' "$skips" | wc -l)
    echo
    echo "Skipped tests ($count), each with its reason:"
    printf '%s\n' "$skips"
    if [ "${DROGUN_NO_SKIPS:-0}" = 1 ]; then
        echo "A test skipped, and here every test must run." >&2
        [ "$status" -eq 0 ] && status=1
    fi
else
    echo
    echo "No test skipped."
fi
exit "$status"
