# Sourced by the README's commands: makes sure the Debian packages they need are installed.
# usage: quince_need_packages pkg...
quince_need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null ||
      { echo "apt-get failed" >&2; return 1; }
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

QUINCE_BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libsdl2-net-dev)
QUINCE_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xdotool x11-xkb-utils imagemagick
                      python3 python3-pytest python3-pil iproute2 x11-utils x11-xserver-utils
                      openbox wmctrl)

quince_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
