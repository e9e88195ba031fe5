#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmark in build-bench (Release, RUNKELVO_BENCH=ON) and runs it.
# Arguments go to runkelvo-bench, for example: bench/run.sh --runs 31
# BENCH_BUILD_DIR overrides the build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
cd "$root"

# Besides what the player needs, the benchmark needs Xvfb to run and the Xlib
# headers for its X watcher.
bench_packages=(xvfb libx11-dev)
if [ -f scripts/deps.sh ]; then
    # shellcheck source=../scripts/deps.sh
    source scripts/deps.sh
    ensure_packages "${BUILD_PACKAGES[@]}" "${bench_packages[@]}"
else
    for pkg in g++ cmake qt6-base-dev "${bench_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "bench/run.sh: the Debian package $pkg is missing" >&2
            exit 1
        fi
    done
fi

# The benchmark builds only its own targets and the player; a failure to
# generate some other part of the tree is reported but does not stop it.
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRUNKELVO_BENCH=ON >"$build/configure.log" 2>&1; then
    echo "bench/run.sh: cmake reported errors (see $build/configure.log); building the benchmark anyway" >&2
fi
cmake --build "$build" --target runkelvo-bench -j"$(nproc)"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine widens the spread)" >&2
exec "$build/bench/runkelvo-bench" "$@"
