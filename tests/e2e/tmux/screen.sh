# Helpers of the tmux scripts, sourced after they define pane (prints the screen) and fail (reports, exits).

# Waits until the screen shows the fixed text, up to about ten seconds.
wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    if pane | grep -F -q -- "$1"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  fail "timed out waiting for: $1"
}
# Waits until the command "$2 …" succeeds, up to about ten seconds; fails with the message $1 otherwise.
wait_until() {
  message=$1
  shift
  i=0
  while [ $i -lt 100 ]; do
    "$@" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "$message"
}
