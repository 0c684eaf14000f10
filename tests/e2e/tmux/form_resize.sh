#!/bin/sh
# A prompt form on a real terminal (tmux) made narrower and wider again while a field is asked: each time it is drawn
# anew for the terminal's width, and nothing of the frame the other width wrapped stays on the screen (no second
# title, no piece of the description). Usage: form_resize.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: form_resize.sh VORN_BINARY}
name=form-resize
. "$(dirname "$0")/session.sh"
title="File (required)"
description='The file to upload. Multipart file parts must include a nonblank filename; the lowercase WHATWG'
description="$description"' placeholder filename "blob" is treated as missing. [required] . --file'

# Whether the screen shows the field once, laid out for a width of $1: one title; below it, up to the input, rows
# that all start with the frame's border and hold the description, wrapped at the spaces as far as the width lets
# each row go. (The screen's "·" is read as ".", the border as "|", so that lengths count characters.)
drawn() {
  pane | sed 's/·/./g; s/^┃ /| /' >"$home/screen"
  [ "$(grep -c -F -- "$title" "$home/screen")" = 1 ] || return 1
  awk -v title="$title" -v description="$description" -v w="$(($1 - 2))" '
    inside && /^\| >( |$)/ { inside = 0; done = 1 }
    inside {
      if (substr($0, 1, 2) != "| ") bad = 1
      row = substr($0, 3)
      sub(/ +$/, "", row)
      rows[n++] = row
    }
    index($0, title) { inside = 1 }
    END {
      if (bad || !done || n == 0) exit 1
      text = rows[0]
      for (i = 1; i < n; i++) text = text " " rows[i]
      if (text != description) exit 1
      for (i = 0; i < n; i++) {
        if (length(rows[i]) > w) exit 1
        split(rows[i + 1], next_words, " ")
        if (i + 1 < n && length(rows[i]) + 1 + length(next_words[1]) <= w) exit 1
      }
    }
  ' "$home/screen"
}

# shellcheck disable=SC2154 # home comes from session.sh
session 80 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env LC_ALL=C.UTF-8 VORN_BEARER_AUTH=k \
$vorn llm files upload --dry-run; echo EXIT=\$?; sleep 60"
wait_for "$title"
wait_until "the form is not drawn once at 80 columns" drawn 80
keys -l "abc"
wait_for "> abc"
for width in 44 80 60 100 80; do
  tm resize-window -t screen -x "$width" -y 30
  # The form is 80 columns wide, the terminal's width when it started, or narrower with the terminal.
  layout=$((width < 80 ? width : 80))
  wait_until "after a resize to $width columns the form is not drawn once for $layout columns" drawn "$layout"
  pane | grep -F -q "> abc" || fail "after a resize to $width columns the answer typed is gone"
done
keys C-c
wait_for "EXIT="
echo "ok"
