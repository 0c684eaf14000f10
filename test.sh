#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/setup"
"$root/scripts/test-tools"
"$root/scripts/build"
cd "$root/build"
# Many entries mostly wait (held answers, timers, a terminal's redraws): two more than the processors keep them busy
# while those wait.
ctest --output-on-failure -j "$(( $(nproc) + 2 ))" "$@"
