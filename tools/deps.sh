#!/usr/bin/env bash
# Installs what one purpose needs and this machine lacks. make calls it before every build; when all
# is in place it prints nothing and returns at once.
#
# raylib (5.0 or newer) is the installed one if there is one, else the distribution's package.
# Debian 12 and 13 have none, so there it is built, with GLFW, from the source packages of other
# Debian suites into .deps/. A private apt configuration fetches those; the machine's own is never
# changed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$root/.deps
work=$prefix/work

play=(g++ cmake make libx11-dev libgl1 libgl1-mesa-dri)
to_build_raylib=(libgl-dev libxcursor-dev libxext-dev libxi-dev libxinerama-dev libxrandr-dev)

die() { echo "$*" >&2; exit 1; }
stage() { bash "$root/tools/stage.sh" "$@"; }

purpose=${1:-play}
case $purpose in
    play) packages=("${play[@]}") ;;
    test) packages=("${play[@]}" libgtest-dev clang libclang-rt-dev xvfb xdotool imagemagick) ;;
    bench) packages=("${play[@]}" xvfb xauth) ;;
    format) packages=(clang-format) ;;
    *) die "Usage: $0 [play|test|bench|format]" ;;
esac

# Looks where cmake/raylib.cmake does, but without CMake, which may not be installed yet.
have_raylib() {
    local prefixes dir
    IFS=: read -r -a prefixes <<<"${CMAKE_PREFIX_PATH:-}"
    for dir in "${prefixes[@]}" "$prefix" /usr/local /usr; do
        grep -qsE 'RAYLIB_VERSION_MAJOR +([5-9]|[1-9][0-9])' "$dir/include/raylib.h" && return 0
    done
    return 1
}

lacks_raylib() { [[ $purpose != format ]] && ! have_raylib; }

apt_offers_raylib() {
    local version
    version=$(apt-cache show --no-all-versions libraylib-dev 2>/dev/null | sed -n 's/^Version: //p')
    dpkg --compare-versions "$version" ge 5.0
}

# The address of Debian's own archive among the machine's sources, or nothing.
debian_archive() {
    apt-get indextargets --format '$(REPO_URI)' 'Origin: Debian' 'Label: Debian' |
        awk '!/^cdrom:/ && !found++'
}

missing_packages() {
    local package
    for package in "${packages[@]}"; do
        [[ $(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null) == *[ih]i\ * ]] ||
            echo "$package"
    done
}

# apt_as_root TITLE ARGUMENT...
apt_as_root() {
    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || die "Packages are missing: run this as root, or install sudo."
        sudo=(sudo)
    fi
    stage "$1" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qy "${@:2}"
}

# One broken source must not stop us: the installation fails if that is the one it needs.
update_lists_once() {
    [[ -v lists_updated ]] || apt_as_root "Updating the package lists" update || true
    lists_updated=1
}

# fetch_source PACKAGE SUITE: unpacks its sources, signatures checked, into $work/PACKAGE/src.
fetch_source() {
    local dir=$work/$1 keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    local apt=(apt-get -q -o "Dir::Etc::sourcelist=$dir/sources.list" -o "Dir::Cache=$dir/cache"
        -o Dir::Etc::sourceparts=/nonexistent -o "Dir::State::Lists=$dir/lists")
    rm -rf "$dir"
    mkdir -p "$dir"/{lists/partial,cache,download,src}
    echo "deb-src [signed-by=$keyring] $archive $2 main" >"$dir/sources.list"
    ((EUID != 0)) || chown _apt "$dir/download"  # lets apt download as its own unprivileged user
    stage "Reading the source index of Debian $2" "${apt[@]}" --error-on=any update &&
        stage "Fetching $1 from Debian $2" env -C "$dir/download" \
            "${apt[@]}" source --download-only --only-source "$1" &&
        tar -xf "$dir"/download/*.orig.tar.?z -C "$dir/src" --strip-components=1 --no-same-owner
}

# build_source PACKAGE CMAKE_OPTION...: builds it as a static library and installs it into .deps/.
build_source() {
    local dir=$work/$1
    stage "Configuring $1" cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "${@:2}"
    stage "Building $1 into .deps/" cmake --build "$dir/build" -j"$(nproc)" --target install
}

no_raylib="Install raylib 5.0 or newer (www.raylib.com) under /usr/local,"
no_raylib+=" or name its prefix in CMAKE_PREFIX_PATH, then run this again."

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    ! lacks_raylib || die "$no_raylib The README lists what else is needed where there is no apt."
    exit 0
fi
if [[ -z $(missing_packages) ]] && ! lacks_raylib; then exit 0; fi

# Two runs started at once (make in two terminals) take turns.
mkdir -p "$prefix"
exec 9>"$prefix/lock"
flock 9

if lacks_raylib; then
    # A fresh Debian may have no lists yet to answer the two questions below.
    if grep -qsx 'ID=debian' /etc/os-release; then update_lists_once; fi
    if apt_offers_raylib; then
        packages+=(libraylib-dev)
    else
        archive=$(debian_archive)
        [[ -n $archive ]] || die "$no_raylib"
        packages+=("${to_build_raylib[@]}")
    fi
fi

mapfile -t missing < <(missing_packages)
if ((${#missing[@]})); then
    update_lists_once
    apt_as_root "Installing ${missing[*]} (this can take some minutes)" \
        install --no-install-recommends "${missing[@]}"
fi

if [[ -v archive ]]; then
    fetch_source glfw3 trixie  # the first release with GLFW 3.4, which raylib 6 requires
    # These two suites move, and an index may name files that are already gone.
    fetch_source raylib testing || fetch_source raylib unstable
    build_source glfw3 -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_EXAMPLES=OFF \
        -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
    build_source raylib -DUSE_EXTERNAL_GLFW=ON -DBUILD_EXAMPLES=OFF
    rm -rf "$work"
fi
