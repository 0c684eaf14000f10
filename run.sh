#!/usr/bin/env bash
# Sets up what is missing, builds incrementally and runs vorn with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup"
"$root/scripts/build" --target vorn >/dev/null
exec "$root/build/vorn" "$@"
