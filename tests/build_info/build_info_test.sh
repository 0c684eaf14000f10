#!/bin/sh
# The header the build writes from git: a checkout of its own names its commit and the commit's time in UTC, and is
# not rewritten while they stay; a tree with no history, and a folder inside another project's checkout, name none.
# $1: cmake; $2: the script the build runs.
set -eu
cmake="$1"
script="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
write() { "$cmake" -DSOURCE_DIR="$1" -DOUTPUT="$2" -P "$script"; }

mkdir "$tmp/plain"
write "$tmp/plain" "$tmp/plain.h"
grep -qx '#define VORN_COMMIT ""' "$tmp/plain.h" || fail "a tree with no history: $(cat "$tmp/plain.h")"
grep -qx '#define VORN_COMMIT_TIME ""' "$tmp/plain.h" || fail "a tree with no history: $(cat "$tmp/plain.h")"

command -v git >/dev/null || { echo "no git: the checkout cases skipped"; exit 0; }
mkdir -p "$tmp/repo/inner"
git -C "$tmp/repo" init -q
echo x >"$tmp/repo/file"
git -C "$tmp/repo" add file
GIT_COMMITTER_DATE="2026-01-02T05:04:05+02:00" GIT_AUTHOR_DATE="2026-01-02T05:04:05+02:00" \
  git -C "$tmp/repo" -c user.name=t -c user.email=t@example.test commit -q -m one
commit=$(git -C "$tmp/repo" rev-parse --short=7 HEAD)
write "$tmp/repo" "$tmp/repo.h"
grep -qx "#define VORN_COMMIT \"$commit\"" "$tmp/repo.h" || fail "the commit: $(cat "$tmp/repo.h")"
grep -qx '#define VORN_COMMIT_TIME "2026-01-02T03:04:05Z"' "$tmp/repo.h" || fail "the time: $(cat "$tmp/repo.h")"
touch -d "2000-01-01" "$tmp/repo.h"
write "$tmp/repo" "$tmp/repo.h"
[ "$(find "$tmp/repo.h" -newermt 2000-01-02)" = "" ] || fail "an unchanged commit rewrote the header"
write "$tmp/repo/inner" "$tmp/inner.h"
grep -qx '#define VORN_COMMIT ""' "$tmp/inner.h" || fail "a folder inside a checkout: $(cat "$tmp/inner.h")"
echo ok
