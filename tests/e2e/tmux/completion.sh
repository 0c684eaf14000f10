#!/bin/sh
# Completion in a real bash on a terminal (tmux), with the script `vorn completion bash` prints loaded: TAB
# completes the values of a flag with a fixed set (after a space, after "=", from a prefix) and a boolean's after
# "=", offers file names for a flag whose value names a file and paths after the "@" of the body flag, and never
# file names for an id, a number or free text. Usage: completion.sh VORN_BINARY; 77 without tmux or bash.
set -u
vorn=${1:?usage: completion.sh VORN_BINARY}
name=completion
command -v bash >/dev/null 2>&1 || { echo "bash not installed; skipped"; exit 77; }
. "$(dirname "$0")/session.sh"

# The script completes the program by the name it is called with, found on PATH.
mkdir -p "$home/bin" "$home/work"
ln -s "$(cd "$(dirname "$vorn")" && pwd)/$(basename "$vorn")" "$home/bin/vorn"
# A file whose name a value prefix also matches: offered only where file names are.
: >"$home/work/jfile"
mkdir -p "$home/work/dir"
: >"$home/work/dir/inner.json"
: >"$home/work/my body.json"
session 120 30 "cd $home/work && env -i PATH=$home/bin:/usr/bin:/bin HOME=$home HISTFILE= TERM=xterm PS1='$ ' bash --norc --noprofile -i"
wait_for '$'
# The marker is computed, so that the typed line itself does not show it.
keys 'source <(vorn completion bash) && echo "loaded-$((40 + 2))"' Enter
wait_for 'loaded-42'

# Types the line, presses TAB (twice when the candidates are listed), and waits for the text on the screen.
try() {
  line=$1
  tabs=$2
  want=$3
  keys C-c
  keys 'clear' Enter
  keys -l "$line"
  keys Tab
  [ "$tabs" = 2 ] && { sleep 0.3; keys Tab; }
  wait_for "$want"
}

try 'vorn agents list -o ' 2 'json    pretty  table   toon    yaml'
try 'vorn agents list -o j' 1 'vorn agents list -o json'
try 'vorn agents list --output-format=y' 1 'vorn agents list --output-format=yaml'
try 'vorn agents list --color=' 2 'always  auto    never'
try 'vorn compute-jobs list-jobs --state f' 2 'failed      finalizing'
try 'vorn llm batches create --endpoint /v1/e' 1 '--endpoint /v1/embeddings'
try 'vorn llm files upload --file j' 1 'vorn llm files upload --file jfile'
try 'vorn llm files upload --file=j' 1 'vorn llm files upload --file=jfile'
try 'vorn agents create --body @j' 1 'vorn agents create --body @jfile'
try 'vorn agents create --body=@j' 1 'vorn agents create --body=@jfile'
try 'vorn agents create --body @d' 1 'vorn agents create --body @dir/'
try 'vorn agents create --body @dir/' 1 'vorn agents create --body @dir/inner.json'
try 'vorn agents create --body @my' 1 'vorn agents create --body @my\ body.json'
try 'vorn llm batches list --all-pages=' 2 'false  true'
try 'vorn llm batches list --all-pages=t' 1 'vorn llm batches list --all-pages=true'
# A value that no fixed set or file takes completes nothing, not the file; nor does a value prefix of a fixed set
# that nothing matches.
for line in 'vorn agents list -o jf' 'vorn agents get --agent-id j' 'vorn llm batches list --max-items j' \
  'vorn llm batches list --limit=j' 'vorn agents create --body j'; do
  keys C-c
  keys 'clear' Enter
  keys -l "$line"
  keys Tab
  sleep 1
  pane | grep -F -q 'jfile' && fail "$line: offered a file name"
done
echo "ok"
