#!/usr/bin/env bash
# Sourced by the Windows scripts: installs the Debian packages they need, only those missing.
peilomat_windows_packages() {
    local packages=(build-essential cmake ninja-build perl ccache dpkg-dev qt6-base-dev
                    qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6help6
                    g++-mingw-w64-x86-64-posix libwine-dev fp-utils nsis zip wine64 xvfb xauth
                    xdotool imagemagick fonts-dejavu-core)
    local missing=() p sudo=""
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if ((${#missing[@]})); then
        echo "Installiere fehlende Pakete: ${missing[*]}"
        if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
    fi
}
