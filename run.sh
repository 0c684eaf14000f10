#!/usr/bin/env bash
# Sets up what is missing, builds incrementally and runs vorn with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup"
# A build with work to do (minutes on the first run) says so as it starts, so that it does not look hung; an
# up-to-date binary starts without a word, however long the check takes. The work shows in the build tool's own
# progress lines: any step but the check of the source folders is a build.
said=""
if [ ! -f "$root/build/build.ninja" ]; then
  echo "building vorn…" >&2
  said=1
fi
log="$(mktemp)"
set +e
"$root/scripts/build" --target vorn 2>&1 | while IFS= read -r line; do
  printf '%s\n' "$line" >>"$log"
  case "$line" in
    "["*"] Re-checking globbed directories"*) ;;
    "["*)
      if [ -z "$said" ]; then
        echo "building vorn…" >&2
        said=1
      fi
      ;;
  esac
done
status=${PIPESTATUS[0]}
set -e
# A failed build shows why.
[ "$status" -eq 0 ] || cat "$log" >&2
rm -f "$log"
[ "$status" -eq 0 ] || exit "$status"
exec "$root/build/vorn" "$@"
