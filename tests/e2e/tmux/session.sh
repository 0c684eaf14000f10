# The set-up the tmux scripts of a single session share, sourced once a script has set vorn (the binary), name (its socket's stem) and,
# for other than the plain screen, capture (more flags of capture-pane: -e for the attributes as SGR sequences).
# Skips the script (77) without tmux; gives it a fresh home, removed with the tmux server when the script ends. The
# session is called screen.
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed; skipped"; exit 77; }
# The TERM a command is given where the script tests no TERM of its own: xterm-256color unless VORN_TMUX_TERM names
# another, "unset" for none, so that the cases can be run on each kind of terminal.
case "${VORN_TMUX_TERM:-xterm-256color}" in
  unset) term_env= ;;
  *) term_env="TERM=${VORN_TMUX_TERM:-xterm-256color}" ;;
esac

# shellcheck disable=SC2154 # set by the script that sources this file
sock="vorn-$name-$$"
home=$(mktemp -d)
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1; rm -rf "$home"; }
trap cleanup EXIT INT TERM

# shellcheck disable=SC2086 # the flags are words of their own
pane() { tm capture-pane -p ${capture:-} -t screen 2>/dev/null; }
fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  case " ${capture:-} " in
    *" -e "*) pane | cat -v ;;
    *) pane ;;
  esac
  exit 1
}
keys() { tm send-keys -t screen "$@"; }

# Runs the shell command line $3 in a fresh session $1 columns wide and $2 rows high, ending the one before.
session() {
  tm kill-server >/dev/null 2>&1
  n=0
  until tm new-session -d -x "$1" -y "$2" -s screen "$3" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt 20 ] || fail "cannot start tmux"
    sleep 0.1
  done
}

# Waits for the loopback gateway just started (pid $gw) to write its port to the file $1; sets url to its address.
gateway_url() {
  n=0
  while [ ! -s "$1" ]; do
    n=$((n + 1))
    [ $n -lt 200 ] || fail "the gateway did not start"
    sleep 0.05
  done
  url="http://127.0.0.1:$(cat "$1")"
}

. "$(dirname "$0")/screen.sh"
