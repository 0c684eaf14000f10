#!/bin/sh
# The line prompts of `configure` and `auth login` on a real terminal (tmux) whose standard output goes to a file:
# the prompt is on the screen (standard error), the file gets only the result, and the hidden answer ends its line
# so the keychain warning starts a line of its own, and so does what follows a Ctrl-C there; the same with the
# credential piped in and the result on the terminal. A typed credential that no request could send is refused
# and asked again. Usage: line_prompts.sh VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: line_prompts.sh VORN_BINARY}
name=line-prompts
. "$(dirname "$0")/session.sh"
# Runs the shell command line $1 in a fresh session with a clean environment and a fresh home.
start() {
  rm -rf "$home/.config" "$home/out.txt"
  # The shell outlives a Ctrl-C (its trap is no ignored signal, so the command gets the default one).
  session 160 30 "trap : INT; env -i PATH=/usr/bin:/bin HOME=$home $term_env sh -c '$1'; echo EXIT=\$?; sleep 60"
}
saved="Configuration saved to $home/.config/vorn/config.yaml"
config="$home/.config/vorn/config.yaml"

for words in "configure" "auth login"; do
  secret="sk-line-$$"
  start "$vorn $words > $home/out.txt"
  wait_for "--bearer-auth"
  pane | grep -q '^> *$' || fail "$words: no prompt on the screen"
  keys -l "$secret"
  keys Enter
  wait_for "EXIT=0"
  pane | grep -F -q "$secret" && fail "$words: the credential was echoed"
  pane | grep -q '^Warning: OS keychain unavailable' || fail "$words: the warning does not start its own line"
  [ "$(cat "$home/out.txt")" = "$saved" ] || fail "$words: standard output holds: $(cat "$home/out.txt")"
  grep -q "bearer_auth: $secret" "$config" || fail "$words: credential not stored: $(cat "$config")"
done

# Ctrl-C at the hidden credential ends the prompt's line before the command dies of the signal.
for words in "configure" "auth login"; do
  start "$vorn $words > $home/out.txt"
  wait_for "--bearer-auth"
  keys -l "sk-half"
  keys C-c
  wait_for "EXIT=130"
  pane | grep -q '^> *$' || fail "$words: the interrupted prompt's line is not ended"
  pane | grep -q '^EXIT=130' || fail "$words: the next output follows the prompt"
done

# A typed credential with a NUL in it (Ctrl-@) is refused in the prompt as its flag would refuse it, and the prompt
# asks again.
for words in "configure" "auth login"; do
  secret="sk-again-$$"
  start "$vorn $words > $home/out.txt"
  wait_for "--bearer-auth"
  keys -l "sk-a"
  keys C-@
  keys -l "b"
  keys Enter
  wait_for "Error: invalid value for header Authorization: CR, LF and NUL are not allowed"
  keys -l "$secret"
  keys Enter
  wait_for "EXIT=0"
  [ "$(cat "$home/out.txt")" = "$saved" ] || fail "$words, asked again: standard output holds: $(cat "$home/out.txt")"
  grep -q "bearer_auth: $secret\$" "$config" || fail "$words, asked again: credential: $(cat "$config")"
done

start "printf \"sk-piped\\\\n\" | $vorn configure"
wait_for "EXIT=0"
pane | grep -q '^> *$' || fail "piped: the prompt line is not ended"
pane | grep -q '^Warning: OS keychain unavailable' || fail "piped: the warning does not start its own line"
pane | grep -q "^$saved" || fail "piped: the saved line does not start its own line"
grep -q "bearer_auth: sk-piped" "$config" || fail "piped: credential not stored: $(cat "$config")"
echo "ok"
