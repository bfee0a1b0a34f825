#!/usr/bin/env bash
# Installs the Debian packages of the sets named, `install-deps.sh game test`: each make target
# names the sets it needs (Makefile), README.md says what each is for. Safe to run again: apt-get
# skips what is already there.
set -euo pipefail

# One set a line.
declare -A sets=(
  [game]="build-essential cmake pkg-config libsdl2-dev libx11-dev libxext-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev fonts-dejavu-core"
  [test]="googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth xdotool x11-apps clang libclang-rt-14-dev clang-format strace"
  [server]="libcpp-httplib-dev libpqxx-dev libicu-dev libssl-dev postgresql wrk"
  [web]="emscripten dpkg-dev tcl libharfbuzz-bin chromium npm"
)

usage="usage: install-deps.sh SET... (the sets: $(printf '%s\n' "${!sets[@]}" | sort | tr '\n' ' ' | sed 's/ $//'))"
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
packages=()
for set in "$@"; do
  [ -n "${sets[$set]+x}" ] || { echo "install-deps.sh: no set named '$set'; $usage" >&2; exit 2; }
  read -ra listed <<<"${sets[$set]}"
  packages+=("${listed[@]}")
done

# The web build compiles its C libraries from Debian's source packages (scripts/web-build.sh).
deb_src=/etc/apt/sources.list.d/poker-deb-src.sources
needs_src=false
[[ " $* " == *" web "* ]] && [ ! -f "$deb_src" ] && needs_src=true

missing=()
for p in "${packages[@]}"; do
  # A Node.js installed otherwise may bring its own npm, which Debian's would conflict with.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && ! $needs_src && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: ${#missing[@]} packages are missing and only root can install them: run it as root, or install sudo." >&2
    exit 1
  fi
  sudo="sudo"
fi
if $needs_src; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee "$deb_src" >/dev/null
fi
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
