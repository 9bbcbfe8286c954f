#!/usr/bin/env bash
# Shared by play and test: installs the Debian packages the build needs, then configures and builds.
set -euo pipefail

PACKAGES=(cmake g++ make pkg-config libsqlite3-dev nlohmann-json3-dev libtinyxml2-dev
          libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev libjpeg-dev
          libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
          libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless xvfb xauth tzdata
          libcairo2-dev libpango1.0-dev fonts-motoya-l-maruberi sox lame x11-apps imagemagick xdotool
          gnuplot-nox time)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Installs the named packages (NAME or NAME:ARCH) that are not installed yet. Waits for dpkg's
# lock when another install is running.
install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
            "${missing[@]}"
    fi
}

install_missing() {
    install_packages "${PACKAGES[@]}"
}

build() {
    local type=$1
    local dir=${BUILD_DIR:-build}
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null
    cmake --build "$dir" -j"${BUZZKIN_JOBS:-$(nproc)}"
}
