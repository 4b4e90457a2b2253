#!/usr/bin/env bash
# Gets this machine ready to build and test the project: the Debian build and test packages, and a
# raylib (5.0 or newer) that CMake's find_package can see. A packaged raylib is used as it is.
# Debian 12 has none, so GLFW 3.4 and raylib are built as static libraries from Debian's source
# packages of later suites into the ignored folder .deps/, fetched through a private apt
# configuration kept there, so the machine's own apt sources are never changed.
# make calls this before every build: when all is in place it prints nothing and returns at once.
# Everything it says goes to standard error.
set -euo pipefail

# ---------------------------------------------------------------------------------------------
# Settings

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="$root/.deps"
apt_dir="$prefix/apt"
system_stamp="$prefix/system-raylib"   # holds the config directory of a packaged raylib

glfw_suite=trixie                      # the first suite with GLFW 3.4, which raylib 6 requires
raylib_suite=sid
raylib_min=5.0

packages=(
  g++ clang libclang-rt-14-dev cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev libxcursor-dev libxi-dev libxinerama-dev libxrandr-dev
  libglvnd-dev libgl-dev libgl1-mesa-dri libglx-mesa0
  xvfb xauth xdotool imagemagick util-linux xz-utils
)

# ---------------------------------------------------------------------------------------------
# Helpers

say() { printf 'deps.sh: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

# version_at_least HAVE WANT: true when version HAVE >= WANT.
version_at_least() { printf '%s\n%s\n' "$2" "$1" | sort -V -C; }

# config_version FILE: the PACKAGE_VERSION set in a CMake package version file, or nothing.
config_version() {
  [[ -f "$1" ]] || return 0
  sed -n 's/^ *set *( *PACKAGE_VERSION *"\{0,1\}\([0-9][0-9.]*\).*/\1/p' "$1" | head -n1
}

glfw_version_file="$prefix/lib/cmake/glfw3/glfw3ConfigVersion.cmake"
raylib_version_file="$prefix/lib/cmake/raylib/raylib-config-version.cmake"

# local_build_ok: .deps holds GLFW 3.4.x and raylib >= 5.0, both static.
local_build_ok() {
  local glfw raylib
  glfw="$(config_version "$glfw_version_file")"
  raylib="$(config_version "$raylib_version_file")"
  [[ "$glfw" == 3.4 || "$glfw" == 3.4.* ]] && [[ -n "$raylib" ]] &&
    version_at_least "$raylib" "$raylib_min" &&
    [[ -f "$prefix/lib/libglfw3.a" && -f "$prefix/lib/libraylib.a" ]]
}

# system_raylib_ok: an earlier run found a packaged raylib, and it is still there.
system_raylib_ok() {
  [[ -f "$system_stamp" ]] || return 1
  local dir version file
  dir="$(<"$system_stamp")"
  for file in "$dir/raylib-config-version.cmake" "$dir/raylibConfigVersion.cmake"; do
    version="$(config_version "$file")"
    [[ -n "$version" ]] && version_at_least "$version" "$raylib_min" && return 0
  done
  return 1
}

# probe_system_raylib: asks CMake for a raylib >= 5.0 outside .deps; records where it is.
probe_system_raylib() {
  command -v cmake >/dev/null || return 1
  local probe
  probe="$(mktemp -d)"
  cat >"$probe/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.16)
project(probe LANGUAGES C)
find_package(raylib $raylib_min QUIET)
if(NOT raylib_FOUND)
  message(FATAL_ERROR "no raylib")
endif()
file(WRITE "\${CMAKE_BINARY_DIR}/raylib_dir" "\${raylib_DIR}")
EOF
  if cmake -S "$probe" -B "$probe/build" >/dev/null 2>&1; then
    mkdir -p "$prefix"
    cp "$probe/build/raylib_dir" "$system_stamp"
    rm -rf "$probe"
    return 0
  fi
  rm -rf "$probe"
  return 1
}

# ---------------------------------------------------------------------------------------------
# Debian packages

missing_packages() {
  local installed
  # dpkg-query fails when any of them is unknown, which is the case looked for here.
  installed="$({ dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null ||
                 true; } | awk '$2 == "ii" { print $1 }')"
  local p
  for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || printf '%s\n' "$p"
  done
}

