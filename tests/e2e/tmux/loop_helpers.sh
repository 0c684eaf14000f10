#!/bin/sh
# The loop helpers on a real terminal (tmux): the progress line fits a window narrower than it (one row, never
# wrapped, room left for the ^C echo, no number cut), other standard-error text starts on a row of its own and leaves no stale line behind, a gateway's
# terminal sequences are shown, not run, and the line is gone at the end; a loop blocked writing to a pipe nobody
# reads outlives the first Ctrl-C and ends by the second. Usage: loop_helpers.sh LOOP_DRIVER; 77 without tmux.
set -u
driver=${1:?usage: loop_helpers.sh LOOP_DRIVER}
name=loop-helpers
. "$(dirname "$0")/session.sh"

fifo="$home/go"
mkfifo "$fifo"
exec 3<>"$fifo"
go() { printf x >&3; }
rows_with() { pane | grep -c -F -- "$1"; }

session 16 10 "env -i PATH=/usr/bin:/bin $term_env $driver progress $fifo; echo EXIT=\$?; sleep 60"
wait_for "page 1 · …"
[ "$(pane | head -n 1)" = "page 1 · …" ] || fail "the first line is not cut to the window, its number whole or gone"
[ "$(rows_with "items")" = 0 ] || fail "the line wrapped"
go
wait_for "page 2 · …"
[ "$(pane | head -n 1)" = "[DEBUG] Request:" ] || fail "the debug text does not start a row of its own"
[ "$(rows_with "page ")" = 1 ] || fail "a stale line was left: $(rows_with "page ") rows"
go
wait_for "batch b\\x1b]…"
[ "$(tm display -p -t screen '#{pane_title}')" = owned ] && fail "the gateway's id retitled the window"
pane | grep -q "DEBUG" || fail "the gateway's id cleared the screen"
go
wait_for "EXIT=0"
pane | grep -q -e "page " -e "batch b" && fail "the line was left on the screen"
pane | grep -q "^END$" || fail "the text after the line does not start its row"

# The shell outlives the Ctrl-Cs (trap), and so does the pipe's reader (it ignores them): only the loop gets them.
session 80 10 "trap ':' INT; { trap ':' INT; $driver block; echo DRIVER=\$? >&2; } | { trap '' INT; sleep 60; }"
wait_for "writing"
keys C-c
sleep 1
pane | grep -q "DRIVER=" && fail "the first Ctrl-C ended the loop"
keys C-c
wait_for "DRIVER=130"
echo "ok"
