#!/bin/sh
# JSON fields of the prompt forms on a real terminal (tmux): Enter ends the field once its text is empty or a
# whole JSON value, and breaks the line while the value is still open; a text its flag would refuse keeps the
# person in the field, with the flag's message. A required JSON input (`llm embeddings
# embed --input`) and the optional JSON fields of `agents create`, each run as a dry run whose body shows the
# answers. Usage: json_fields.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: json_fields.sh VORN_BINARY}
name=json-fields
capture="-J -S -200"
. "$(dirname "$0")/session.sh"
# Waits for the field titled $1 (its own line in the field's frame; the group question lists the titles too).
wait_field() {
  i=0
  while [ $i -lt 100 ]; do
    if pane | grep -E -q "^┃ $1 *\$"; then return 0; fi
    sleep 0.1
    i=$((i + 1))
  done
  fail "timed out waiting for the field $1"
}
type_line() {
  keys -l "$1"
  keys Enter
}
start() {
  session 120 60 \
    "env -i PATH=/usr/bin:/bin HOME=$home $term_env VORN_BEARER_AUTH=k $vorn $* --dry-run; echo EXIT=\$?; sleep 60"
}

# Leaves the field titled $1 with each key of $2 (Ctrl-D, Tab, Enter) and checks that the field stays, showing the
# text $3; then erases the $4 characters typed.
refused() {
  for key in $2; do
    keys "$key"
    wait_for "$3"
    pane | grep -E -q "^┃ $1 \*? *\$" || fail "$1: the field was left with a value its flag refuses"
  done
  i=0
  while [ $i -lt "$4" ]; do
    keys BSpace
    i=$((i + 1))
  done
}

# Text that is no JSON keeps the person in the field, with the flag's own message, however the field is left; a
# JSON string then ends the required field at once, and the next field follows.
start llm embeddings embed
wait_for "Input (required)"
keys -l "hello"
refused "Input \(required\)" "C-d Tab" \
  "invalid value for --input: error unmarshalling json response body: invalid character 'h'" 5
type_line '"hello"'
wait_for "Model (required)"
type_line "auto"
wait_for "Fill in 2 optional field(s)?"
keys Enter
wait_for "EXIT=0"
pane | grep -F -q '"input": "hello"' || fail "embed: the input is not in the body"

# The optional group of agents create: empty JSON fields end on Enter, an object typed over three lines ends on its
# closing line.
start agents create
wait_for "Name (required)"
type_line "Ada"
wait_for "Model (required)"
type_line "chat-large-v1"
wait_for "Fill in 9 optional field(s)?"
keys y Enter
for title in "X On Behalf Of" "Description" "Instructions" "Tools" "Tool Choice" "Max Tool Calls" "Text" "Reasoning"; do
  wait_field "$title"
  # A plain text, and JSON of the wrong shape, are refused in the field as the flag refuses them.
  case $title in
    Description)
      keys -l "desc"
      refused "$title" "C-d Tab" "invalid value for --description: error unmarshalling json response body" 4
      ;;
    Tools)
      keys -l '{"a":1}'
      refused "$title" "Enter" "cannot unmarshal object" 7
      ;;
  esac
  keys Enter
done
wait_field "Metadata"
type_line "{"
type_line '"team": "a"'
wait_for '"team": "a"'
pane | grep -F -q "EXIT=" && fail "agents create: the open object ended the field"
type_line "}"
wait_for "EXIT=0"
pane | grep -F -q '"team": "a"' || fail "agents create: the metadata is not in the body"
pane | grep -F -q '"tools"' && fail "agents create: an empty field was set"
echo "ok"
