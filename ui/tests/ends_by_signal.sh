#!/bin/sh
# The window ends on SIGTERM with the usual status 143 and one line on
# standard error, through its own clean-up (not the default action).
# Usage: ends_by_signal.sh path/to/Morvane
set -u
err=$(mktemp)
# The program's settings go to a directory of the test's own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$err" "$XDG_CONFIG_HOME"' EXIT
QT_QPA_PLATFORM=offscreen "$1" 2>"$err" &
pid=$!
# Waits until the program catches SIGTERM (bit 14 of SigCgt).
while :; do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || mask=
  if [ -z "$mask" ]; then echo "the window ended before it was signalled"; cat "$err"; exit 1; fi
  if [ $(( (0x$mask >> 14) & 1 )) -eq 1 ]; then break; fi
  sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
status=$?
if [ "$status" -ne 143 ]; then echo "status $status, not 143"; cat "$err"; exit 1; fi
if ! grep -q "interrupted by SIGTERM" "$err"; then echo "no line on standard error:"; cat "$err"; exit 1; fi
echo "ended by SIGTERM with status 143"
