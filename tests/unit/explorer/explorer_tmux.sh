#!/bin/sh
# The explorer on a real terminal: started inside a private tmux server, driven with keys and a mouse click,
# checked through the captured screen and what it hands back. Exits 77 (skipped) without tmux.
# Usage: explorer_tmux.sh UNIT_EXPLORER_BINARY [VORN_BINARY]
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }
bin=$1
vorn=${2:-}
work=$(mktemp -d)
sock="vorn-explorer-$$"
export LC_ALL=C.UTF-8
tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  cat "$work/screen" 2>/dev/null
  exit 1
}
capture() { tm capture-pane -p -t explorer >"$work/screen" 2>/dev/null; }
# Polls the screen until it shows (or, with "!", no longer shows) a text; about ten seconds at most.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    capture
    if [ "$1" = "!" ]; then
      grep -qF -- "$2" "$work/screen" || return 0
    else
      grep -qF -- "$1" "$work/screen" && return 0
    fi
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
wait_file() {
  i=0
  while [ $i -lt 100 ]; do
    [ -s "$1" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
# Starts a command in a fresh 120x40 session; its exit status lands in $work/rc.
start() {
  tm kill-server >/dev/null 2>&1
  rm -f "$work/rc" "$work/result"
  # A server that is still shutting down refuses a new session for a moment.
  n=0
  until tm new-session -d -s explorer -x 120 -y 40 "$1; echo \$? >$work/rc; sleep 60" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 20 ] || fail "tmux did not start"
    sleep 0.1
  done
}
keys() { tm send-keys -t explorer "$@"; }

hint="↑↓·enter·esc·/·q"
fixture="VORN_EXPLORER_RESULT=$work/result '$bin' --gtest_filter=RunOnTerminal.FixtureTree"

# Browse into a group and back, then search and choose a deep leaf.
start "$fixture"
wait_for "$hint" || fail "the explorer did not come up"
wait_for "> agents/" || fail "the first row is not highlighted"
grep -qF "v9.9.9" "$work/screen" || fail "no version in the header"
grep -qF "Commands:" "$work/screen" || fail "no detail pane"
keys j
wait_for "> auth/" || fail "down did not move the cursor"
keys Enter
wait_for "root > auth" || fail "enter did not open the group"
wait_for "> login" || fail "the group's first child is not highlighted"
grep -qF "← Back" "$work/screen" || fail "no back entry inside a group"
keys Escape
wait_for "!" "root > auth" || fail "esc did not go back"
wait_for "> auth/" || fail "going back did not highlight the group again"
# A left click (press and release) on the row of "status": 0-based screen row 6, 1-based in the SGR report.
tm send-keys -t explorer -l "$(printf '\033[<0;3;7M\033[<0;3;7m')"
wait_for "> status" || fail "a click did not highlight the row"
keys / v e r s i o n s
wait_for "/versions█" || fail "the search text is not in the status bar"
wait_for "agents > versions" || fail "the hit's breadcrumb is not shown"
keys Enter
wait_for "root > versions" || fail "enter on a group hit did not open it"
wait_for "$hint" || fail "search mode was not left"
keys Enter
wait_file "$work/rc" || fail "the explorer did not end after a choice"
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc") after a choice"
[ "$(cat "$work/result")" = "words: agents versions list" ] || fail "handed back: $(cat "$work/result")"

# Leaving without a choice hands back nothing and exits 0.
start "$fixture"
wait_for "$hint" || fail "the explorer did not come up"
keys j q
wait_file "$work/rc" || fail "q did not end the explorer"
[ "$(cat "$work/rc")" = 0 ] || fail "exit status $(cat "$work/rc") after quitting"
[ "$(cat "$work/result")" = "words:" ] || fail "quitting handed back: $(cat "$work/result")"

# The real binary: `vorn explore` comes up and q leaves it with status 0 and nothing printed.
if [ -n "$vorn" ]; then
  start "'$vorn' explore"
  wait_for "$hint" || fail "vorn explore did not show the explorer"
  grep -q '^> [a-z0-9-]*/' "$work/screen" || fail "vorn explore does not start on the first group"
  keys q
  wait_file "$work/rc" || fail "q did not end vorn explore"
  [ "$(cat "$work/rc")" = 0 ] || fail "vorn explore exit status $(cat "$work/rc") after quitting"
  capture
  ! grep -q '[^[:space:]]' "$work/screen" || fail "vorn explore printed something after quitting"
fi
echo "explorer tmux checks passed"
