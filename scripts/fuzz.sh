#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The long fuzzing run (not part of ./test): configures build-fuzz with clang
# and RUNKELVO_FUZZ=ON, builds the libFuzzer targets and runs each one, then
# copies every crashing, leaking, hanging or memory-hungry input it found into
# tests/fuzz/regressions/<target>/, where the replay test of ctest picks it up.
#
#   scripts/fuzz.sh [--runs N] [--time SECONDS] [--jobs J] [--seeds] [TARGET...]
#
#   --runs N        stop a target after N executions (default 1000000; 0: no limit)
#   --time SECONDS  stop a target after this long (default 600; 0: no limit)
#                   whichever limit comes first ends the target's run
#   --jobs J        fuzzing processes per target (default 1)
#   --seeds         rewrite the seed corpora in tests/fuzz/corpus/ first
#   TARGET          fuzz_record, fuzz_progress, ... (default: every target built)
#
# The corpus that grows while fuzzing is kept in build-fuzz/corpus/<target>/;
# the committed seeds in tests/fuzz/corpus/<target>/ are only read. Logs are in
# build-fuzz/logs/, raw findings in build-fuzz/artifacts/<target>/.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-fuzz
FUZZ_SRC=$ROOT/tests/fuzz

runs=1000000
seconds=600
jobs=1
seeds=0
targets=()

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit "${1:-0}"
}

while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --time) seconds=${2:?--time needs a number of seconds}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -h | --help) usage 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; usage 2 >&2 ;;
    *) targets+=("$1"); shift ;;
    esac
done

for tool in clang clang++ cmake; do
    command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing (apt-get install clang cmake)" >&2; exit 2; }
done

# shellcheck source=deps.sh
source "$ROOT/scripts/deps.sh"
cd "$ROOT"
mkdir -p "$BUILD"
CC=clang CXX=clang++ configure_build "$BUILD" \
    -DRUNKELVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$BUILD/configure.log" 2>&1 || {
    cat "$BUILD/configure.log" >&2
    echo "fuzz.sh: configuring $BUILD failed" >&2
    exit 2
}

mapfile -t available <"$BUILD/tests/fuzz/fuzz_targets.txt"
if [ ${#targets[@]} -eq 0 ]; then
    targets=("${available[@]}")
fi
for t in "${targets[@]}"; do
    printf '%s\n' "${available[@]}" | grep -qx "$t" || {
        echo "fuzz.sh: no target $t; this tree has: ${available[*]}" >&2
        exit 2
    }
done

cmake --build "$BUILD" --target "${targets[@]}" fuzz_seeds -j"$(nproc)"
seed_writer=$(cat "$BUILD/tests/fuzz/fuzz_seeds_path.txt")

if [ "$seeds" = 1 ]; then
    "$seed_writer" "$FUZZ_SRC/corpus"
fi

mkdir -p "$BUILD/logs"
# The targets write their scratch files under $TMPDIR; a folder in memory
# keeps that fast, and removing it at the end also takes what killed fuzzing
# processes leave behind.
scratch=$(mktemp -d /dev/shm/runkelvo-fuzz-run.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

summary=()
status=0
for t in "${targets[@]}"; do
    seed_dir=$FUZZ_SRC/corpus/$t
    regress_dir=$FUZZ_SRC/regressions/$t
    work_dir=$BUILD/corpus/$t
    artifacts=$BUILD/artifacts/$t
    log=$BUILD/logs/$t.log
    mkdir -p "$seed_dir" "$regress_dir" "$work_dir" "$artifacts"
    if [ -z "$(ls -A "$seed_dir")" ]; then
        "$seed_writer" "$FUZZ_SRC/corpus"
    fi

    options=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
             -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$artifacts/")
    [ "$runs" != 0 ] && options+=(-runs="$runs")
    [ "$seconds" != 0 ] && options+=(-max_total_time="$seconds")
    [ -f "$FUZZ_SRC/$t.dict" ] && options+=(-dict="$FUZZ_SRC/$t.dict")

    echo "== $t: ${options[*]}"
    # The regression inputs go in as corpus too: fixed ones guide the search,
    # and one that still fails is reported again in the log, not fatal.
    set +e
    "$BUILD/tests/fuzz/$t" "${options[@]}" "$work_dir" "$seed_dir" "$regress_dir" >"$log" 2>&1
    rc=$?
    set -e

    # The last status line counts the executions of every job.
    executions=$( (grep -oE '^#[0-9]+' "$log" || true) | tail -1 | tr -d '#')
    found=0
    for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
        [ -e "$f" ] || continue
        base=$(basename "$f")
        if [ ! -e "$regress_dir/$base" ]; then
            cp "$f" "$regress_dir/$base"
            found=$((found + 1))
            echo "   new finding: tests/fuzz/regressions/$t/$base"
        fi
    done
    line="$t: ${executions:-?} executions, $found new finding(s), exit status $rc, log $log"
    summary+=("$line")
    if [ "$found" != 0 ] || [ "$rc" != 0 ]; then
        status=1
        grep -E 'ERROR: |check failed|runtime error|SUMMARY' "$log" | sort | uniq -c | head -20 || true
    fi
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
