#!/bin/sh
# File fields of the prompt forms on a real terminal (tmux): a path its flag could not open (missing, a directory,
# not readable) keeps the person in the field with the flag's own message, so no answer is lost to a failure at the
# end; a path that opens moves on. Every kind of flag that names files: the file flags of llm files upload, llm
# speech transcribe and llm extract, the file-array entries of llm skills create-version and a "file:" value of
# sandbox upload-file's raw body. A FIFO is not opened by the check, so its writer still waits. Each run is a dry
# run whose preview shows the answers. Usage: file_fields.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: file_fields.sh VORN_BINARY}
name=file-fields
. "$(dirname "$0")/session.sh"

# shellcheck disable=SC2154 # home comes from session.sh
printf '{"a":1}\n' >"$home/ok.jsonl"
printf '# skill\n' >"$home/SKILL.md"
mkdir "$home/adir"
printf 'secret\n' >"$home/locked.txt"
chmod 000 "$home/locked.txt"
chmod 755 "$home"

# Starts "vorn $*" in the home directory; $as runs it as another user when set.
as=""
start() {
  session 200 50 "cd $home && $as env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k \
$vorn $* --dry-run; echo EXIT=\$?; sleep 60"
}
# Types $2 into the field titled $1, leaves it with Enter and with Tab, and checks that it stays, showing $3; then
# erases what was typed.
refused() {
  keys -l "$2"
  for key in Enter Tab; do
    keys "$key"
    wait_for "$3"
    pane | grep -E -q "^┃ $1 \\* *\$" || fail "$1: the field was left with $2"
  done
  i=0
  while [ $i -lt ${#2} ]; do
    keys BSpace
    i=$((i + 1))
  done
}
answer() {
  keys -l "$1"
  keys Enter
}

# Each row: the command (with the required inputs asked before the file field given), then the question after the
# file field. A missing path and a directory are refused; a path
# that opens moves on.
while IFS='|' read -r command next; do
  start "$command"
  wait_for "File (required)"
  refused "File \\(required\\)" no/such/file.jsonl \
    "failed to read file for --file: open no/such/file.jsonl: no such file or directory"
  refused "File \\(required\\)" adir "failed to read file for --file: read adir: is a directory"
  answer ok.jsonl
  wait_for "$next"
  pane | grep -F -q "failed to read file" && fail "$command: the readable file was refused"
  keys C-c
  wait_for "EXIT="
done <<'TABLE'
llm files upload|Purpose (required)
llm speech transcribe|Fill in
llm extract extract --model m --schema-param {}|Fill in
llm extract extract-with-schema --schema-id s1 --model m|Fill in
TABLE

# A file the user may not read. Root reads every file, so then the run is another user's.
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null 2>&1; then as="setpriv --reuid=65534 --regid=65534 --clear-groups"; else as=skip; fi
fi
# That user may not reach the build's binary (a checkout in a private home directory): it then runs a copy in the
# home folder, which it can reach.
own=$vorn
if [ -n "$as" ] && [ "$as" != skip ] && ! $as test -x "$vorn"; then
  mkdir "$home/bin" && cp "$vorn" "$home/bin/vorn" && chmod 755 "$home/bin" "$home/bin/vorn" && vorn="$home/bin/vorn"
  $as test -x "$vorn" || { echo "skipped: the unreadable file (another user cannot run $vorn)"; as=skip; }
fi
if [ "$as" != skip ]; then
  start llm files upload
  wait_for "File (required)"
  refused "File \\(required\\)" locked.txt "failed to read file for --file: open locked.txt: permission denied"
  keys C-c
  wait_for "EXIT="
fi
as=""
vorn=$own
rm -rf "$home/bin"

# A FIFO whose writer waits for a reader: the field takes it without opening it, so the writer has not started when
# the form is given up at the next question.
mkfifo "$home/fifo"
sh -c "exec 3>'$home/fifo'; touch '$home/opened'" &
writer=$!
trap 'kill "$writer" 2>/dev/null; cleanup' EXIT INT TERM
start llm files upload
wait_for "File (required)"
answer fifo
wait_for "Purpose (required)"
keys C-c
wait_for "EXIT="
[ -e "$home/opened" ] && fail "the check opened the FIFO"
kill "$writer" 2>/dev/null

# The file-array entries: each is checked as a whole, every path in it; the blank entry ends the list unchecked.
start llm skills create-version
wait_for "Skill Id (required)"
answer sk1
wait_for "Fill in 2 optional field(s)?"
keys y Enter
wait_for "(one value per entry)"
refused "Files" "SKILL.md,missing.md" \
  "failed to read file \"missing.md\" for --files: open missing.md: no such file or directory"
answer "SKILL.md;fileName=S.md"
wait_for "Add another Files?"
refused "Add another Files\\?" adir "failed to read file \"adir\" for --files: read adir: is a directory"
keys Enter
wait_for "Set this version as the default"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q "files: <bytes:8>" || fail "skills create-version: the file is not in the body"

# Left empty, the optional file-array field is skipped without a check.
start llm skills create-version
wait_for "Skill Id (required)"
answer sk1
wait_for "Fill in 2 optional field(s)?"
keys y Enter
wait_for "(one value per entry)"
keys Enter
wait_for "Set this version as the default"
pane | grep -F -q "failed to read file" && fail "skills create-version: the empty entry was checked"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q "files:" && fail "skills create-version: the empty entry sent files"

# A raw body's "file:" value must open; an empty optional field and a "b64:" value are taken.
start sandbox upload-file
wait_for "Session Id (required)"
answer s1
wait_for "File Path (required)"
answer in/c.json
wait_for "Fill in 2 optional field(s)?"
keys y Enter
wait_for "Session Token"
keys Enter
wait_for "Body Param"
refused "Body Param" "file:no/such.bin" \
  "failed to read file for --body-param: open no/such.bin: no such file or directory"
answer "b64:aGk="
wait_for "EXIT=0"
pane | grep -F -q "<bytes:2>" || fail "sandbox upload-file: the bytes are not the body"
echo "ok"