# as_root: runs a command as root, through sudo for an ordinary user.
as_root() {
  if [[ "$(id -u)" -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    die "run as root (or install sudo) to install the missing packages"
  fi
}

apt_install() {
  say "installing: $*"
  as_root apt-get -q update >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends "$@" >&2
}

install_packages() {
  local list missing
  list="$(missing_packages)"
  read -r -a missing <<<"${list//$'\n'/ }"
  if ((${#missing[@]})); then apt_install "${missing[@]}"; fi
}

# packaged_raylib_candidate: the version of libraylib-dev the machine's apt offers, or nothing.
packaged_raylib_candidate() {
  apt-cache policy libraylib-dev 2>/dev/null | awk '/Candidate:/ && $2 != "(none)" { print $2 }'
}

# ---------------------------------------------------------------------------------------------
# The private apt configuration for source packages

# archive_line: "URI KEYRING" of the Debian archive from the machine's own apt sources.
archive_line() {
  local file=/etc/apt/sources.list.d/debian.sources found=""
  if [[ -f "$file" ]]; then
    # One stanza at a time (blank lines separate them); skip the security archive.
    found="$(awk 'BEGIN { RS = ""; FS = "\n" }
         {
           uri = ""; key = ""
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^[Uu][Rr][Ii][Ss]:/) { split($i, f, /[ \t]+/); uri = f[2] }
             if ($i ~ /^[Ss]igned-[Bb]y:[ \t]*\//) { split($i, f, /[ \t]+/); key = f[2] }
           }
           if (uri != "" && uri !~ /security/) { print uri, key; exit }
         }' "$file")"
  fi
  if [[ -n "$found" ]]; then
    printf '%s\n' "$found"
    return 0
  fi
  file=/etc/apt/sources.list
  if [[ -f "$file" ]]; then
    awk '$1 == "deb" || $1 == "deb-src" {
           key = ""
           if ($2 ~ /^\[/) {
             for (i = 2; i <= NF; i++) {
               if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
               if ($i ~ /\]$/) break
             }
             i++
           } else {
             i = 2
           }
           if ($i !~ /security/) { print $i, key; exit }
         }' "$file"
  fi
}

apt_private() {
  apt-get -q \
    -o Dir::Etc::sourcelist="$apt_dir/sources.list" \
    -o Dir::Etc::sourceparts=/nonexistent \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

write_private_sources() {
  local uri key
  read -r uri key < <(archive_line) || true
  [[ -n "${uri:-}" ]] || die "no Debian archive address found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
  if [[ -z "${key:-}" && -f /usr/share/keyrings/debian-archive-keyring.gpg ]]; then
    key=/usr/share/keyrings/debian-archive-keyring.gpg
  fi
  local options=""
  [[ -n "${key:-}" ]] && options="[signed-by=$key] "
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/src"
  printf 'deb-src %s%s %s main\n' "$options" "$uri" "$glfw_suite" "$options" "$uri" "$raylib_suite" \
    >"$apt_dir/sources.list"
}

# fetch_sources: the .orig tarballs of glfw3 (trixie) and raylib (sid) into .deps/apt/src,
# reusing what an earlier run downloaded.
fetch_sources() {
  write_private_sources
  local have_all=1 name
  for name in glfw3 raylib; do
    compgen -G "$apt_dir/src/${name}_*.orig.tar.*" >/dev/null || have_all=0
  done
  ((have_all)) && return 0
  say "fetching the source packages glfw3/$glfw_suite and raylib/$raylib_suite"
  apt_private update >&2
  # apt downloads as its own unprivileged user when it can write there.
  if [[ "$(id -u)" -eq 0 ]] && id _apt >/dev/null 2>&1; then chown _apt "$apt_dir/src"; fi
  (cd "$apt_dir/src" &&
     apt_private source --download-only --only-source "glfw3/$glfw_suite" "raylib/$raylib_suite" >&2)
}

# ---------------------------------------------------------------------------------------------
# Building GLFW and raylib

# unpack NAME: unpacks NAME's .orig tarball into .deps/src/NAME and prints that directory.
unpack() {
  local name="$1" tarball top
  tarball="$(compgen -G "$apt_dir/src/${name}_*.orig.tar.*" | sort -V | tail -n1)"
  [[ -n "$tarball" ]] || die "no source tarball for $name in $apt_dir/src"
  rm -rf "$prefix/src/$name"
  mkdir -p "$prefix/src/$name"
  tar -xf "$tarball" -C "$prefix/src/$name"
  top="$(find "$prefix/src/$name" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  [[ -f "$top/CMakeLists.txt" ]] || die "$tarball holds no CMake project"
  printf '%s\n' "$top"
}

# cmake_build NAME SOURCE FLAGS...: configure, build and install into .deps, output in a log.
cmake_build() {
  local name="$1" source="$2"
  shift 2
  local build="$prefix/build/$name" log="$prefix/build/$name.log"
  rm -rf "$build"
  mkdir -p "$build"
  say "building $name (log: ${log#"$root"/})"
  if ! { cmake -S "$source" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" \
           -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="$prefix" "$@" &&
         cmake --build "$build" -j"$(nproc)" &&
         cmake --install "$build"; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "building $name failed; the whole log is in $log"
  fi
}

build_local() {
  fetch_sources
  local glfw_src raylib_src
  glfw_src="$(unpack glfw3)"
  cmake_build glfw "$glfw_src" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON -DGLFW_BUILD_EXAMPLES=OFF \
    -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  local glfw
  glfw="$(config_version "$glfw_version_file")"
  [[ "$glfw" == 3.4 || "$glfw" == 3.4.* ]] ||
    die "expected GLFW 3.4.x from $glfw_suite, got '${glfw:-nothing}'"

  raylib_src="$(unpack raylib)"
  cmake_build raylib "$raylib_src" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DPLATFORM=Desktop -DUSE_EXTERNAL_GLFW=ON -DOpenGL_GL_PREFERENCE=GLVND \
    -DBUILD_EXAMPLES=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  local raylib
  raylib="$(config_version "$raylib_version_file")"
  [[ -n "$raylib" ]] && version_at_least "$raylib" "$raylib_min" ||
    die "expected raylib >= $raylib_min from $raylib_suite, got '${raylib:-nothing}'"

  rm -rf "$prefix/build" "$prefix/src"
  say "GLFW $glfw and raylib $raylib are in ${prefix#"$root"/}/"
}

# ---------------------------------------------------------------------------------------------
# Main

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  system_raylib_ok || probe_system_raylib && exit 0
  die "no apt-get here: install a C++20 compiler, clang, cmake, make, pkg-config, googletest, Google Benchmark, raylib >= $raylib_min with its X11/OpenGL development files, xvfb, xauth, xdotool and ImageMagick, then run this again"
fi

if [[ -z "$(missing_packages)" ]] && { local_build_ok || system_raylib_ok; }; then exit 0; fi

# Two runs started at once (make in two terminals) take turns at installing and building.
mkdir -p "$prefix"
exec 9>"$prefix/lock"
flock 9

install_packages
if local_build_ok || system_raylib_ok; then exit 0; fi
rm -f "$system_stamp"
if probe_system_raylib; then exit 0; fi

candidate="$(packaged_raylib_candidate)"
if [[ -n "$candidate" ]] && dpkg --compare-versions "$candidate" ge "$raylib_min"; then
  apt_install libraylib-dev
  probe_system_raylib && exit 0
fi

build_local
