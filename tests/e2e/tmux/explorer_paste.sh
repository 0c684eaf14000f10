#!/bin/sh
# A paste into the explorer's search on a real terminal (tmux, bracketed paste): it goes into the filter as a text
# field takes a paste, so a line break, a tab or an escape sequence pasted with the words neither spoils the search,
# nor splits the status bar, nor reaches the terminal: a sequence goes whole, a line break between words is a space. Usage: explorer_paste.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: explorer_paste.sh VORN_BINARY}
name=explorer-paste
. "$(dirname "$0")/session.sh"
hint="↑↓·enter·esc·/·q"

# The last row of the screen that holds anything: the status bar's text.
status_row() { pane | grep -v '^ *$' | tail -n 1; }

# Each row: the bytes pasted (a printf format), the search text the status bar then shows, whether it finds hits.
while IFS='|' read -r bytes shown found; do
  # shellcheck disable=SC2154 # home comes from session.sh
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env LC_ALL=C.UTF-8 $vorn explore; sleep 60"
  wait_for "$hint"
  keys /
  wait_for "/█"
  # shellcheck disable=SC2059 # the row's bytes are a format on purpose
  printf "$bytes" >"$home/paste"
  tm load-buffer -b clip "$home/paste"
  # -p: bracketed, as the explorer asked; -r: line breaks as they are.
  tm paste-buffer -p -r -d -b clip -t screen
  wait_for "/$shown█"
  case "$(status_row)" in
    *"/$shown█"*) ;;
    *) fail "pasted $bytes: the status bar's last row is not the search text" ;;
  esac
  if [ "$found" = hits ]; then
    pane | grep -F -q "No matches" && fail "pasted $bytes: the search found nothing"
  fi
  keys Escape
  wait_for "$hint"
done <<'TABLE'
list\n|list|hits
list\r\n|list|hits
agents\tget|agents get|hits
agents\r\nget|agents get|hits
\033[7mget\033[0m|get|hits
ab \033[31m cd \302\2332J ef|ab  cd  ef|none
\033]0;title\007list|list|hits
TABLE
echo "ok"
