#!/bin/sh
# `vorn configure` on a real terminal (tmux): the credential is typed into a hidden input (never on screen),
# the output format is chosen from the list, and both land in the configuration file (no keyring here, so the
# credential goes to the file with its one warning). A credential given with --bearer-auth is stored as given and
# its field is not asked: configure asks only the output format (a form given up then stores nothing), auth login
# asks nothing; one that no request could send is refused before the form opens. Usage: configure_form.sh
# VORN_BINARY; 77 without tmux.
set -u
vorn=${1:?usage: configure_form.sh VORN_BINARY}
name=configure
. "$(dirname "$0")/session.sh"

secret="sk-form-secret-4711"
session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env $vorn configure; echo \"EXIT=\$?\"; sleep 60"

wait_for "--bearer-auth"
pane | grep -F -q "(not set)" || fail "the placeholder does not say the credential is not set"
keys "$secret"
wait_for "*******************"
pane | grep -F -q "$secret" && fail "the credential was echoed"
keys Enter
wait_for "Default output format"
keys Down Down Down Enter
wait_for "EXIT=0"
pane | grep -F -q "Configuration saved to $home/.config/vorn/config.yaml" || fail "no saved line"
pane | grep -F -q "$secret" && fail "the credential was shown"

config="$home/.config/vorn/config.yaml"
grep -q "bearer_auth: $secret" "$config" || fail "credential not stored: $(cat "$config")"
grep -q "output_format: json" "$config" || fail "output format not stored: $(cat "$config")"
[ "$(stat -c %a "$config")" = 600 ] || fail "config mode $(stat -c %a "$config")"

# The flag's credential: the form holds only the output format, and both are stored once it is through.
flagged="sk-flag-secret-0815"
start_flagged() {
  rm -rf "$home/.config"
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env $vorn $* --bearer-auth $flagged; \
echo \"EXIT=\$?\"; sleep 60"
}
start_flagged configure
wait_for "Default output format"
pane | grep -F -q -- "--bearer-auth" && fail "configure asked for the credential its flag gives"
keys Down Down Down Down Enter
wait_for "EXIT=0"
pane | grep -F -q "Configuration saved to $config" || fail "flagged configure: no saved line"
grep -q "bearer_auth: $flagged" "$config" || fail "flagged configure: credential not stored: $(cat "$config")"
grep -q "output_format: yaml" "$config" || fail "flagged configure: output format not stored: $(cat "$config")"

start_flagged configure
wait_for "Default output format"
keys C-c
wait_for "EXIT=1"
[ ! -e "$config" ] || fail "a configure form given up stored: $(cat "$config")"

start_flagged auth login
wait_for "EXIT=0"
pane | grep -F -q -- "--bearer-auth" && fail "auth login asked for the credential its flag gives"
pane | grep -F -q "Configuration saved to $config" || fail "flagged auth login: no saved line"
grep -q "bearer_auth: $flagged" "$config" || fail "flagged auth login: credential not stored: $(cat "$config")"

# A flag's credential that no request could send is refused before the form opens, and nothing is stored.
for words in "configure" "auth login"; do
  rm -rf "$home/.config"
  session 100 30 "env -i PATH=/usr/bin:/bin HOME=$home $term_env $vorn $words \
--bearer-auth \"\$(printf 'sk-a\\rb')\"; echo \"EXIT=\$?\"; sleep 60"
  wait_for "EXIT=2"
  pane | grep -F -q "Default output format" && fail "$words opened the form for a credential it refuses"
  pane | grep -F -q "invalid value for header Authorization: CR, LF and NUL are not allowed" ||
    fail "$words: no refusal"
  [ ! -e "$config" ] || fail "$words stored a refused credential: $(cat "$config")"
done
echo "ok"
