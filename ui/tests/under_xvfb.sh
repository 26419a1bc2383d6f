#!/usr/bin/env bash
# Runs a Qt test of the window under a virtual X server with the xcb
# platform, as on a desktop. Skipped (status 77) where xvfb-run or xauth is
# missing (scripts/setup-debian installs them).
set -uo pipefail
for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: the run under X is skipped"
    exit 77
  fi
done
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
