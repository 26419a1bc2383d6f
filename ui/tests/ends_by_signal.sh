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
# In English whatever the machine's locale, as the line below expects.
LANGUAGE=en LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen "$1" 2>"$err" &
pid=$!
# Every wait below has a deadline, far inside the test's time-out, so that a
# window that hangs fails the test with a message.
deadline=45
# Waits until the program catches SIGTERM (bit 14 of SigCgt).
start=$(date +%s)
while :; do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || mask=
  state=$(awk '/^State:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || state=
  # A window that ended stays a zombie until it is waited for.
  if [ -z "$mask" ] || [ "$state" = Z ]; then
    echo "the window ended before it was signalled"
    cat "$err"
    exit 1
  fi
  if [ $(( (0x$mask >> 14) & 1 )) -eq 1 ]; then break; fi
  if [ $(( $(date +%s) - start )) -ge "$deadline" ]; then
    kill -KILL "$pid"
    echo "the window did not catch SIGTERM within $deadline s"
    cat "$err"
    exit 1
  fi
  sleep 0.05
done
kill -TERM "$pid"
# A watchdog kills the window when it does not end in time; its status 137
# then tells that apart from an end by SIGTERM.
# Its output goes nowhere: the test driver waits for every holder of it.
(
  sleep "$deadline" &
  sleeper=$!
  trap 'kill "$sleeper"; exit 0' TERM
  wait "$sleeper" && kill -KILL "$pid"
) >/dev/null 2>&1 &
watchdog=$!
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
wait "$watchdog" 2>/dev/null
if [ "$status" -eq 137 ]; then
  echo "the window did not end within $deadline s of SIGTERM"
  cat "$err"
  exit 1
fi
if [ "$status" -ne 143 ]; then echo "status $status, not 143"; cat "$err"; exit 1; fi
if ! grep -q "interrupted by SIGTERM" "$err"; then echo "no line on standard error:"; cat "$err"; exit 1; fi
echo "ended by SIGTERM with status 143"
