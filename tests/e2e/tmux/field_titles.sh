#!/bin/sh
# Field titles that wrap, on a real terminal (tmux): every line of the focused title is bold in the accent colour,
# and the frame's border before it keeps the border colour alone. The configure form's long credential title, and
# a prompt's title in a narrow terminal. Usage: field_titles.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: field_titles.sh VORN_BINARY}
name=field-titles
capture="-e"
. "$(dirname "$0")/session.sh"
esc=$(printf '\033')
accent="38;2;56;189;248"
# The border in the accent colour alone, then the title's text bold in the accent colour. A line ends where its text
# does, so tmux shows the reset that ends the line above at the start of this one.
title_line="^($esc\\[0m)?$esc\\[${accent}m($esc\\[49m)?┃$esc\\[39m $esc\\[1m$esc\\[${accent}m"
# What ends a line that leaves no attribute on: a reset, perhaps with the default colours after it, at its end or
# at the start of the next line.
reset_end="$esc\\[0m($esc\\[39m|$esc\\[49m)*\$"
reset_start="^$esc\\[0m"

# Runs "vorn ARGS" ($3) $1 columns wide, waits for the text $2, then checks the lines of the title that hold the
# other words, one word for each line in order: each line as title_line, and every line before a later one ended.
check() {
  cols=$1
  ready=$2
  args=$3
  shift 3
  session "$cols" 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env COLORTERM=truecolor VORN_BEARER_AUTH=k $vorn $args; sleep 60"
  wait_for "$ready"
  screen=$(pane)
  first=$1
  for word in "$@"; do
    line=$(printf '%s\n' "$screen" | grep -n -F -- "$word" | head -n 1 | cut -d: -f1)
    [ -n "$line" ] || fail "$args: no line holds $word"
    printf '%s\n' "$screen" | sed -n "${line}p" | grep -E -q "$title_line" ||
      fail "$args: the title line with $word is not bold in the accent colour after a plain border"
    [ "$word" = "$first" ] || printf '%s\n' "$screen" | sed -n "$((line - 1))p" | grep -E -q "$reset_end" ||
      printf '%s\n' "$screen" | sed -n "${line}p" | grep -E -q "$reset_start" ||
      fail "$args: the line above $word leaves its style on"
  done
}

check 80 "--bearer-auth" configure "Gateway auth:" "server-side integrations" "<external-user-id>"
check 20 "--agent-id" "agents get" "Agent Id" "(required)"
echo "ok"
