#!/bin/sh
# The real binary against a real Secret Service (run inside with-keyring.sh): configure stores the credential
# in the keyring, whoami finds it there, and logout removes it.
set -eu
vorn="$1"
[ "${VORN_TEST_PRIVATE_KEYRING:-}" = 1 ] || { echo "no private Secret Service: skipped"; exit 0; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() { env -i PATH="$PATH" HOME="$home" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$vorn" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(run configure --bearer-auth sk-keyring-secret-42 --no-interactive 2>"$home/err") || fail "configure exited $?"
[ ! -s "$home/err" ] || fail "configure wrote to stderr: $(cat "$home/err")"
printf '%s\n' "$out" | grep -qx "Secret credentials stored in OS keychain" || fail "no keychain line: $out"
! grep -q "sk-keyring" "$home/.config/vorn/config.yaml" || fail "the credential reached the config file"

who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"keyring"' || fail "whoami: $who"
printf '%s' "$who" | grep -q '"value":"sk\*\*\*\*\*\*42"' || fail "whoami mask: $who"

run auth logout >/dev/null || fail "logout exited $?"
who=$(run whoami -o json)
printf '%s' "$who" | grep -q '"source":"unset"' || fail "after logout: $who"
echo ok
