#!/usr/bin/env bash
# Installs headless Chromium from Debian's packages for the test that renders the HTML load
# report in a real browser. Kept apart from setup.sh so that the usual setup stays small and
# fast; the browser test calls it. Gives up with a clear message instead of hanging.
set -euo pipefail

package=chromium-headless-shell
command -v "$package" >/dev/null 2>&1 && exit 0

# Each apt-get step gets this many seconds; a mirror that does not answer fails the setup.
limit=600

as_root() {
  if [ "$(id -u)" -eq 0 ]; then timeout "$limit" "$@"; else timeout "$limit" sudo -n "$@"; fi
}

echo "setup-browser: installing $package"
if ! as_root apt-get update -qq </dev/null ||
   ! DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq "$package" </dev/null >/dev/null; then
  echo "setup-browser: could not install $package from Debian's packages (no network, no root, or" \
       "no answer within $limit s); the browser test cannot run" >&2
  exit 1
fi
command -v "$package" >/dev/null 2>&1 || {
  echo "setup-browser: $package was installed but is not on PATH" >&2
  exit 1
}
