# shellcheck shell=bash
# Sourced by the tools and the benchmark: installs the Debian packages a
# script needs when they are missing, as root or through sudo, without asking
# (no terminal in CI). apt's output goes to standard error, so that a script
# whose standard output is its result keeps it clean; a script that is quiet
# on success runs these through its own log.

# apt-get ARGUMENTS... after an update of the package lists; the status is
# apt-get's first failure. Another install (unattended upgrades, a second
# tool) may hold the package lock: apt waits for it up to ten minutes.
apt_get_install() {
  local sudo="" lock=(-o DPkg::Lock::Timeout=600)
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get "${lock[@]}" update >&2 || return
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" "$@" -y --no-install-recommends >&2
}

# Those of PACKAGES... that dpkg does not know as installed, on one line.
missing_packages() {
  local package missing=()
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  echo "${missing[*]}"
}

# Installs those of PACKAGES... that dpkg does not know as installed; nothing
# when all are there.
install_missing_packages() {
  local missing
  read -ra missing <<<"$(missing_packages "$@")"
  ((${#missing[@]})) || return 0
  echo "$(basename "$0"): installing ${missing[*]}" >&2
  apt_get_install install "${missing[@]}"
}

# The same with apt's output in LOG, shown only when the install fails.
install_missing_packages_quietly() {
  local log=$1 missing status=0
  shift
  read -ra missing <<<"$(missing_packages "$@")"
  ((${#missing[@]})) || return 0
  echo "$(basename "$0"): installing ${missing[*]}" >&2
  apt_get_install install "${missing[@]}" >"$log" 2>&1 || status=$?
  ((status == 0)) && return
  cat "$log" >&2
  echo "$(basename "$0"): installing ${missing[*]} failed with status $status (log: $log)" >&2
  return "$status"
}
