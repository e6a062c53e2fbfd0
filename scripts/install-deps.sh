#!/usr/bin/env bash
# Installs every Debian and npm dependency of the build and the tests on a
# fresh Debian 12 machine. Safe to run again: it skips what is there, the
# Debian packages already installed and node_modules installed from the
# current package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

debian_packages=(
  build-essential cmake pkg-config ninja-build
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  nlohmann-json3-dev libpcre2-dev libssl-dev uuid-dev libzip-dev zlib1g-dev
  libgtest-dev libgmock-dev libx11-dev libxtst-dev
  # Tests run the command runner with openat2 refused by a system call filter.
  libseccomp-dev
  xvfb xauth webkit2gtk-driver gstreamer1.0-plugins-good gstreamer1.0-libav
  libgl1-mesa-dri
  unzip zip curl xclip
  # The page's symbols beyond ASCII ("⌗", "▶", "✎", "⠿" ...): Symbola; the
  # full-width "＋": Droid Sans Fallback. DejaVu alone draws neither "⌗" nor "＋".
  fonts-symbola fonts-droid-fallback
  # An exported presentation is opened offline in Debian's Chromium.
  chromium
)

missing=()
for p in "${debian_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js may come from another packaging that already ships npm.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update
  sudo_if_needed apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm ci deletes node_modules and installs it all again, so it runs only
# when node_modules was not installed from this very lock. The stamp is
# written after a complete install: a changed lock, a removed node_modules
# or an interrupted install all install again.
lock_stamp=node_modules/.pelorin-lock-sha256
if [ -f package-lock.json ]; then
  lock_sha256=$(sha256sum package-lock.json | cut -d ' ' -f 1)
  if [ "$(cat "$lock_stamp" 2>/dev/null)" != "$lock_sha256" ]; then
    npm ci --no-audit --no-fund
    printf '%s\n' "$lock_sha256" >"$lock_stamp"
  fi
fi
