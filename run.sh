#!/usr/bin/env bash
# Sets up what is missing, builds incrementally and runs vorn with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup"
# A build that is still going after a moment (minutes on the first run) says so, so that it does not look hung;
# an up-to-date binary starts without a word.
"$root/scripts/build" --target vorn >/dev/null &
build=$!
sleep 1 &
moment=$!
status=0
wait -n -p first "$build" "$moment" || status=$?
if [ "$first" = "$moment" ]; then
  echo "building vorn…" >&2
  status=0
  wait "$build" || status=$?
else
  kill "$moment" 2>/dev/null || true
  wait "$moment" 2>/dev/null || true
fi
[ "$status" -eq 0 ] || exit "$status"
exec "$root/build/vorn" "$@"
