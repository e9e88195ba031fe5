# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, testing and playing need.
# Sourced by ./play and ./test; `ensure_packages PKG...` installs what is missing.

BUILD_PACKAGES=(g++ make cmake ninja-build pkgconf qt6-base-dev libgl-dev libminizip-dev libzip-dev fonts-liberation fonts-dejavu-core)
TEST_PACKAGES=(ccache strace xvfb xauth xdotool libx11-dev libxcb1-dev poppler-utils
               dpkg-dev binutils desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
               appstream lintian file man-db
               dbus-bin dbus-x11 at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi adwaita-qt6 x11-apps)

# A step that fails ends the script with its command, its status and where it
# stands, so that nobody is left with a bare exit status. (Only where the
# script would end: with `set +e` a failure is the script's own business.)
set -o errtrace
runkelvo_step_failed() {
    local status=$1 command=$2 line=$3 source=$4
    [[ $- == *e* ]] || return 0
    echo "$0: a step failed with status $status (${source#"$PWD"/} line $line): $command" >&2
}
trap 'runkelvo_step_failed $? "$BASH_COMMAND" "$LINENO" "${BASH_SOURCE[0]:-$0}"' ERR

# missing_packages PKG...: prints, one to a line, the packages that are not
# installed, those dpkg has never heard of included.
missing_packages() {
    local installed pkg
    # One query for all of them. dpkg-query exits 1 when it knows nothing of
    # some of them, which on a new machine is most: that is an answer, not a
    # failure. The second letter of the status is i for an installed package.
    installed=" $( { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null || true; } |
                  awk 'substr($1, 2, 1) == "i" { printf "%s ", $2 }')"
    for pkg in "$@"; do
        [[ "$installed" == *" $pkg "* ]] || echo "$pkg"
    done
}

ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root, then run this command again:" >&2
            echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    "${sudo[@]}" apt-get update
    # (sudo clears the environment: the setting goes on its command line.)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_build DIR [CMAKE-OPTION...]: configures DIR from this source
# folder. A new build folder uses Ninja, which starts the next step the moment
# one ends and, after a change, finds what to rebuild in a fraction of a
# second; a folder configured before keeps the generator it has.
configure_build() {
    local dir=$1
    shift
    local generator=()
    if command -v ninja >/dev/null && [ ! -f "$dir/CMakeCache.txt" ]; then
        generator=(-G Ninja)
    fi
    cmake -S . -B "$dir" "${generator[@]}" "$@"
}

# build_release [TARGET...]: configures build/ and builds the targets named,
# or everything.
build_release() {
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    configure_build build -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j"$(nproc)" "${targets[@]}"
}
