#!/bin/sh
# The README describes the repository from inside it: every path it names in back quotes lies in the repository
# and exists (patterns with <...>, * or ... stand for many paths and are left alone).
# Usage: readme_paths.sh REPOSITORY_ROOT
set -u
root=${1:?usage: readme_paths.sh REPOSITORY_ROOT}
status=0
for p in $(grep -o '`[^` ]*`' "$root/README.md" | tr -d '`' | sort -u); do
  case "$p" in
    ../* | */../* | /*) echo "README.md names $p, outside the repository"; status=1; continue ;;
    *'<'* | *'*'* | *...*) continue ;;
    src/* | tests/* | scripts/* | bench/* | .ci/*) ;;
    *) continue ;;
  esac
  [ -e "$root/${p%/}" ] || { echo "README.md names $p, which does not exist"; status=1; }
done
[ $status -eq 0 ] && echo ok
exit $status
