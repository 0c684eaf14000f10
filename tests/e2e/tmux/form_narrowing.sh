#!/bin/sh
# Forms on a real terminal (tmux) narrowed step by step and widened again: after every step the pane and its
# history hold the form exactly once, laid out for the width, and what was printed above it is whole. The prompt for
# missing flags and the configure form alike. Usage: form_narrowing.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: form_narrowing.sh VORN_BINARY}
name=form-narrowing
. "$(dirname "$0")/session.sh"

# The pane with all of its history, each line the terminal wrapped joined again. The border is read as "|" and "·"
# as ".", so that lengths count characters.
everything() { tm capture-pane -p -J -S - -t screen 2>/dev/null | sed 's/·/./g; s/┃/|/g; s/ *$//'; }

# Whether the pane and its history show the form once for a width of $1: the title $2 on one line, and after it the
# rows of the form's border, none wider than the width, that hold the text $3 (their contents joined by spaces) once;
# every further argument is a line printed above the form that must be there once, whole.
once() {
  width=$1 title=$2 text=$3
  shift 3
  everything >"$home/all"
  [ "$(grep -c -x -F -- "$title" "$home/all")" = 1 ] || return 1
  for line in "$@"; do
    [ "$(grep -c -x -F -- "$line" "$home/all")" = 1 ] || return 1
  done
  awk -v title="$title" -v text="$text" -v w="$width" '
    $0 == title { seen = 1 }
    seen && /^\| / {
      if (length($0) > w) bad = 1
      row = substr($0, 3)
      sub(/ +$/, "", row)
      joined = joined == "" ? row : joined " " row
    }
    END { exit !(seen && !bad && joined == text) }
  ' "$home/all"
}
# Waits up to about ten seconds for once "$@" to hold; fails naming the width otherwise.
wait_once() {
  wait_until "at $1 columns the form is not shown once, laid out for the width, below what was printed before it" once "$@"
}
# Narrows the pane from 100 columns to 80 in steps of 5, widens it again and narrows it to 70 in one go, checking once
# after each step. Before
# each check a letter is typed into the field: the form reads it only after it has heard of the resize before it, so
# the letter on the screen says the form has been drawn again for the new size. $1 is the title, $2 the text of the
# form up to its input, $3 what the input shows for each letter; the rest are the lines above the form.
narrow_and_widen() {
  title=$1 before=$2 letter=$3 shown=""
  shift 3
  wait_for "$title"
  for width in 100 95 90 85 80 100; do
    [ "$width" = 100 ] || tm resize-window -t screen -x "$width" -y 40
    keys -l k
    shown="$shown$letter"
    wait_once "$width" "$title" "$before > $shown" "$@"
  done
  # Three steps at once, which the form may hear of as one: it is drawn from how the terminal holds its last drawing
  # at the width the pane has now.
  tm resize-window -t screen -x 90 -y 40 \; resize-window -t screen -x 80 -y 40 \; resize-window -t screen -x 70 -y 40
  keys -l k
  shown="$shown$letter"
  wait_once 70 "$title" "$before > $shown" "$@"
  keys C-c
  wait_for "EXIT="
}

# shellcheck disable=SC2154 # home comes from session.sh
run="env -i PATH=/usr/bin:/bin HOME=$home $term_env LC_ALL=C.UTF-8"
header="Creates and executes a batch from an uploaded JSONL file of requests. Each line must have custom_id,"
header="$header method, url, and body fields. Text batches also require write:responses."
session 100 40 "$run VORN_BEARER_AUTH=k $vorn llm batches create; echo EXIT=\$?; sleep 60"
narrow_and_widen "vorn llm batches create" "Input File Id (required) [required] . --input-file-id" k "$header" \
  "2 required, 1 optional field(s)"

# The configure form below what a shell showed before it. tmux keeps the bottom of its screen in place when it
# rewraps the lines of a narrower pane, so the rows the form's lines grow by push as many rows at the top of the
# screen into tmux's history before any program hears of the new size: rows above the form when there are enough of
# them (the steps here push a few), otherwise rows of the form itself, which nothing can take back from the history.
# shellcheck disable=SC2016 # the backquotes are the description's own
description='Gateway auth: send `Authorization: Bearer <vorn-api-key>`. For multi-user server-side integrations,'
# shellcheck disable=SC2016
description="$description"' you can also send `X-On-Behalf-Of: <external-user-id>`.'
session 100 40 "printf 'earlier output %s\n' 1 2 3 4 5; echo '\$ vorn configure'; $run $vorn configure; echo EXIT=\$?; \
sleep 60"
narrow_and_widen Authentication "$description --bearer-auth" "*" "earlier output 1" "earlier output 2" \
  "earlier output 3" "earlier output 4" "earlier output 5" '$ vorn configure'
echo "ok"
