#!/bin/sh
# A prompt form on a real terminal (tmux) made narrower and wider again while a field is asked: each time it is drawn
# anew for the terminal's width, and nothing of the frame the other width wrapped stays on the screen (no second
# title, no piece of the description). Usage: form_resize.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: form_resize.sh VORN_BINARY}
name=form-resize
. "$(dirname "$0")/session.sh"
title="File (required)"
# The start and the end of the field's description, which wraps at every width here.
first="The file to upload."
last="[required]"

# Whether the screen shows the field once, drawn whole at the terminal's width: one title, the description once
# from its start to its end (a frame laid out wider than the terminal loses the end of its rows), every row from the
# title to the input starting with the frame's border.
drawn() {
  pane >"$home/screen"
  [ "$(grep -c -F -- "$title" "$home/screen")" = 1 ] || return 1
  [ "$(grep -c -F -- "$first" "$home/screen")" = 1 ] || return 1
  [ "$(grep -c -F -- "$last" "$home/screen")" = 1 ] || return 1
  awk -v title="$title" -v first="$first" -v last="$last" '
    index($0, title) { inside = 1 }
    inside && !/^┃/ { bad = 1 }
    inside && /^┃ > / { inside = 0; done = 1 }
    index($0, first) && !seen_title { bad = 1 }
    index($0, title) { seen_title = 1 }
    END { exit (bad || !done) }
  ' "$home/screen"
}
# Waits until drawn holds, up to about ten seconds; fails with $1 otherwise.
wait_drawn() {
  i=0
  while [ $i -lt 100 ]; do
    drawn && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "$1"
}

# shellcheck disable=SC2154 # home comes from session.sh
session 80 30 "env -i PATH=/usr/bin:/bin HOME=$home TERM=xterm-256color LC_ALL=C.UTF-8 VORN_BEARER_AUTH=k \
$vorn llm files upload --dry-run; echo EXIT=\$?; sleep 60"
wait_for "$title"
wait_drawn "the form is not drawn once at 80 columns"
keys -l "abc"
wait_for "> abc"
for width in 44 80 60 100 80; do
  tm resize-window -t screen -x "$width" -y 30
  wait_drawn "after a resize to $width columns the form is not drawn once for that width"
  pane | grep -F -q "> abc" || fail "after a resize to $width columns the answer typed is gone"
done
keys C-c
wait_for "EXIT="
echo "ok"
