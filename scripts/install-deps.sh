#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Safe to run again:
# apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool x11-apps
  clang libclang-rt-14-dev
  strace
  libpqxx-dev libicu-dev libssl-dev postgresql wrk
  emscripten dpkg-dev tcl libharfbuzz-bin chromium
)

# The web build compiles its C libraries from Debian's source packages (scripts/web-build.sh).
deb_src=/etc/apt/sources.list.d/poker-deb-src.sources

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The browser test's client comes from npm; a Node.js installed otherwise may bring its own npm.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && [ -f "$deb_src" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: ${#missing[@]} packages are missing and only root can install them: run it as root, or install sudo." >&2
    exit 1
  fi
  sudo="sudo"
fi
if [ ! -f "$deb_src" ]; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee "$deb_src" >/dev/null
fi
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
