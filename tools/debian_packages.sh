# shellcheck shell=bash
# Sourced by the tools and the benchmark: installs the Debian packages a
# script needs when they are missing, as root or through sudo, without asking
# (no terminal in CI). apt's output goes to standard error, so that a script
# whose standard output is its result keeps it clean; a script that is quiet
# on success runs these through its own log.

# apt-get ARGUMENTS... after an update of the package lists; the status is
# apt-get's first failure.
apt_get_install() {
  local sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update >&2 || return
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" -y --no-install-recommends >&2
}

# Installs those of PACKAGES... that dpkg does not know as installed; nothing
# when all are there.
install_missing_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "$(basename "$0"): installing ${missing[*]}" >&2
  apt_get_install install "${missing[@]}"
}
