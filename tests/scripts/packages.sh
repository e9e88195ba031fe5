#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package step of ./play and ./test as a new machine meets it: packages
# that dpkg has never heard of, and apt-get and sudo replaced by recorders on
# PATH. The step must install exactly the missing packages, through sudo when
# it is not root; and a step of ./play or ./test that fails must say which
# command failed, with its status, and end the script with a status that is
# not 0.
# Usage: packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
command -v dpkg-query >/dev/null || { echo "dpkg-query is missing: not a Debian system"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The recorders write one line per call to $RECORD. sudo clears the
# environment as the real one does, so that a setting the step needs has to
# survive it on the command line.
bin=$tmp/bin
mkdir "$bin"
cat > "$bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >> "$RECORD"
[ "$1" = install ] && exit "${APT_INSTALL_STATUS:-0}"
exit 0
EOF
cat > "$bin/sudo" <<'EOF'
#!/bin/sh
echo "sudo $*" >> "$RECORD"
exec env -i PATH="$PATH" RECORD="$RECORD" APT_INSTALL_STATUS="${APT_INSTALL_STATUS:-0}" "$@"
EOF
# id -u answers FAKE_UID; everything else goes to the real id.
real_id=$(command -v id)
cat > "$bin/id" <<EOF
#!/bin/sh
[ "\$1" = -u ] && [ -n "\${FAKE_UID:-}" ] && { echo "\$FAKE_UID"; exit 0; }
exec "$real_id" "\$@"
EOF
# dpkg-query as on a machine where the packages in HIDDEN were never
# installed: it names them as unknown and exits 1, as dpkg-query does.
real_query=$(command -v dpkg-query)
cat > "$bin/dpkg-query" <<EOF
#!/bin/bash
known=() status=0
for arg in "\$@"; do
    if [[ " \${HIDDEN:-} " == *" \$arg "* ]]; then
        echo "dpkg-query: no packages found matching \$arg" >&2
        status=1
    else
        known+=("\$arg")
    fi
done
"$real_query" "\${known[@]}" || status=\$?
exit \$status
EOF
# A build that fails at its first step.
cat > "$bin/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >> "$RECORD"
exit 3
EOF
chmod +x "$bin"/*
export RECORD=$tmp/record
unset DEBIAN_FRONTEND
unknown=runkelvo-no-such-package

# run_step NAME EXPECTED_STATUS UID PACKAGE...: the package step alone.
run_step() {
    local name=$1 expected=$2 uid=$3 status=0
    shift 3
    : > "$RECORD"
    FAKE_UID=$uid PATH="$bin:$PATH" bash -c 'set -euo pipefail; . "$0"; ensure_packages "$@"' \
        "$source_dir/scripts/deps.sh" "$@" > "$tmp/out" 2>&1 || status=$?
    echo "== $name: status $status"
    sed 's/^/   /' "$RECORD"
    [ "$status" = "$expected" ] || { cat "$tmp/out"; fail "$name: status $status, expected $expected"; }
}
expect_record() {
    diff -u <([ $# -eq 0 ] || printf '%s\n' "$@") "$RECORD" || fail "the calls differ from what was expected"
}

run_step "root, one package unknown to dpkg" 0 0 dpkg "$unknown" bash
expect_record "apt-get update (DEBIAN_FRONTEND=)" \
    "apt-get install -y --no-install-recommends $unknown (DEBIAN_FRONTEND=noninteractive)"

run_step "not root, two unknown" 0 1000 "$unknown" dpkg "$unknown-2"
expect_record "sudo apt-get update" "apt-get update (DEBIAN_FRONTEND=)" \
    "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $unknown $unknown-2" \
    "apt-get install -y --no-install-recommends $unknown $unknown-2 (DEBIAN_FRONTEND=noninteractive)"

run_step "everything installed" 0 0 dpkg bash
expect_record

APT_INSTALL_STATUS=100 run_step "the install fails" 100 0 "$unknown"
grep -q "status 100.*apt-get.*install" "$tmp/out" || { cat "$tmp/out"; fail "the failed install is not named"; }

# The scripts themselves, on a machine where dpkg knows none of two of their
# packages. (Only where every other package they ask for is installed, so
# that exactly which ones are missing is known.)
mapfile -t wanted < <(bash -c '. "$0"; printf "%s\n" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"' \
                       "$source_dir/scripts/deps.sh")
for pkg in "${wanted[@]}"; do
    [ "$("$real_query" -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null | cut -c2)" = i ] \
        || { echo "$pkg is not installed: the scripts would install it too"; exit 77; }
done
for script in play test; do
    : > "$RECORD"
    status=0
    HIDDEN="qt6-base-dev xvfb" FAKE_UID=0 PATH="$bin:$PATH" "$source_dir/$script" > "$tmp/out" 2>&1 || status=$?
    echo "== ./$script with qt6-base-dev and xvfb unknown to dpkg and a build that fails: status $status"
    sed 's/^/   /' "$RECORD"
    if [ "$script" = play ]; then missing=qt6-base-dev; else missing="qt6-base-dev xvfb"; fi
    head -2 "$RECORD" | diff -u <(printf '%s\n' "apt-get update (DEBIAN_FRONTEND=)" \
        "apt-get install -y --no-install-recommends $missing (DEBIAN_FRONTEND=noninteractive)") - \
        || fail "./$script did not install exactly the missing packages"
    sed -n 3p "$RECORD" | grep -q "^cmake -S \. -B build" || fail "./$script did not go on to configure the build"
    [ "$status" != 0 ] || fail "./$script ended with status 0 after a failed step"
    grep -q "status 3.*cmake -S" "$tmp/out" || { cat "$tmp/out"; fail "./$script did not say which step failed"; }
done
echo "PASS"
