#!/usr/bin/env bash
# Starts the program under a virtual X server and expects its main window to
# reach the screen: the program prints the window's title and quits once the
# window is exposed (MORVANE_SMOKE_QUIT_MS bounds the wait).
set -euo pipefail
program=$1
for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
# The program keeps its settings under a directory of this run, never in the
# user's own.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
status=0
title=$(XDG_CONFIG_HOME=$config MORVANE_SMOKE_QUIT_MS=30000 QT_QPA_PLATFORM=xcb timeout 90 \
  xvfb-run -a "$program") || status=$?
if [ "$status" -ne 0 ] || [ "$title" != "Morvane" ]; then
  echo "expected the window \"Morvane\", got \"$title\" (exit status $status)"
  exit 1
fi
echo "window \"$title\" shown"
